#!/bin/sh
# Runs the dialogs' random-input test over many seeds, one process a seed,
# and lists the seeds that failed (each failure prints its replay line).
#
#   scripts/monkey.sh [SEEDS] [STEPS]
#     SEEDS  a count (seeds 1 to N), a range FIRST-LAST or a list 3,8,13;
#            default 1-50
#     STEPS  steps per seed; default 1000
#
# Native by default, from the build folder BUILD (default build; built here
# when the test is missing). WINE=1 runs the MinGW build's test under Wine
# instead (BUILD default build-win64, made by scripts/windows-test.sh or
# "cmake --build build-win64 --target dialog_monkey_test"), on DISPLAY, or on
# a virtual display (Xvfb) started for the run.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
seeds=${1:-1-50}
steps=${2:-1000}
wine=${WINE:-0}

case "$seeds" in
  *-*) first=${seeds%-*}; last=${seeds#*-}; list=$(seq "$first" "$last") ;;
  *,*) list=$(echo "$seeds" | tr ',' ' ') ;;
  *) list=$(seq 1 "$seeds") ;;
esac

if [ "$wine" = 1 ]; then
  build=${BUILD:-build-win64}
  program="$root/$build/bin/dialog_monkey_test.exe"
  [ -f "$program" ] || program="$root/$build/tests/dialogs/dialog_monkey_test.exe"
  [ -f "$program" ] || { echo "monkey.sh: no $build test program; build dialog_monkey_test first" >&2; exit 2; }
  run() { "$root/cmake/wine-run.sh" --dll-path="$root/$build/bin" "$program"; }
  xvfb_pid=
  stop_xvfb() { [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true; }
  trap stop_xvfb EXIT
  trap 'exit 130' INT TERM
  if [ -z "${DISPLAY:-}" ]; then
    . "$root/scripts/xvfb.sh"
    start_xvfb 1280x1024x24 || { echo "monkey.sh: Xvfb did not start" >&2; exit 1; }
    export DISPLAY="$xvfb_display"
  fi
else
  build=${BUILD:-build}
  program="$root/$build/tests/dialogs/dialog_monkey_test"
  if [ ! -x "$program" ]; then
    [ -f "$root/$build/CMakeCache.txt" ] || cmake -S "$root" -B "$root/$build" >/dev/null
    cmake --build "$root/$build" -j"${JOBS:-2}" --target dialog_monkey_test >/dev/null
  fi
  [ -x "$program" ] || { echo "monkey.sh: no $program after building dialog_monkey_test" >&2; exit 2; }
  run() { "$program"; }
fi

failed=
count=0
for seed in $list; do
  count=$((count + 1))
  if ! KW_MONKEY_SEED=$seed KW_MONKEY_STEPS=$steps run >"${TMPDIR:-/tmp}/monkey-$$.log" 2>&1; then
    failed="$failed $seed"
    echo "== seed $seed FAILED"
    grep -v '^\[' "${TMPDIR:-/tmp}/monkey-$$.log" | tail -40
  else
    grep '^monkey: seed .*steps,' "${TMPDIR:-/tmp}/monkey-$$.log" || true
  fi
done
rm -f "${TMPDIR:-/tmp}/monkey-$$.log"
if [ -n "$failed" ]; then
  echo "== $count seeds, $steps steps each; failed:$failed"
  exit 1
fi
echo "== $count seeds, $steps steps each; all passed"
