#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every modctl example of the README runs as written on the README's demo
# bus: the bus scripts/demo starts, made by modsim; `modctl` is the built
# program and /tmp/bus the test's own bus. An example that reads until it is
# interrupted (--every without --count) must still be reading after a few
# seconds, have written a row, and end cleanly at SIGINT.
#
#   readme_examples_test.sh README SCRIPTS_DEMO MODCTL MODSIM
set -euo pipefail
readme=$1
demo=$2
modctl=$3
modsim=$4

work=$(mktemp -d)
sim=""
cleanup() {
  [ -z "$sim" ] || { kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT
export MODPROTO_LOCK_DIR=$work/locks
mkdir -p "$MODPROTO_LOCK_DIR"

# The demo's default modules: modules=(hmi@1 adc@2 ...).
read -r -a modules <<<"$(sed -n 's/^ *modules=(\([a-z][^$]*\))$/\1/p' "$demo")"
[ ${#modules[@]} -gt 0 ] || { echo "FAIL: no default modules in $demo" >&2; exit 1; }
"$modsim" --link "$work/bus" "${modules[@]}" </dev/null >"$work/modsim.log" 2>&1 &
sim=$!
for _ in $(seq 100); do
  [ -e "$work/bus" ] && break
  sleep 0.1
done
[ -e "$work/bus" ] || { cat "$work/modsim.log" >&2; echo "FAIL: modsim made no bus" >&2; exit 1; }

# The examples: code lines (indented) that start with "modctl ".
mapfile -t examples < <(sed -n 's/^    \(modctl .*\)$/\1/p' "$readme")
[ ${#examples[@]} -gt 0 ] || { echo "FAIL: no modctl example in $readme" >&2; exit 1; }

failures=0
cd "$work"
for example in "${examples[@]}"; do
  command=${example/#modctl/$modctl}
  command=${command//\/tmp\/bus/$work/bus}
  echo "== $example"
  status=0
  if [[ $example == *--every* && $example != *--count* ]]; then
    timeout -s INT 3 bash -c "$command" >"$work/out" 2>"$work/err" || status=$?
    # 124: still reading when interrupted, as it should be.
    if [ "$status" -ne 124 ] || ! grep -q . "$work/out" "$work/inputs.csv" 2>/dev/null; then
      echo "FAIL: status $status, or nothing read: $(cat "$work/err")" >&2
      failures=$((failures + 1))
    fi
  else
    timeout 30 bash -c "$command" >"$work/out" 2>"$work/err" || status=$?
    if [ "$status" -ne 0 ]; then
      echo "FAIL: status $status: $(cat "$work/err")" >&2
      failures=$((failures + 1))
    fi
  fi
  cat "$work/out"
  if [ -n "$(ls "$MODPROTO_LOCK_DIR")" ]; then
    echo "FAIL: a lock file was left behind" >&2
    failures=$((failures + 1))
    rm -f "$MODPROTO_LOCK_DIR"/*
  fi
done
echo "${#examples[@]} examples, $failures failed"
exit $((failures > 0))
