# Runs the view-icon generator into a scratch folder and checks that it
# writes exactly the committed bitmaps: the same twelve file names in both
# folders, and every file identical byte for byte.
#
#   cmake -DGENERATOR=<kw_view_icon_generator> -DOUTPUT_DIR=<scratch folder>
#         -DCOMMITTED_DIR=<resources/bitmaps> -P CompareViewIcons.cmake
foreach(var GENERATOR OUTPUT_DIR COMMITTED_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CompareViewIcons.cmake: ${var} is not set")
  endif()
endforeach()

set(expected_names)
foreach(variant masked unmasked)
  foreach(view 0 1 2 3 4 5)
    list(APPEND expected_names "view${view}_${variant}.bmp")
  endforeach()
endforeach()
list(SORT expected_names)

# Start from an empty folder so that a file the generator no longer writes
# cannot linger from an earlier run.
file(REMOVE_RECURSE "${OUTPUT_DIR}")
file(MAKE_DIRECTORY "${OUTPUT_DIR}")

execute_process(
  COMMAND "${GENERATOR}" "${OUTPUT_DIR}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "kw_view_icon_generator failed (${result}):\n${output}")
endif()

set(failures)
foreach(dir OUTPUT_DIR COMMITTED_DIR)
  file(GLOB names RELATIVE "${${dir}}" "${${dir}}/*.bmp")
  list(SORT names)
  if(NOT names STREQUAL expected_names)
    list(APPEND failures "${${dir}} holds [${names}], expected [${expected_names}]")
  endif()
endforeach()

foreach(name IN LISTS expected_names)
  set(generated "${OUTPUT_DIR}/${name}")
  set(committed "${COMMITTED_DIR}/${name}")
  if(NOT EXISTS "${generated}" OR NOT EXISTS "${committed}")
    continue()  # already reported by the name check
  endif()
  file(SHA256 "${generated}" generated_hash)
  file(SHA256 "${committed}" committed_hash)
  if(NOT generated_hash STREQUAL committed_hash)
    list(APPEND failures "${name}: the generator's output differs from the committed file")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "View icons out of date:\n  ${text}\n"
    "Regenerate them with: ${GENERATOR} ${COMMITTED_DIR}")
endif()
list(LENGTH expected_names count)
message(STATUS "All ${count} view icons match the generator")
