#!/bin/sh
# Test of the Debian packages: builds them (scripts/package.sh deb), installs
# them into this system with apt-get after taking Wine's fonts away (apt must
# bring back what the dialogs need), opens the installed tool's dialog on a
# virtual display, checks that the library and the tool
# load the one private window layer and that none of them needs libpng,
# builds the host of tests/package/host against the installed
# libmaskschedule-dev once through find_package and once through pkg-config,
# runs it and the installed tools, then purges the packages and checks that
# none of their files is left.
#
#   scripts/deb-package-test.sh [BUILD_DIR]     (default BUILD_DIR: build)
#
# Installs into the real system, so it needs root (or sudo) and is meant for
# a throwaway machine such as CI's. It refuses to run where one of the
# packages, or a stray copy of the library's files, is already installed.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}
case "$dir" in /*) ;; *) dir=$PWD/$dir ;; esac
packages="libmaskschedule1 libmaskschedule-dev maskschedule-tools"

sudo_cmd=
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo_cmd="sudo -n"
  else
    echo "deb-package-test: SKIPPED: installing packages needs root"
    exit 0
  fi
fi

fail() { echo "deb-package-test: FAILED: $*" >&2; exit 1; }

for p in $packages; do
  if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q installed; then
    fail "$p is already installed; remove it first (dpkg -P $p)"
  fi
done

echo "== building the packages"
debs=$("$root/scripts/package.sh" deb "$dir")
[ "$(printf '%s\n' "$debs" | wc -l)" -eq 3 ] || fail "expected three packages, got: $debs"

# Files of the packages (directories aside) must not exist before, and must
# be gone after.
work=$(mktemp -d)
installed=
cleanup() {
  if [ -n "$installed" ]; then
    # shellcheck disable=SC2086
    $sudo_cmd dpkg -P $packages >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
for deb in $debs; do
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\.||' >>"$work/files"
done
while read -r f; do
  [ ! -e "$f" ] && [ ! -L "$f" ] || fail "$f exists already (not from these packages?)"
done <"$work/files"

echo "== checking the control fields"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
for deb in $debs; do
  name=$(dpkg-deb -f "$deb" Package)
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$name: version is not $version"
  dpkg-deb -c "$deb" | grep -q "\./usr/share/doc/$name/copyright\$" || fail "$name has no copyright file"
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "$name $version: Depends: $depends"
  case "$name" in
    libmaskschedule1)
      printf '%s' "$depends" | grep -q 'libc6' || fail "$name: no shared library dependencies"
      # The window layer's run-time files: Wine's fonts, the dialogs' text.
      printf '%s' "$depends" | grep -q 'fonts-wine' || fail "$name does not depend on fonts-wine" ;;
    libmaskschedule-dev|maskschedule-tools)
      printf '%s' "$depends" | grep -q "libmaskschedule1 (= $version)" || fail "$name does not depend on libmaskschedule1 (= $version)" ;;
  esac
done

echo "== apt-get install, on a system without Wine's fonts"
# The packages must bring every run-time file the dialogs need. Wine's fonts
# are taken away first (only they: what else depends on them stays), so
# that apt has to bring them back for libmaskschedule1.
if dpkg-query -W -f='${Status}' fonts-wine 2>/dev/null | grep -q "install ok installed"; then
  $sudo_cmd dpkg -r --force-depends fonts-wine >"$work/dpkg.log" 2>&1 \
    || { cat "$work/dpkg.log" >&2; fail "dpkg -r fonts-wine"; }
fi
[ ! -e /usr/share/wine/fonts/tahoma.ttf ] || fail "Wine's fonts are still there"
installed=yes
# shellcheck disable=SC2086
$sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y \
  --no-install-recommends $debs >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get install"; }
for p in $packages fonts-wine; do
  dpkg-query -W -f='${Status}' "$p" | grep -q "install ok installed" || fail "$p is not installed"
done

echo "== the installed tool opens its dialog"
# maskschedule edit checks its fonts before any dialog opens (exit 3 without
# them); with the packages' fonts the list dialog comes up on a virtual
# display and waits for its operator, who here is the end of the test.
. "$root/scripts/xvfb.sh"
start_xvfb 1024x768x24 || fail "Xvfb did not start"
DISPLAY=$xvfb_display /usr/bin/maskschedule edit "$work/site.kws" >"$work/edit.log" 2>&1 &
edit_pid=$!
shown=
for _ in $(seq 1 100); do
  if DISPLAY=$xvfb_display xdotool search --name "Hidden zones schedule plan" >/dev/null 2>&1; then
    shown=yes
    break
  fi
  kill -0 "$edit_pid" 2>/dev/null || break
  sleep 0.1
done
kill "$edit_pid" 2>/dev/null || true
wait "$edit_pid" 2>/dev/null || true
kill "$xvfb_pid" 2>/dev/null || true
[ -n "$shown" ] || { cat "$work/edit.log" >&2; fail "maskschedule edit showed no dialog"; }

echo "== installed tools"
/usr/bin/maskschedule --help >/dev/null || fail "maskschedule --help"
/usr/bin/maskschedule-demo >"$work/demo.out" 2>&1 || { cat "$work/demo.out" >&2; fail "maskschedule-demo"; }
# The schedule as a service: the command and its systemd unit.
/usr/bin/maskschedule run --help >/dev/null || fail "maskschedule run --help"
[ -f /usr/lib/systemd/system/maskschedule-run@.service ] || fail "no maskschedule-run@.service"
lib=$(ldd /usr/bin/maskschedule | awk '/libMaskSchedule\.so/ {print $3}')
[ "$(readlink -f "$lib")" = "$(readlink -f /usr/lib/libMaskSchedule.so.1)" ] \
  || fail "maskschedule does not use the installed library (it takes '$lib')"
# One window layer: the private shared library, outside the linker's path,
# which the library and the tool both load (the tool for its message box).
layer=/usr/lib/maskschedule/libMaskScheduleWindowLayer.so.1
[ -f "$layer" ] || fail "no window layer at $layer"
for binary in /usr/lib/libMaskSchedule.so.1 /usr/bin/maskschedule; do
  found=$(ldd "$binary" | awk '/libMaskScheduleWindowLayer/ {print $3}')
  [ "$(readlink -f "$found")" = "$(readlink -f "$layer")" ] \
    || fail "$binary does not load the installed window layer (it takes '$found')"
done
! /sbin/ldconfig -p | grep -q libMaskScheduleWindowLayer \
  || fail "the window layer is in the linker's path"
# PNG output serves the screenshots and tests only: nothing shipped needs
# libpng itself.
for binary in /usr/lib/libMaskSchedule.so.1 "$layer" /usr/bin/maskschedule; do
  ! readelf -d "$binary" | grep NEEDED | grep -q libpng || fail "$binary needs libpng"
done

host=$root/tests/package/host
echo "== host through find_package(MaskSchedule)"
cmake -S "$host" -B "$work/host-cmake" >"$work/cmake.log" 2>&1 || { cat "$work/cmake.log" >&2; fail "configure host"; }
cmake --build "$work/host-cmake" >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; fail "build host"; }
grep -q 'MaskSchedule_DIR:PATH=/usr/lib/cmake/MaskSchedule' "$work/host-cmake/CMakeCache.txt" \
  || fail "find_package did not take the installed package"
out=$("$work/host-cmake/package_host") || fail "host (find_package) exited with $?"
printf '%s\n' "$out" | grep -q "package host: ok" || fail "host (find_package) said: $out"
echo "$out"

echo "== host through pkg-config"
flags=$(pkg-config --cflags --libs MaskSchedule) || fail "pkg-config knows no MaskSchedule"
# shellcheck disable=SC2086
c++ -std=c++17 "$host"/*.cpp $flags -o "$work/package_host_pc" || fail "build host (pkg-config)"
out=$("$work/package_host_pc") || fail "host (pkg-config) exited with $?"
printf '%s\n' "$out" | grep -q "package host: ok" || fail "host (pkg-config) said: $out"
echo "$out"

echo "== dpkg -P"
# shellcheck disable=SC2086
$sudo_cmd dpkg -P $packages >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -P"; }
installed=
for p in $packages; do
  if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q installed; then
    fail "$p is still installed"
  fi
done
while read -r f; do
  [ ! -e "$f" ] && [ ! -L "$f" ] || fail "$f is left after removal"
done <"$work/files"
for d in /usr/lib/cmake/MaskSchedule /usr/lib/maskschedule /usr/share/doc/libmaskschedule1 \
    /usr/share/doc/libmaskschedule-dev /usr/share/doc/maskschedule-tools; do
  [ ! -e "$d" ] || fail "$d is left after removal"
done
! /sbin/ldconfig -p | grep -q libMaskSchedule || fail "the linker cache still lists libMaskSchedule"
pkg-config --exists MaskSchedule && fail "pkg-config still finds MaskSchedule"
echo "deb-package-test: ok"
