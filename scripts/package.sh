#!/bin/sh
# Builds the installable packages with CPack (cmake/Packaging.cmake).
#
#   scripts/package.sh deb [BUILD_DIR]      Debian packages libmaskschedule1,
#                                           libmaskschedule-dev, maskschedule-tools
#                                           (default BUILD_DIR: build)
#   scripts/package.sh zip x86_64|i686      the Windows zip, from the cross build
#                                           build-win64 / build-win32
#                                           (made by scripts/windows-test.sh)
#   scripts/package.sh zip msvc-x86_64|msvc-i686
#                                           the zip for hosts built with
#                                           Microsoft's compiler
#                                           (MaskSchedule-VERSION-win64-msvc.zip),
#                                           from build-msvc64 / build-msvc32
#                                           (made by scripts/windows-msvc-test.sh)
#
# The packages land in BUILD_DIR/packages; the script prints their paths.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-2}
kind=${1:-}

case "$kind" in
  deb)
    dir=${2:-$root/build}
    case "$dir" in /*) ;; *) dir=$PWD/$dir ;; esac
    [ -f "$dir/CMakeCache.txt" ] || cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    # Release builds of the installed files only; cpack builds the rest of
    # the build folder's targets (up to date in a built folder).
    nice cmake --build "$dir" -j "$jobs" --target MaskSchedule maskschedule maskschedule-demo >/dev/null
    generator=DEB
    pattern='*.deb'
    ;;
  zip)
    case "${2:-}" in
      x86_64) dir=$root/build-win64 ;;
      i686) dir=$root/build-win32 ;;
      msvc-x86_64) dir=$root/build-msvc64 ;;
      msvc-i686) dir=$root/build-msvc32 ;;
      *) echo "usage: $0 zip x86_64|i686|msvc-x86_64|msvc-i686" >&2; exit 2 ;;
    esac
    case "$2" in
      msvc-*) builder="scripts/windows-msvc-test.sh ${2#msvc-}" ;;
      *) builder="scripts/windows-test.sh $2" ;;
    esac
    [ -f "$dir/CMakeCache.txt" ] || {
      echo "$dir is not configured: run $builder first" >&2; exit 2; }
    generator=ZIP
    pattern='*.zip'
    ;;
  *)
    echo "usage: $0 deb [BUILD_DIR] | $0 zip x86_64|i686|msvc-x86_64|msvc-i686" >&2
    exit 2
    ;;
esac

out=$dir/packages
rm -rf "$out"
mkdir -p "$out"
(cd "$dir" && nice cpack -G "$generator" -B "$out" >"$out/cpack.log" 2>&1) || {
  cat "$out/cpack.log" >&2; echo "cpack failed" >&2; exit 1; }
# CPack's working folder is of no further use.
rm -rf "$out/_CPack_Packages"
find "$out" -maxdepth 1 -name "$pattern" | sort
