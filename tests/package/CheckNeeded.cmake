# Fails when one of the shipped shared objects names a library it must not
# need: PNG output serves the screenshot program and the tests only, so no
# shipped binary has libpng among its DT_NEEDED entries (readelf -d).
# Inputs: READELF, FILES (a list, separated by "|"), FORBIDDEN (a regular
# expression on the needed library's name).
string(REPLACE "|" ";" files "${FILES}")
foreach(file IN LISTS files)
  execute_process(COMMAND ${READELF} -d ${file}
    RESULT_VARIABLE rc OUTPUT_VARIABLE dynamic ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${READELF} -d ${file} failed (${rc}): ${err}")
  endif()
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" needed "${dynamic}")
  if(NOT needed)
    message(FATAL_ERROR "${file}: readelf shows no needed library at all")
  endif()
  foreach(entry IN LISTS needed)
    string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" name "${entry}")
    message(STATUS "${file}: needs ${name}")
    if(name MATCHES "${FORBIDDEN}")
      message(FATAL_ERROR "${file} needs ${name}")
    endif()
  endforeach()
endforeach()
