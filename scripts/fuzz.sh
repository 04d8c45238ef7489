#!/usr/bin/env bash
# Builds the fuzzing targets with clang (libFuzzer + AddressSanitizer) in their
# own build folder and runs them one after the other:
# - load_fuzzer: the schedule file reader, on bytes in memory, with a round
#   trip through the writer (two thirds of the time);
# - json_import_fuzzer: 'maskschedule import' on JSON documents (the rest).
# Any crash, leak, oversized allocation or failed check makes the script fail.
# The seeds are generated (scripts/fuzz_corpus.py); new inputs go to working
# corpora in the build folder.
#
#   scripts/fuzz.sh                  # 60 seconds in all
#   FUZZ_SECONDS=600 scripts/fuzz.sh
#
# Environment: FUZZ_SECONDS (default 60), FUZZ_BUILD_DIR (default
# build-fuzz in the source tree), CXX_FUZZ (default clang++-14 or clang++).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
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
cmake --build "$build" --target load_fuzzer json_import_fuzzer -j"$jobs"

rm -rf "$build/seeds"
python3 "$root/scripts/fuzz_corpus.py" --load "$build/seeds/load" --json "$build/seeds/json" \
  --json-dict "$build/seeds/json.dict"
mkdir -p "$build/corpus/load" "$build/corpus/json" "$build/artifacts"

load_seconds=$(( seconds * 2 / 3 ))
json_seconds=$(( seconds - load_seconds ))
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
