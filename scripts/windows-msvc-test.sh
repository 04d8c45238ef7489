#!/bin/sh
# Builds MaskSchedule.dll with Microsoft's C++ ABI (clang 19 for the
# *-pc-windows-msvc targets, lld-link, llvm-rc, Wine's headers as the Windows
# SDK; cmake/toolchains/clang-msvc-*.cmake), for hosts built with Microsoft's
# compiler, and checks it:
# - its export table against the committed list (abi/MaskSchedule-msvc-*.dll.exports);
# - x86_64: the host test programs (tests/msvc): a host on the C runtime
#   alone built with the same target against the installed headers and
#   import library, its dialogs on a virtual display (Xvfb), and the
#   structured guard; run under Wine.
# - the zip for such hosts (scripts/package.sh zip msvc-ARCH,
#   MaskSchedule-VERSION-win64-msvc.zip / -win32-msvc.zip) and what it holds;
#   x86_64: unpacked, a host built through find_package(MaskSchedule) with the
#   clang-msvc toolchain file (tests/msvc/package) and run under Wine with the
#   zip's bin/ as its DLL folder.
# The i686 DLL is built and its exports checked; it is not run (no 32-bit
# programs on these machines), as with MinGW. Installs what it needs when it
# is missing (scripts/install-deps.sh; needs root or sudo).
#
#   scripts/windows-msvc-test.sh            both architectures
#   scripts/windows-msvc-test.sh x86_64     one of them (x86_64 or i686)
#
# Build folders: build-msvc64 and build-msvc32 in the source tree.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-2}
archs=${*:-"x86_64 i686"}
llvm=/usr/lib/llvm-19/bin

"$root/scripts/install-deps.sh" --no-install-recommends cmake make clang-19 lld-19 llvm-19 \
  libwine-dev wine wine64 xvfb fonts-wine

# A virtual X display for the host test's dialogs, unless there is a
# display already.
. "$root/scripts/xvfb.sh"
xvfb_pid=
stop_xvfb() { [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true; }
trap stop_xvfb EXIT
trap 'exit 130' INT TERM
if [ -z "${DISPLAY:-}" ]; then
  if start_xvfb 1280x1024x24; then
    export DISPLAY="$xvfb_display"
    echo "== virtual display $DISPLAY (Xvfb)"
  else
    echo "Xvfb did not start; the host test's dialogs will fail without a display" >&2
  fi
fi

# The zip of the build in $2 for $1: made with CPack, its contents checked;
# for x86_64 unpacked and used by a host through find_package, under Wine.
check_zip() {
  zarch=$1 zbuild=$2
  zwork=$zbuild/package-test
  zfail() { echo "msvc $zarch zip: FAILED: $*" >&2; return 1; }
  zip=$("$root/scripts/package.sh" zip "msvc-$zarch") || { zfail "cpack"; return 1; }
  [ -f "$zip" ] || { zfail "no zip made"; return 1; }
  case "$zip" in
    *-win64-msvc.zip|*-win32-msvc.zip) ;;
    *) zfail "unexpected name: $zip"; return 1 ;;
  esac
  echo "$zip"
  rm -rf "$zwork"
  mkdir -p "$zwork/unpacked"
  (cd "$zwork/unpacked" && cmake -E tar xf "$zip") || { zfail "cannot unpack $zip"; return 1; }
  pkg=$(find "$zwork/unpacked" -mindepth 1 -maxdepth 1 -type d)
  [ "$(printf '%s\n' "$pkg" | wc -l)" -eq 1 ] || { zfail "no single top folder"; return 1; }
  for f in bin/MaskSchedule.dll lib/MaskSchedule.lib include/MaskSchedule.h \
      include/MaskScheduleDialogs.h include/KwLogger.h include/KwArray.h include/MaskSchedulePlatform.h \
      lib/cmake/MaskSchedule/MaskScheduleConfig.cmake lib/cmake/MaskSchedule/MaskScheduleConfigVersion.cmake \
      lib/cmake/MaskSchedule/MaskScheduleTargets.cmake share/doc/MaskSchedule/copyright; do
    [ -f "$pkg/$f" ] || { zfail "the zip lacks $f"; return 1; }
  done
  # Nothing but the DLL itself: it needs Windows' own DLLs only.
  for f in "$pkg"/bin/*; do
    [ "$(basename "$f")" = MaskSchedule.dll ] || { zfail "unexpected file in bin/: $f"; return 1; }
  done
  # The CMake package's target links the import library (the pattern is
  # the file's own text, not a shell expansion).
  # shellcheck disable=SC2016
  grep -q 'IMPORTED_IMPLIB_[A-Z]* "${_IMPORT_PREFIX}/lib/MaskSchedule.lib"' \
    "$pkg"/lib/cmake/MaskSchedule/MaskScheduleTargets-*.cmake \
    || { zfail "the CMake package does not name lib/MaskSchedule.lib"; return 1; }
  # The import library is the DLL's: it names MaskSchedule.dll.
  "$llvm/llvm-nm" "$pkg/lib/MaskSchedule.lib" 2>/dev/null | grep -q '__IMPORT_DESCRIPTOR_MaskSchedule' \
    || { zfail "lib/MaskSchedule.lib is no import library of MaskSchedule.dll"; return 1; }
  echo "msvc $zarch: the zip holds the DLL, import library, headers and CMake package"
  [ "$zarch" = x86_64 ] || return 0

  echo "== msvc $zarch: host through find_package(MaskSchedule) from the zip, under Wine"
  cmake -S "$root/tests/msvc/package" -B "$zwork/host" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/clang-msvc-$zarch.cmake" \
    -DCMAKE_PREFIX_PATH="$pkg" >"$zwork/cmake.log" 2>&1 \
    || { cat "$zwork/cmake.log" >&2; zfail "configure the host"; return 1; }
  cmake --build "$zwork/host" >"$zwork/build.log" 2>&1 \
    || { cat "$zwork/build.log" >&2; zfail "build the host"; return 1; }
  exe=$zwork/host/bin/package_host.exe
  [ -f "$exe" ] || { zfail "no package_host.exe built"; return 1; }
  # The schedule file the Linux build wrote, next to the host; the DLL only
  # in the zip's bin/.
  cp "$root/tests/msvc/schedule.bin" "$zwork/host/bin/"
  KW_WINEPREFIX="${KW_WINEPREFIX:-/tmp/msvc-wine-prefix}" timeout 600 \
    "$root/cmake/wine-run.sh" --dll-path="$pkg/bin" "$exe" >"$zwork/host.out" 2>&1
  zstatus=$?
  out=$(tr -d '\r' <"$zwork/host.out")
  printf '%s\n' "$out"
  [ "$zstatus" -eq 0 ] || { zfail "the host exited with status $zstatus under Wine"; return 1; }
  printf '%s\n' "$out" | grep -q "^package host: ok" || { zfail "the host did not say ok"; return 1; }
}

status=0
for arch in $archs; do
  case "$arch" in
    x86_64) dir=build-msvc64 ;;
    i686) dir=build-msvc32 ;;
    *) echo "unknown architecture: $arch" >&2; exit 2 ;;
  esac
  echo "== msvc $arch: configure and build ($dir)"
  cmake -S "$root" -B "$root/$dir" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/clang-msvc-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMASKSCHEDULE_BUILD_TESTS=OFF \
    -DMASKSCHEDULE_BUILD_TOOLS=OFF -DMASKSCHEDULE_BUILD_BENCH=OFF >/dev/null
  cmake --build "$root/$dir" -j "$jobs" >/dev/null
  rm -rf "$root/$dir/install"
  cmake --install "$root/$dir" --prefix "$root/$dir/install" >/dev/null

  # The export table against the committed list (Microsoft's names; a
  # difference is a readable diff; scripts/check-exports.sh --update
  # rewrites the list when the change is meant).
  echo "== msvc $arch: exported interface"
  READOBJ=$llvm/llvm-readobj "$root/scripts/check-exports.sh" \
    "$root/$dir/bin/MaskSchedule.dll" "$root/abi/MaskSchedule-msvc-$arch.dll.exports" || status=1

  echo "== msvc $arch: the zip"
  check_zip "$arch" "$root/$dir" || status=1

  if [ "$arch" = i686 ]; then
    # The host's layout checks are compile-time ones: they hold for 32 bits.
    "$root/tests/msvc/run-host-test.sh" --compile-only "$root/$dir" i686 || status=1
    echo "== msvc $arch: host test NOT RUN: no 32-bit programs on this machine"
    continue
  fi
  echo "== msvc $arch: host test under Wine (tests/msvc)"
  "$root/tests/msvc/run-host-test.sh" "$root/$dir" || status=1
done
exit $status
