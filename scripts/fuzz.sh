#!/usr/bin/env bash
# Builds the fuzzing targets with clang (libFuzzer + AddressSanitizer) in their
# own build folder and runs them one after the other:
# - load_fuzzer: the schedule file reader, on bytes in memory, with a round
#   trip through the writer (two thirds of the time);
# - json_import_fuzzer: 'maskschedule import' on JSON documents;
# - ics_import_fuzzer: the calendar readers (import --format ics, holidays).
# Any crash, leak, oversized allocation or failed check makes the script fail.
# The seeds are generated (scripts/fuzz_corpus.py); the schedule files among
# them are written by the maskschedule tool of the native build (built here,
# in FUZZ_TOOL_BUILD_DIR). New inputs go to working corpora in the build
# folder.
#
#   scripts/fuzz.sh                  # 60 seconds in all
#   FUZZ_SECONDS=600 scripts/fuzz.sh
#
# Environment: FUZZ_SECONDS (default 60), FUZZ_BUILD_DIR (default
# build-fuzz in the source tree), CXX_FUZZ (default clang++-14 or clang++),
# FUZZ_TOOL_BUILD_DIR (default build in the source tree, configured as
# scripts/test.sh does when it is not configured yet).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/install-deps.sh" clang-14 libclang-rt-14-dev
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}
cxx=${CXX_FUZZ:-$(command -v clang++-14 || command -v clang++)}
jobs=${FUZZ_BUILD_JOBS:-2}

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)

mkdir -p "$build"
# Only the fuzzing targets: they compile the engine and the tool's import
# themselves (instrumented); the library, tests, tools and benchmarks are not
# built.
cmake -S "$root" -B "$build" "${generator[@]}" \
  -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMASKSCHEDULE_BUILD_TESTS=OFF -DMASKSCHEDULE_BUILD_BENCH=OFF -DMASKSCHEDULE_BUILD_TOOLS=OFF \
  -DMASKSCHEDULE_BUILD_FUZZERS=ON \
  >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --target load_fuzzer json_import_fuzzer ics_import_fuzzer -j"$jobs"

# The tool that writes the schedule files among the seeds: the native build's,
# uninstrumented.
tool_build=${FUZZ_TOOL_BUILD_DIR:-$root/build}
if [ ! -f "$tool_build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$tool_build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$tool_build" --target maskschedule -j"$jobs" >/dev/null

rm -rf "$build/seeds"
python3 "$root/scripts/fuzz_corpus.py" --tool "$tool_build/tools/maskschedule/maskschedule" \
  --load "$build/seeds/load" --json "$build/seeds/json" --json-dict "$build/seeds/json.dict"
mkdir -p "$build/seeds/ics"
# Calendar seeds: a holiday of each kind, and a rule as export writes it.
printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//seed//EN\r\nBEGIN:VEVENT\r\nUID:a\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:20261225\r\nDTEND;VALUE=DATE:20261227\r\nSUMMARY:Christmas\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nUID:b\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:20260101\r\nRRULE:FREQ=YEARLY\r\nEXDATE;VALUE=DATE:20270101\r\nSUMMARY:New Year\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nUID:c\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260501T090000\r\nSUMMARY:Timed\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' >"$build/seeds/ics/holidays.ics"
printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//seed//EN\r\nX-MASKSCHEDULE-RULES:1\r\nBEGIN:VEVENT\r\nUID:rule-0\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20000103T080000\r\nDURATION:PT0S\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR\r\nSUMMARY:Hide zone 0\r\nX-MASKSCHEDULE-INDEX:0\r\nX-MASKSCHEDULE-RULE:AAAA\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' >"$build/seeds/ics/rule.ics"
mkdir -p "$build/corpus/load" "$build/corpus/json" "$build/corpus/ics" "$build/artifacts"

load_seconds=$(( seconds / 2 ))
json_seconds=$(( seconds / 4 ))
ics_seconds=$(( seconds - load_seconds - json_seconds ))
cd "$build"
run() {  # name seconds max_len corpus seeds [options]
  local name=$1 time=$2 len=$3 corpus=$4 seeds=$5
  shift 5
  echo "--- $name, $time seconds"
  "./tests/fuzz/$name" \
    -max_total_time="$time" \
    -rss_limit_mb=1024 \
    -malloc_limit_mb=64 \
    -max_len="$len" \
    -timeout=10 \
    -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$name-" \
    "$@" "$corpus" "$seeds"
}
run load_fuzzer "$load_seconds" 16384 "$build/corpus/load" "$build/seeds/load"
run json_import_fuzzer "$json_seconds" 8192 "$build/corpus/json" "$build/seeds/json" \
  -dict="$build/seeds/json.dict"
run ics_import_fuzzer "$ics_seconds" 8192 "$build/corpus/ics" "$build/seeds/ics"
