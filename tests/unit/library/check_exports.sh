#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The shared library exports exactly the functions its public headers declare,
# under their own undecorated names: the 53 operations of modproto.h and the
# extension interface's modproto_... calls.
#   check_exports.sh LIBRARY HEADER EXTENSION_HEADER
set -euo pipefail
lib=$1
header=$2
extension=$3

# Every declaration reads "MODPROTO_API <type> <name>(": the name is the last
# word before the parenthesis. Preprocessor lines (the macro's own definition)
# are left out; lines are joined so a declaration may wrap anywhere.
declarations() {
  grep -v '^[[:space:]]*#' "$1" | tr '\n' ' ' | grep -o 'MODPROTO_API[^(;]*(' \
    | sed -E 's/.*[^A-Za-z0-9_]([A-Za-z_][A-Za-z0-9_]*)[[:space:]]*\($/\1/' | sort -u
}
operations=$(declarations "$header")
count=$(grep -c . <<<"$operations" || true)
if [ "$count" -ne 53 ]; then
  echo "the header declares $count functions, not the 53 operations:"
  echo "$operations"
  exit 1
fi
additions=$(declarations "$extension")
if grep -v -q '^modproto_' <<<"$additions"; then
  echo "extension calls must be named modproto_...:"
  echo "$additions"
  exit 1
fi
declared=$(printf '%s\n%s\n' "$operations" "$additions" | sort -u)

# Sanitizer runtimes define interceptor symbols of their own; only ours count.
exported=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TWDBRV]$/ {print $3}' \
           | grep -v -E '^(__asan|__ubsan|__sanitizer|__lsan|_init$|_fini$)' | sort)
if [ "$declared" != "$exported" ]; then
  echo "exports differ from the header's declarations (< declared, > exported):"
  diff <(echo "$declared") <(echo "$exported") || true
  exit 1
fi
echo "$count operations and $(grep -c . <<<"$additions") extension calls, each declared"
