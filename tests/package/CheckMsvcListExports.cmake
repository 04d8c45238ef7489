# Compiles the library's list instantiations (engine/RecordLists.cpp) for the
# Microsoft C++ ABI with clang and Wine's headers as the Windows SDK, and
# fails unless the object exports every list the public header names: in
# that ABI an instantiation is exported only by a dllexport explicit
# instantiation definition, never by the extern declaration hosts see.
# Inputs: CLANG, READOBJ, SOURCE_DIR, WORK_DIR, WINE_INCLUDE (Wine's include
# folder holding msvcrt/ and windows/).
execute_process(COMMAND ${CLANG} -print-resource-dir
  OUTPUT_VARIABLE resource_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
file(MAKE_DIRECTORY ${WORK_DIR})
set(object ${WORK_DIR}/RecordLists.obj)
execute_process(
  COMMAND ${CLANG} --target=x86_64-pc-windows-msvc -std=c++17 -Wall -Wextra -Werror
    -nostdinc -isystem ${WINE_INCLUDE}/msvcrt -isystem ${WINE_INCLUDE}/windows
    -isystem ${resource_dir}/include
    -D_MSVCR_VER=0 -DUSE_COMPILER_EXCEPTIONS
    -D_InterlockedCompareExchange128=wine_InterlockedCompareExchange128
    -DMASKSCHEDULE_BUILDING
    -I${SOURCE_DIR}/include -I${SOURCE_DIR}/platform/win32 -I${SOURCE_DIR}/platform
    -I${SOURCE_DIR}/containers
    -c ${SOURCE_DIR}/engine/RecordLists.cpp -o ${object}
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "compiling RecordLists.cpp for the Microsoft ABI failed:\n${err}")
endif()
execute_process(COMMAND ${READOBJ} --coff-directives ${object}
  RESULT_VARIABLE rc OUTPUT_VARIABLE directives ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${READOBJ} --coff-directives failed: ${err}")
endif()

# Per list: its vtable, its destructor and its out-of-line Add.
set(lists
  "CKwArray@UCKwMaskScheduleKws@@AEAU1@@@"
  "CKwArray@UMASK_SCHEDULE_EX@@AEAU1@@@"
  "CKwArray@UCKwMaskScheduleKwsSwitch@@AEAU1@@@"
  "CKwArrayP@UMASK_SCHEDULE_EX@@AEAU1@@@")
set(missing)
foreach(list IN LISTS lists)
  foreach(name "??_7?$${list}6B@" "??1?$${list}UEAA@XZ")
    string(FIND "${directives}" "${name}" at)
    if(at EQUAL -1)
      list(APPEND missing "${name}")
    endif()
  endforeach()
endforeach()
if(missing)
  list(JOIN missing "\n  " text)
  message(FATAL_ERROR "not exported under the Microsoft ABI:\n  ${text}\n${directives}")
endif()
message(STATUS "all four lists are exported under the Microsoft ABI")
