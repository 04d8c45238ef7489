# Shared part of the clang toolchain files that build MaskSchedule.dll with
# Microsoft's C++ ABI, for hosts built with Microsoft's compiler.
# KW_MSVC_TRIPLET names the target (x86_64-pc-windows-msvc or
# i686-pc-windows-msvc).
#
# Everything is a Debian package: clang 19, lld and llvm 19 (lld-link,
# llvm-rc, llvm-dlltool) and Wine's headers (libwine-dev), used as the
# Windows SDK. The DLL links against msvcrt.dll and the system DLLs only,
# through import libraries made from the curated .def files in
# platform/win32/msvc/imports; the start-up code msvcrt.dll does not bring is
# the library's own (platform/win32/msvc). There is no C++ standard library
# for this target, and the library needs none.
set(CMAKE_SYSTEM_NAME Windows)
if(KW_MSVC_TRIPLET MATCHES "^x86_64")
  set(CMAKE_SYSTEM_PROCESSOR AMD64)
else()
  set(CMAKE_SYSTEM_PROCESSOR x86)
endif()
set(KW_MSVC_ABI ON)

set(KW_LLVM_BIN /usr/lib/llvm-19/bin CACHE PATH "clang 19 and its tools")
set(KW_WINE_INCLUDE /usr/include/wine/wine CACHE PATH "Wine's include folder (msvcrt/, windows/)")
set(CMAKE_C_COMPILER ${KW_LLVM_BIN}/clang)
set(CMAKE_CXX_COMPILER ${KW_LLVM_BIN}/clang++)
set(CMAKE_C_COMPILER_TARGET ${KW_MSVC_TRIPLET})
set(CMAKE_CXX_COMPILER_TARGET ${KW_MSVC_TRIPLET})
set(CMAKE_RC_COMPILER ${KW_LLVM_BIN}/llvm-rc)
set(CMAKE_AR ${KW_LLVM_BIN}/llvm-ar CACHE FILEPATH "")
set(KW_DLLTOOL ${KW_LLVM_BIN}/llvm-dlltool CACHE FILEPATH "")
set(KW_READOBJ ${KW_LLVM_BIN}/llvm-readobj CACHE FILEPATH "")
# No C runtime start-up files to link a test program against: the compiler
# checks build a static library instead.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-resource-dir
  OUTPUT_VARIABLE _kw_resource_dir OUTPUT_STRIP_TRAILING_WHITESPACE)

# - Wine's C runtime and Windows headers, and clang's own (intrinsics).
# - _MSVCR_VER=0: the stdio of msvcrt.dll, not the universal C runtime's.
# - USE_COMPILER_EXCEPTIONS: __try/__except and GetExceptionCode.
# - Wine's headers define the interlocked functions clang has built in.
# - msvcrt.dll has no sized operator delete and no security cookie.
set(_kw_flags "-nostdinc -isystem ${KW_WINE_INCLUDE}/msvcrt -isystem ${KW_WINE_INCLUDE}/windows -isystem ${_kw_resource_dir}/include -D_MSVCR_VER=0 -DUSE_COMPILER_EXCEPTIONS -D_InterlockedCompareExchange128=wine_InterlockedCompareExchange128 -fno-sized-deallocation -fno-stack-protector")
if(KW_MSVC_TRIPLET MATCHES "^i686")
  foreach(_kw_name _InterlockedExchange64 _InterlockedExchangeAdd64 _InterlockedCompareExchange64
      _InterlockedIncrement64 _InterlockedDecrement64 _InterlockedAnd64 _InterlockedOr64 _InterlockedXor64
      _InterlockedExchangePointer _InterlockedCompareExchangePointer)
    string(APPEND _kw_flags " -D${_kw_name}=wine${_kw_name}")
  endforeach()
endif()
set(CMAKE_C_FLAGS_INIT "${_kw_flags}")
set(CMAKE_CXX_FLAGS_INIT "${_kw_flags}")
set(CMAKE_RC_FLAGS_INIT "-I ${KW_WINE_INCLUDE}/windows")

# lld-link, and no library but the ones named: the system's and msvcrt.dll's
# import libraries made from the committed .def files.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fuse-ld=lld -nostdlib -Wl,/nodefaultlib")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -nostdlib -Wl,/nodefaultlib")
set(CMAKE_C_STANDARD_LIBRARIES "" CACHE STRING "")
set(CMAKE_CXX_STANDARD_LIBRARIES "" CACHE STRING "")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin CACHE PATH "")
