# Cross build of MaskSchedule.dll for 64-bit Windows with Microsoft's C++ ABI
# (clang 19 for x86_64-pc-windows-msvc), for hosts built with Microsoft's
# compiler. See clang-msvc-common.cmake and scripts/windows-msvc-test.sh.
#
#   cmake -S . -B build-msvc64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/clang-msvc-x86_64.cmake \
#     -DMASKSCHEDULE_BUILD_TESTS=OFF -DMASKSCHEDULE_BUILD_TOOLS=OFF -DMASKSCHEDULE_BUILD_BENCH=OFF
set(KW_MSVC_TRIPLET x86_64-pc-windows-msvc)
include(${CMAKE_CURRENT_LIST_DIR}/clang-msvc-common.cmake)
