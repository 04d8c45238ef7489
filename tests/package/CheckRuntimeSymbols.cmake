# Fails when the shipped library needs (or carries) a symbol of the C++
# standard library. The library is written on the C runtime; of the C++
# runtime it uses only what the language itself needs: operator new and
# delete (the non-throwing new among them, with its std::nothrow tag),
# exceptions (throw and catch-all guards), guarded static locals and the
# type information of its classes.
# Inputs: NM, FILE.
execute_process(COMMAND ${NM} -D -C ${FILE}
  RESULT_VARIABLE rc OUTPUT_VARIABLE symbols ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} -D -C ${FILE} failed (${rc}): ${err}")
endif()

set(language_runtime
  "std::nothrow"
  "operator new(unsigned long, std::nothrow_t const&)"
  "operator new[](unsigned long, std::nothrow_t const&)"
  "operator delete(void*, std::nothrow_t const&)"
  "operator delete[](void*, std::nothrow_t const&)"
  "std::terminate()"
  "__cxa_allocate_exception" "__cxa_free_exception" "__cxa_throw" "__cxa_rethrow"
  "__cxa_begin_catch" "__cxa_end_catch" "__cxa_call_unexpected"
  "__cxa_guard_acquire" "__cxa_guard_release" "__cxa_guard_abort"
  "__cxa_atexit" "__cxa_finalize" "__cxa_pure_virtual" "__cxa_deleted_virtual")

string(REPLACE "\n" ";" lines "${symbols}")
set(checked 0)
set(bad)
foreach(line IN LISTS lines)
  # "ADDRESS TYPE NAME" or "TYPE NAME" (undefined), NAME possibly with
  # "@VERSION" and blanks of its own (a demangled signature).
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] +" "" name "${line}")
  string(REGEX REPLACE "@+[A-Z_]+[0-9.]*$" "" name "${name}")
  if(name STREQUAL "")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  if(name MATCHES "std::|__gnu_cxx::|__cxa_")
    list(FIND language_runtime "${name}" known)
    if(known EQUAL -1)
      list(APPEND bad "${name}")
    endif()
  endif()
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "${FILE}: nm listed no symbol at all")
endif()
if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "${FILE} uses the C++ standard library:\n  ${text}")
endif()
message(STATUS "${FILE}: ${checked} symbols, none of the C++ standard library")
