# Installable packages, made by CPack from the install components of
# cmake/Install.cmake and tools/:
#
#   runtime      the shared library and its     Debian: libmaskschedule<SOVERSION>
#                private window layer
#                (lib/maskschedule/, Linux)
#   development  headers, import library, the   Debian: libmaskschedule-dev
#                CMake package, pkg-config file
#   tools        maskschedule, maskschedule-demo Debian: maskschedule-tools
#
# On Linux `cpack -G DEB` in the build folder writes one .deb per component
# (scripts/package.sh does that and the test of the installed packages); on
# Windows `cpack -G ZIP` writes one zip of everything, with the MinGW runtime
# DLLs where the build needs them (i686). The build with Microsoft's C++ ABI
# (KW_MSVC_ABI) makes a zip of its own, MaskSchedule-<version>-win64-msvc.zip
# (-win32-msvc): the DLL, its import library MaskSchedule.lib, the headers and
# the CMake package; it needs no runtime DLL beyond Windows' own.

set(kw_debian_name_runtime libmaskschedule${PROJECT_VERSION_MAJOR})
set(kw_debian_name_development libmaskschedule-dev)
set(kw_debian_name_tools maskschedule-tools)

# The copyright file: in every Debian package where Debian policy wants it
# (/usr/share/doc/<package>/copyright), once in the zip.
set(kw_copyright ${PROJECT_SOURCE_DIR}/cmake/packaging/copyright)
if(WIN32)
  install(FILES ${kw_copyright}
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/MaskSchedule COMPONENT runtime)
else()
  foreach(kw_component runtime development tools)
    install(FILES ${kw_copyright}
      DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${kw_debian_name_${kw_component}}
      COMPONENT ${kw_component})
  endforeach()
endif()

# i686 builds link the GCC runtime as DLLs (see cmake/toolchains): a host
# needs them next to MaskSchedule.dll, so the zip carries them.
if(WIN32 AND NOT KW_MSVC_ABI AND NOT CMAKE_SHARED_LINKER_FLAGS MATCHES "-static")
  foreach(kw_dll libgcc_s_dw2-1.dll libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${kw_dll}
      OUTPUT_VARIABLE kw_dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${kw_dll_path}" OR NOT EXISTS "${kw_dll_path}")
      # libwinpthread lives with the target's libraries, not with GCC's.
      find_file(kw_dll_found_${kw_dll} ${kw_dll}
        PATHS ${CMAKE_FIND_ROOT_PATH} PATH_SUFFIXES lib bin NO_DEFAULT_PATH)
      set(kw_dll_path ${kw_dll_found_${kw_dll}})
    endif()
    # A given GCC has one of the two libgcc flavours (dw2 or seh): the other
    # one missing is as it should be.
    if(kw_dll_path AND EXISTS "${kw_dll_path}")
      install(FILES ${kw_dll_path} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
    elseif(NOT kw_dll MATCHES "seh|dw2")
      message(WARNING "packaging: ${kw_dll} not found; the zip will lack it")
    endif()
  endforeach()
endif()

set(CPACK_PACKAGE_NAME MaskSchedule)
set(CPACK_PACKAGE_VENDOR "The MaskSchedule developers")
set(CPACK_PACKAGE_CONTACT "MaskSchedule developers <maskschedule@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Weekly schedule of hidden zones (privacy masks) for camera units")
set(CPACK_RESOURCE_FILE_LICENSE ${kw_copyright})
set(CPACK_COMPONENTS_ALL runtime development tools)


set(CPACK_COMPONENT_RUNTIME_DISPLAY_NAME "MaskSchedule library")
set(CPACK_COMPONENT_DEVELOPMENT_DISPLAY_NAME "MaskSchedule development files")
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
set(CPACK_COMPONENT_TOOLS_DISPLAY_NAME "MaskSchedule tools")
set(CPACK_COMPONENT_TOOLS_DEPENDS runtime)

if(WIN32)
  # One zip: MaskSchedule-<version>-win64.zip / -win32.zip (-msvc for
  # Microsoft's C++ ABI), everything under
  # one top folder (bin/, lib/, include/, lib/cmake/MaskSchedule, share/doc).
  set(CPACK_GENERATOR ZIP)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  if(KW_MSVC_ABI)
    # A name of its own: the two zips are for different hosts (MinGW's C++
    # ABI or Microsoft's) and must not be taken for one another.
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
      set(CPACK_SYSTEM_NAME win64-msvc)
    else()
      set(CPACK_SYSTEM_NAME win32-msvc)
    endif()
  endif()
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
  # Installed programs and libraries without their debugging sections.
  set(CPACK_STRIP_FILES ON)
  # Depends from the files' needs (dpkg-shlibdeps), plus, for the
  # development files and the tools, the library of exactly this version.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
  # The tools need libMaskSchedule.so.N, which is in no installed package
  # yet: dpkg-shlibdeps finds it in the build folder and leaves it to the
  # component dependency above.
  # The same for the library's private window layer, which the library and
  # the tools need (the library's own package carries it).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}
    ${PROJECT_BINARY_DIR}/maskschedule)
  if(CMAKE_LIBRARY_OUTPUT_DIRECTORY)
    list(APPEND CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
  endif()
  # The library package says which package provides libMaskSchedule.so.N
  # (DEBIAN/shlibs) and runs ldconfig on install and removal.
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")

  set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${kw_debian_name_runtime})
  # What the window layer reads at run time beside the libraries it links
  # (which dpkg-shlibdeps finds): Wine's fonts, the dialogs' text.
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "fonts-wine")
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
  set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "Weekly schedule of hidden zones (privacy masks) for camera units
Keeps a weekly schedule of privacy masks for the camera units of a host
program and tells the host when to switch them; reads and writes the
binary schedule file, logs through an INI-configured logger, and offers
two dialogs that edit the schedule. This package has the shared library
and the private window layer its dialogs run on.")

  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${kw_debian_name_development})
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
  set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "MaskSchedule library: development files
Headers, the CMake package (find_package(MaskSchedule), target
MaskSchedule::MaskSchedule) and the pkg-config file (MaskSchedule) for
building hosts against the MaskSchedule library.")

  set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME ${kw_debian_name_tools})
  set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
  set(CPACK_COMPONENT_TOOLS_DESCRIPTION
    "MaskSchedule command-line tools
maskschedule inspects, converts, checks, simulates and edits schedule
files and exchanges them with calendars (iCalendar); maskschedule-demo
runs a sample schedule through a simulated week.")
endif()

include(CPack)
