# The maskschedule tool as a user runs it: the test installs the build into a
# scratch prefix and runs the installed program.
kw_add_tool_test(maskschedule_cli_test maskschedule_cli maskschedule maskschedule-demo)
find_package(nlohmann_json 3 REQUIRED)
target_link_libraries(maskschedule_cli_test PRIVATE nlohmann_json::nlohmann_json)
