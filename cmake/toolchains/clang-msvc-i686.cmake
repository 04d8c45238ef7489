# Cross build of MaskSchedule.dll for 32-bit Windows with Microsoft's C++ ABI
# (clang 19 for i686-pc-windows-msvc; its member functions are thiscall).
# See clang-msvc-x86_64.cmake.
set(KW_MSVC_TRIPLET i686-pc-windows-msvc)
include(${CMAKE_CURRENT_LIST_DIR}/clang-msvc-common.cmake)
