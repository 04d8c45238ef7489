#!/bin/sh
# Builds the host test (HostTest.cpp) as a program built with Microsoft's
# compiler would be: clang 19 for x86_64-pc-windows-msvc, the headers and
# the import library MaskSchedule.lib *installed* from the MSVC-ABI build,
# msvcrt.dll through import libraries made from the .def files in imports/.
# Then runs it under Wine beside MaskSchedule.dll and the schedule file the
# Linux build wrote, in a Wine prefix of its own.
#
#   tests/msvc/run-host-test.sh BUILD_DIR        (BUILD_DIR: build-msvc64, installed to BUILD_DIR/install)
#   tests/msvc/run-host-test.sh --compile-only BUILD_DIR ARCH   (i686: the layout checks only)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
llvm=${LLVM_BIN:-/usr/lib/llvm-19/bin}
wine_include=${WINE_INCLUDE:-/usr/include/wine/wine}
compile_only=
if [ "${1:-}" = --compile-only ]; then
  compile_only=1
  shift
fi
build=$(cd "$1" && pwd)
arch=${2:-x86_64}
install="$build/install"
work="$build/msvc-host-test"
mkdir -p "$work"

flags="--target=$arch-pc-windows-msvc -std=c++17 -O1 -Wall -Wextra -Werror -fno-rtti -fno-exceptions
  -fno-sized-deallocation -fno-stack-protector -nostdinc
  -isystem $wine_include/msvcrt -isystem $wine_include/windows
  -isystem $("$llvm/clang" -print-resource-dir)/include
  -D_MSVCR_VER=0 -D_InterlockedCompareExchange128=wine_InterlockedCompareExchange128
  -I$install/include -I$here"
if [ "$arch" = i686 ]; then
  for name in _InterlockedExchange64 _InterlockedExchangeAdd64 _InterlockedCompareExchange64 \
      _InterlockedIncrement64 _InterlockedDecrement64 _InterlockedAnd64 _InterlockedOr64 \
      _InterlockedXor64 _InterlockedExchangePointer _InterlockedCompareExchangePointer; do
    flags="$flags -D$name=wine$name"
  done
fi
# shellcheck disable=SC2086
"$llvm/clang++" $flags -c "$here/HostTest.cpp" -o "$work/HostTest.obj"
if [ -n "$compile_only" ]; then
  echo "host test compiled for $arch (layout checks hold)"
  exit 0
fi
# shellcheck disable=SC2086
"$llvm/clang++" $flags -c "$here/HostStartup.cpp" -o "$work/HostStartup.obj"
for dll in msvcrt kernel32 user32; do
  "$llvm/llvm-dlltool" -m i386:x86-64 -D $dll.dll -d "$here/imports/$dll.def" -l "$work/$dll.lib"
done
"$llvm/lld-link" /nologo /nodefaultlib /subsystem:console /entry:mainCRTStartup \
  /out:"$work/HostTest.exe" "$work/HostTest.obj" "$work/HostStartup.obj" \
  "$install/lib/MaskSchedule.lib" "$work/msvcrt.lib" "$work/kernel32.lib" "$work/user32.lib"

# The same host as current Microsoft toolchains build it: on the universal C
# runtime (ucrtbase.dll, vcruntime140.dll), with the msvcrt-based DLL.
# shellcheck disable=SC2086
ucrt_flags=$(printf '%s\n' $flags | grep -v '^-D_MSVCR_VER=0$' | tr '\n' ' ')
# shellcheck disable=SC2086
"$llvm/clang++" $ucrt_flags -c "$here/HostTest.cpp" -o "$work/HostTestUcrt.obj"
# shellcheck disable=SC2086
"$llvm/clang++" $ucrt_flags -c "$here/HostStartupUcrt.cpp" -o "$work/HostStartupUcrt.obj"
for dll in ucrtbase vcruntime140; do
  "$llvm/llvm-dlltool" -m i386:x86-64 -D $dll.dll -d "$here/imports/ucrt/$dll.def" -l "$work/$dll.lib"
done
"$llvm/lld-link" /nologo /nodefaultlib /subsystem:console /entry:mainCRTStartup \
  /out:"$work/HostTestUcrt.exe" "$work/HostTestUcrt.obj" "$work/HostStartupUcrt.obj" \
  "$install/lib/MaskSchedule.lib" "$work/ucrtbase.lib" "$work/vcruntime140.lib" \
  "$work/kernel32.lib" "$work/user32.lib"

# The structured guard, from the library's own object (internal: it is not
# exported), with C++ exceptions on as in the library.
root=$(cd "$here/../.." && pwd)
guard_obj=$(find "$build/platform" -name 'StructuredGuard.cpp.obj' | head -n 1)
# shellcheck disable=SC2086
"$llvm/clang++" $flags -fexceptions -fcxx-exceptions -DUSE_COMPILER_EXCEPTIONS \
  -I"$root/platform" -I"$root/platform/win32" -c "$here/GuardTest.cpp" -o "$work/GuardTest.obj"
"$llvm/lld-link" /nologo /nodefaultlib /subsystem:console /entry:mainCRTStartup \
  /out:"$work/GuardTest.exe" "$work/GuardTest.obj" "$work/HostStartup.obj" "$guard_obj" \
  "$work/msvcrt.lib" "$work/kernel32.lib"

cp "$install/bin/MaskSchedule.dll" "$here/schedule.bin" "$work/"
rm -f "$work/saved.bin" "$work"/HostTest*.log "$work"/HostTest*.ini

# Under Wine (cmake/wine-run.sh), in a prefix of its own, made on first use.
cd "$work"
KW_WINEPREFIX="${KW_WINEPREFIX:-/tmp/msvc-wine-prefix}" timeout 600 \
  "$here/../../cmake/wine-run.sh" "$work/HostTest.exe"
KW_WINEPREFIX="${KW_WINEPREFIX:-/tmp/msvc-wine-prefix}" timeout 600 \
  "$here/../../cmake/wine-run.sh" "$work/GuardTest.exe"
echo "host on the universal C runtime (ucrtbase.dll, vcruntime140.dll):"
rm -f "$work/saved.bin"
KW_WINEPREFIX="${KW_WINEPREFIX:-/tmp/msvc-wine-prefix}" timeout 600 \
  "$here/../../cmake/wine-run.sh" "$work/HostTestUcrt.exe"
