# Installs the header, the library (on Linux with its private window layer),
# a CMake package (find_package(MaskSchedule) gives
# MaskSchedule::MaskSchedule) and a pkg-config file. Components: the shared
# library and the window layer are "runtime", what a build needs (headers, import library,
# the symlink libMaskSchedule.so, CMake and pkg-config files) "development";
# the programs in tools/ are "tools" (cmake/Packaging.cmake).
include(CMakePackageConfigHelpers)

set(kw_public_headers
  ${PROJECT_SOURCE_DIR}/include/MaskSchedule.h
  ${PROJECT_SOURCE_DIR}/include/MaskScheduleDialogs.h
  ${PROJECT_SOURCE_DIR}/include/KwLogger.h
  ${PROJECT_SOURCE_DIR}/include/KwArray.h
  ${KW_PLATFORM_DIR}/MaskSchedulePlatform.h)
if(NOT WIN32)
  # The Windows base types MaskSchedulePlatform.h names (on Windows they
  # come from <windows.h>).
  list(APPEND kw_public_headers ${KW_WIN_TYPES_DIR}/KwWinBaseTypes.h)
endif()
install(FILES ${kw_public_headers}
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)

install(TARGETS MaskSchedule EXPORT MaskScheduleTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
    NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)

if(NOT WIN32)
  # The window layer the library runs its dialogs on: a private shared
  # library, outside the linker's path; libMaskSchedule.so and the tools find
  # it through their run paths. Nothing links it at build time, so no
  # symlink for the linker.
  install(TARGETS MaskScheduleWindowLayer
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/maskschedule COMPONENT runtime NAMELINK_SKIP)
endif()

install(EXPORT MaskScheduleTargets
  NAMESPACE MaskSchedule::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/MaskSchedule COMPONENT development)

configure_package_config_file(
  ${PROJECT_SOURCE_DIR}/cmake/MaskScheduleConfig.cmake.in
  ${PROJECT_BINARY_DIR}/MaskScheduleConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/MaskSchedule)
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/MaskScheduleConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/MaskScheduleConfig.cmake
    ${PROJECT_BINARY_DIR}/MaskScheduleConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/MaskSchedule COMPONENT development)

# The pkg-config file finds the prefix from its own place, so an installed
# tree can be moved (or installed with --prefix) and still be used.
file(RELATIVE_PATH KW_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
configure_file(${PROJECT_SOURCE_DIR}/cmake/MaskSchedule.pc.in
  ${PROJECT_BINARY_DIR}/MaskSchedule.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/MaskSchedule.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
