#!/bin/sh
# Builds the library and its tests for Windows with MinGW-w64 (x86_64 and
# i686) and runs the tests under Wine. Installs the cross compilers and Wine
# when they are missing (scripts/install-deps.sh; needs root or sudo).
#
#   scripts/windows-test.sh            both architectures
#   scripts/windows-test.sh x86_64     one of them (x86_64 or i686)
#
# Build folders: build-win64 and build-win32 in the source tree.
# The dialog tests open real windows, so Wine needs an X display: when
# DISPLAY is not set, a virtual one (Xvfb) runs for the length of the script.
# 32-bit programs need a kernel that runs 32-bit Linux programs (Wine's
# 32-bit loader is one); where it cannot, the i686 build is made and checked
# but its tests are reported as not run.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-2}
archs=${*:-"x86_64 i686"}

# 32-bit Wine needs a kernel that runs 32-bit programs. Starting the loader
# is not proof enough (an emulator may start it and then fail), so one small
# test program of the build has to list its tests, within a time limit.
can_run_32bit() {
  [ -x /usr/lib/wine/wine ] && timeout 60 /usr/lib/wine/wine --version >/dev/null 2>&1 &&
    timeout 300 "$root/cmake/wine-run.sh" "$1/bin/container_test.exe" --gtest_list_tests \
      >/dev/null 2>&1
}

install_packages() { "$root/scripts/install-deps.sh" --no-install-recommends "$@"; }
install_packages cmake make mingw-w64 g++-mingw-w64-x86-64 g++-mingw-w64-i686 googletest wine wine64 xvfb fonts-wine

# A virtual X display for the test run, unless there is a display already.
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
    echo "Xvfb did not start; the dialog tests will fail without a display" >&2
  fi
fi

case " $archs " in
  *" i686 "*)
    # Where the kernel cannot run 32-bit programs, 32-bit packages may fail
    # their set-up steps; the i686 build is still made and checked below.
    install_packages wine32:i386 || echo "== i686: 32-bit Wine could not be installed completely"
    ;;
esac

status=0
for arch in $archs; do
  case "$arch" in
    x86_64) dir=build-win64 ;;
    i686) dir=build-win32 ;;
    *) echo "unknown architecture: $arch" >&2; exit 2 ;;
  esac
  echo "== $arch: configure and build ($dir)"
  cmake -S "$root" -B "$root/$dir" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMASKSCHEDULE_BUILD_BENCH=OFF >/dev/null
  cmake --build "$root/$dir" -j "$jobs" >/dev/null

  # The shipped DLL exports what the installed headers declare and nothing
  # else: its export table against the committed list (a difference is a
  # readable diff; scripts/check-exports.sh --update rewrites the list when
  # the change is meant).
  echo "== $arch: exported interface"
  OBJDUMP=$arch-w64-mingw32-objdump "$root/scripts/check-exports.sh" \
    "$root/$dir/bin/MaskSchedule.dll" "$root/abi/MaskSchedule-$arch.dll.exports" || status=1

  if [ "$arch" = i686 ] && ! can_run_32bit "$root/$dir"; then
    echo "== $arch: tests NOT RUN: this machine's kernel cannot run 32-bit programs (32-bit Wine)"
    continue
  fi
  echo "== $arch: tests under Wine"
  (cd "$root/$dir" && ctest -j "$jobs" --output-on-failure) || status=1
done
exit $status
