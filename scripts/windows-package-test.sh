#!/bin/sh
# Test of the Windows zips: makes them with CPack in the cross build folders
# (scripts/package.sh zip), checks what they hold, and, for x86_64, unpacks
# the zip, builds the host of tests/package/host against it with MinGW-w64
# (through find_package with the toolchain file, and with the compiler
# alone) and runs both under Wine (cmake/wine-run.sh), with the zip's
# maskschedule.exe.
#
#   scripts/windows-package-test.sh [x86_64] [i686]    (default: both)
#
# Needs the cross builds of scripts/windows-test.sh (build-win64, build-win32).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
archs=${*:-"x86_64 i686"}

fail() { echo "windows-package-test: FAILED: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

for arch in $archs; do
  echo "== $arch: zip"
  zip=$("$root/scripts/package.sh" zip "$arch") || fail "$arch: cpack"
  [ -f "$zip" ] || fail "$arch: no zip made"
  echo "$zip"
  rm -rf "$work/$arch"
  mkdir -p "$work/$arch"
  (cd "$work/$arch" && cmake -E tar xf "$zip") || fail "$arch: cannot unpack $zip"
  pkg=$(find "$work/$arch" -mindepth 1 -maxdepth 1 -type d)
  [ "$(printf '%s\n' "$pkg" | wc -l)" -eq 1 ] || fail "$arch: the zip has no single top folder"

  expected="bin/MaskSchedule.dll lib/MaskSchedule.dll.a bin/maskschedule.exe bin/maskschedule-demo.exe
    include/MaskSchedule.h include/MaskScheduleDialogs.h include/KwLogger.h include/KwArray.h
    include/MaskSchedulePlatform.h lib/cmake/MaskSchedule/MaskScheduleConfig.cmake
    lib/cmake/MaskSchedule/MaskScheduleConfigVersion.cmake lib/cmake/MaskSchedule/MaskScheduleTargets.cmake
    share/doc/MaskSchedule/copyright"
  # i686 binaries use the MinGW runtime DLLs, which a host ships with them.
  [ "$arch" = x86_64 ] || expected="$expected bin/libgcc_s_dw2-1.dll bin/libstdc++-6.dll bin/libwinpthread-1.dll"
  for f in $expected; do
    [ -f "$pkg/$f" ] || fail "$arch: the zip lacks $f"
  done
  if [ "$arch" = x86_64 ]; then
    # Linked statically with the GCC runtime: nothing but system DLLs.
    for f in "$pkg"/bin/*.dll; do
      [ "$(basename "$f")" = MaskSchedule.dll ] || fail "$arch: unexpected DLL in the zip: $f"
    done
  fi
  echo "$arch: the zip holds the DLL, import library, headers, CMake package and tools"

  [ "$arch" = x86_64 ] || continue

  host=$root/tests/package/host
  toolchain=$root/cmake/toolchains/mingw-$arch.cmake
  echo "== $arch: host through find_package(MaskSchedule), under Wine"
  cmake -S "$host" -B "$work/host-cmake" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DMaskSchedule_DIR="$pkg/lib/cmake/MaskSchedule" >"$work/cmake.log" 2>&1 \
    || { cat "$work/cmake.log" >&2; fail "configure host"; }
  cmake --build "$work/host-cmake" >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; fail "build host"; }
  exe=$(find "$work/host-cmake" -name package_host.exe | head -n 1)
  [ -n "$exe" ] || fail "no package_host.exe built"
  out=$("$root/cmake/wine-run.sh" --dll-path="$pkg/bin" "$exe" | tr -d '\r') \
    || fail "host (find_package) exited with an error under Wine"
  printf '%s\n' "$out" | grep -q "package host: ok" || fail "host (find_package) said: $out"
  echo "$out"

  echo "== $arch: host with the compiler alone, under Wine"
  "$arch-w64-mingw32-g++-posix" -std=c++17 -static "$host"/*.cpp -I"$pkg/include" \
    "$pkg/lib/MaskSchedule.dll.a" -o "$work/package_host_gcc.exe" || fail "build host (compiler alone)"
  out=$("$root/cmake/wine-run.sh" --dll-path="$pkg/bin" "$work/package_host_gcc.exe" | tr -d '\r') \
    || fail "host (compiler alone) exited with an error under Wine"
  printf '%s\n' "$out" | grep -q "package host: ok" || fail "host (compiler alone) said: $out"
  echo "$out"

  echo "== $arch: the zip's maskschedule.exe, under Wine"
  "$root/cmake/wine-run.sh" "$pkg/bin/maskschedule.exe" --help | tr -d '\r' | grep -q "^Usage: maskschedule" \
    || fail "maskschedule.exe --help"
done
echo "windows-package-test: ok"
