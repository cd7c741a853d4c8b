if(WIN32)
  # A ZIP of the program and its README, for Windows.
  install(TARGETS obmenu RUNTIME DESTINATION .)
  install(FILES README.md DESTINATION .)
  set(CPACK_PACKAGE_NAME obmenu)
  set(CPACK_PACKAGE_VENDOR "Orvenbrook")
  set(CPACK_GENERATOR ZIP)
  set(CPACK_STRIP_FILES ON)
  include(CPack)
  return()
endif()

# Installation and the Debian package.
include(GNUInstallDirs)
install(TARGETS obmenu RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES doc/obmenu.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The copyright file and the changelog that Debian's policy asks of every
# package, in its doc folder.
install(FILES cmake/debian/copyright cmake/debian/changelog DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME obmenu)
set(CPACK_PACKAGE_VENDOR "Orvenbrook")
set(CPACK_PACKAGE_CONTACT "Orvenbrook developers <dev@orvenbrook.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "launch menu of the Orvenbrook application development system")
set(CPACK_PACKAGE_DESCRIPTION "A full-screen text menu that starts the tools of the Orvenbrook system
(obedit, compile, obcmdf, ob2dll, obdb) through the command interpreter,
drawn as on a PC text console in any ANSI or xterm compatible terminal.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
find_program(OBMENU_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(OBMENU_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6")
endif()
# Debian ships manual pages and changelogs compressed; a plain install keeps
# them as written.
find_program(OBMENU_GZIP gzip)
if(OBMENU_GZIP)
  set(compress_script ${CMAKE_BINARY_DIR}/CompressDocs.cmake)
  file(CONFIGURE OUTPUT ${compress_script} @ONLY CONTENT [[
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_DIRECTORY}/*.1" "${CPACK_TEMPORARY_DIRECTORY}/*/changelog")
list(FILTER pages INCLUDE REGEX "/(man/man1/[^/]+|doc/obmenu/changelog)$")
foreach(page IN LISTS pages)
  execute_process(COMMAND "@OBMENU_GZIP@" -9n "${page}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
]])
  set(CPACK_PRE_BUILD_SCRIPTS ${compress_script})
endif()
include(CPack)
