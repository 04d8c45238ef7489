#!/usr/bin/env bash
# Builds the fuzzing targets with clang (libFuzzer + AddressSanitizer) in their
# own build folder and runs them one after the other:
# - load_fuzzer: the schedule file reader, on bytes in memory, with a round
#   trip through the writer (two thirds of the time);
# - json_import_fuzzer: 'maskschedule import' on JSON documents;
# - ics_import_fuzzer: the calendar readers (import --format ics, holidays);
# - holidays_fuzzer: holidays over ten years, with a dictionary of recurrence
#   words and a timeout of 5 seconds: no calendar may keep it busy longer.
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
cmake --build "$build" --target load_fuzzer json_import_fuzzer ics_import_fuzzer holidays_fuzzer \
  -j"$jobs"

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
# Holiday seeds: the calendar seeds, and recurrences that once took minutes.
mkdir -p "$build/seeds/holidays"
cp "$build/seeds/ics/"*.ics "$build/seeds/holidays/"
for rule in 'FREQ=SECONDLY;BYMONTH=12;BYMONTHDAY=24' 'FREQ=MONTHLY;BYMONTH=2;BYMONTHDAY=30' \
            'FREQ=YEARLY;BYWEEKNO=-1;BYDAY=-1SU;BYSETPOS=1;INTERVAL=3' 'FREQ=DAILY;COUNT=1000000'; do
  printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//seed//EN\r\nBEGIN:VEVENT\r\nUID:r\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:19000101\r\nRRULE:%s\r\nEXDATE;VALUE=DATE:20270101,20280101\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' \
    "$rule" >"$build/seeds/holidays/${rule//[;=,]/_}.ics"
done
printf '%s\n' '"FREQ="' '"SECONDLY"' '"MINUTELY"' '"HOURLY"' '"DAILY"' '"WEEKLY"' '"MONTHLY"' \
  '"YEARLY"' '"INTERVAL="' '"COUNT="' '"UNTIL="' '"BYDAY="' '"BYMONTHDAY="' '"BYYEARDAY="' \
  '"BYWEEKNO="' '"BYMONTH="' '"BYSETPOS="' '"WKST="' '"BYHOUR="' '"RRULE:"' '"RDATE;VALUE=DATE:"' \
  '"EXDATE;VALUE=DATE:"' '"DTSTART;VALUE=DATE:"' '"DTEND;VALUE=DATE:"' '"DURATION:P"' \
  '"RECURRENCE-ID;VALUE=DATE:"' '"BEGIN:VEVENT"' '"END:VEVENT"' '"STATUS:CANCELLED"' '"-1MO"' \
  '"2TU"' '"\x0D\x0A"' >"$build/seeds/holidays.dict"
mkdir -p "$build/corpus/load" "$build/corpus/json" "$build/corpus/ics" "$build/corpus/holidays" \
  "$build/artifacts"

load_seconds=$(( seconds / 2 ))
json_seconds=$(( seconds / 4 ))
# The calendar readers share the last quarter: import and holidays half each.
ics_seconds=$(( (seconds - load_seconds - json_seconds) / 2 ))
holidays_seconds=$(( seconds - load_seconds - json_seconds - ics_seconds ))
cd "$build"
run() {  # name seconds max_len corpus seeds [options] (a later -timeout wins)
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
run holidays_fuzzer "$holidays_seconds" 4096 "$build/corpus/holidays" "$build/seeds/holidays" \
  -dict="$build/seeds/holidays.dict" -timeout=5
