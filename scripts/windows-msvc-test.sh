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
