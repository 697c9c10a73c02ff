#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion for modctl, with bash alone and, where it is installed,
# with the bash-completion package: commands, subcommands, options and their
# values complete, and the script knows every command the tool lists.
#
#   completion_test.sh COMPLETION-SCRIPT MODCTL
set -euo pipefail
script=$1
modctl=$2
failures=0

# Completes the words of a command line (the last one being typed) in a
# fresh shell; prints the candidates, one a line, sorted.
complete_words() {
  local setup=$1
  shift
  bash --norc --noprofile -c '
    '"$setup"'
    source "$0"
    COMP_WORDS=("${@}")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    _modctl modctl "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort -u' "$script" "$@"
}

expect() {
  local setup=$1 expected=$2
  shift 2
  local got
  got=$(complete_words "$setup" "$@" | tr '\n' ' ')
  if [ "$got" != "$expected " ]; then
    echo "FAIL (${setup:-bash alone}): modctl ${*:2} -> '$got', expected '$expected'" >&2
    failures=$((failures + 1))
  fi
}

setups=("")
for candidate in /usr/share/bash-completion/bash_completion; do
  [ -f "$candidate" ] && setups+=("source $candidate")
done
for setup in "${setups[@]}"; do
  expect "$setup" "modbus" modctl --protocol m
  expect "$setup" "write" modctl lcd wr
  expect "$setup" "--thorough --timeout --to --turnaround" modctl search --t
  expect "$setup" "--version" modctl --vers
  expect "$setup" "--no-header" modctl ai 0 3 --no
  expect "$setup" "19200" modctl --baud 192
  expect "$setup" "host-ok" modctl watchdog h
done

# Every command `modctl --help` lists is one the script offers.
offered=$(complete_words "" modctl "" | grep -v '^-' || true)
listed=$("$modctl" --help | sed -n '/^Subcommands:/,$p' | sed -n 's/^  \([a-z-]*\) .*/\1/p')
for command in $listed; do
  if ! grep -qx -- "$command" <<<"$offered"; then
    echo "FAIL: the completion does not offer the command '$command'" >&2
    failures=$((failures + 1))
  fi
done
[ -n "$listed" ] || { echo "FAIL: no commands in modctl --help" >&2; failures=$((failures + 1)); }

exit $((failures > 0))
