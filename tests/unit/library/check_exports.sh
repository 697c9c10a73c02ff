#!/usr/bin/env bash
# The shared library exports exactly the functions its public header declares,
# under their own undecorated names, and the header declares the 53 operations.
#   check_exports.sh LIBRARY HEADER
set -euo pipefail
lib=$1
header=$2

# Every declaration reads "MODPROTO_API <type> <name>(": the name is the last
# word before the parenthesis. Preprocessor lines (the macro's own definition)
# are left out; lines are joined so a declaration may wrap anywhere.
declared=$(grep -v '^[[:space:]]*#' "$header" | tr '\n' ' ' | grep -o 'MODPROTO_API[^(;]*(' \
           | sed -E 's/.*[^A-Za-z0-9_]([A-Za-z_][A-Za-z0-9_]*)[[:space:]]*\($/\1/' | sort -u)
count=$(grep -c . <<<"$declared" || true)
if [ "$count" -ne 53 ]; then
  echo "the header declares $count functions, not the 53 operations:"
  echo "$declared"
  exit 1
fi

# Sanitizer runtimes define interceptor symbols of their own; only ours count.
exported=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TWDBRV]$/ {print $3}' \
           | grep -v -E '^(__asan|__ubsan|__sanitizer|__lsan|_init$|_fini$)' | sort)
if [ "$declared" != "$exported" ]; then
  echo "exports differ from the header's declarations (< declared, > exported):"
  diff <(echo "$declared") <(echo "$exported") || true
  exit 1
fi
echo "$count exports, each declared in $(basename "$header")"
