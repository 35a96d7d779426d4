# Installation and packaging: the manual page in section 6 beside the executable, a Debian
# package by CPack, and a test that installs into a scratch prefix and looks at what arrived.
#
# The same file, run as a script (cmake -DBUILD_DIR=... -DSTAGE=... -P packaging.cmake), is that
# test: it installs the build into STAGE and checks the files.

if(CMAKE_SCRIPT_MODE_FILE)
  file(REMOVE_RECURSE "${STAGE}")
  execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${STAGE}"
                  RESULT_VARIABLE installed OUTPUT_QUIET)
  if(NOT installed EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${installed}")
  endif()
  foreach(path "${BINDIR}/torvel" "${MANDIR}/man6/torvel.6.gz" "${DOCDIR}/copyright")
    if(NOT EXISTS "${STAGE}/${path}")
      message(FATAL_ERROR "not installed: ${path}")
    endif()
  endforeach()
  # The installed program must be the one it says it is, and start without the build tree.
  execute_process(COMMAND "${STAGE}/${BINDIR}/torvel" --version
                  OUTPUT_VARIABLE version_text RESULT_VARIABLE version_status)
  if(NOT version_status EQUAL 0 OR NOT version_text MATCHES "^torvel ${VERSION}\n$")
    message(FATAL_ERROR "torvel --version said \"${version_text}\" (status ${version_status})")
  endif()
  file(READ "${STAGE}/${MANDIR}/man6/torvel.6.gz" gzip_magic LIMIT 2 HEX)
  if(NOT gzip_magic STREQUAL "1f8b")
    message(FATAL_ERROR "the manual page is not gzip-compressed")
  endif()
  # The installed page renders without a single warning from the formatter.
  if(MAN)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 LC_ALL=C.UTF-8
                            "${MAN}" --warnings -l "${STAGE}/${MANDIR}/man6/torvel.6.gz"
                    OUTPUT_VARIABLE page ERROR_VARIABLE warnings RESULT_VARIABLE rendered)
    if(NOT rendered EQUAL 0 OR NOT warnings STREQUAL "" OR NOT page MATCHES "AFSLUITSTATUS")
      message(FATAL_ERROR "man --warnings on the page (status ${rendered}):\n${warnings}")
    endif()
  endif()
  file(REMOVE_RECURSE "${STAGE}")
  return()
endif()

# Manual pages are installed compressed, as man and the Debian tools expect them. The version
# in the page's header is the project's, written in at configure time.
find_program(GZIP gzip REQUIRED)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/torvel.6)
file(READ ${PROJECT_SOURCE_DIR}/man/torvel.6 torvel_manpage_text)
string(REGEX REPLACE "\"torvel [0-9.]+\"" "\"torvel ${PROJECT_VERSION}\"" torvel_manpage_text
                     "${torvel_manpage_text}")
file(WRITE ${CMAKE_BINARY_DIR}/man/torvel.6 "${torvel_manpage_text}")
set(torvel_manpage ${CMAKE_BINARY_DIR}/man/torvel.6.gz)
add_custom_command(
  OUTPUT ${torvel_manpage}
  COMMAND ${GZIP} -9 -n -f -k ${CMAKE_BINARY_DIR}/man/torvel.6
  DEPENDS ${CMAKE_BINARY_DIR}/man/torvel.6
  COMMENT "Compressing the manual page")
add_custom_target(torvel_manpage ALL DEPENDS ${torvel_manpage})
install(FILES ${torvel_manpage} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# Who wrote what and on which terms, where Debian looks for it: usr/share/doc/torvel/copyright.
install(FILES ${PROJECT_SOURCE_DIR}/cmake/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(TORVEL_BUILD_TESTS)
  find_program(MAN man)
  add_test(NAME install.files
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
                   -DSTAGE=${CMAKE_BINARY_DIR}/install-test -DBINDIR=${CMAKE_INSTALL_BINDIR}
                   -DMANDIR=${CMAKE_INSTALL_MANDIR}
                   -DDOCDIR=${CMAKE_INSTALL_DOCDIR} -DVERSION=${PROJECT_VERSION} -DMAN=${MAN}
                   -P ${CMAKE_CURRENT_LIST_FILE})
  set_tests_properties(install.files PROPERTIES LABELS install RESOURCE_LOCK install-test)
endif()

set(CPACK_PACKAGE_NAME torvel)
set(CPACK_PACKAGE_VENDOR "Torvel")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Dutch card game for one player against the computer")
set(CPACK_PACKAGE_DESCRIPTION
    "Torvel is a shedding card game on an 80x25 text screen in the terminal: lay a card of\n\
the same suit or rank on the open card, mind the jacks, twos, sevens, eights and jokers,\n\
and be the first to lay down all eight cards. All texts are in Dutch.")
# No homepage and no mail address are made up. A Debian package must name a maintainer: whoever
# builds it says who by TORVEL_PACKAGE_MAINTAINER or, as the Debian tools expect, by DEBFULLNAME
# and DEBEMAIL; otherwise the field names the authors, without an address.
set(torvel_default_maintainer "the Torvel developers")
if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
  set(torvel_default_maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
endif()
set(TORVEL_PACKAGE_MAINTAINER "${torvel_default_maintainer}"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TORVEL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY torvel)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the program links against become the package's dependencies; without
# dpkg-shlibdeps they are declared by hand. The C++ runtime is linked in (src/shell), so only a
# sanitizer build needs libstdc++ and libgcc at run time.
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
elseif(TORVEL_SANITIZE)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libncursesw6, libtinfo6")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libncursesw6, libtinfo6")
endif()
# ALSA's library and SDL2 are loaded at run time, so no link dependency names them: the sound is
# a recommendation.
if(TORVEL_AUDIO AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libasound2")
endif()
if(TORVEL_AUDIO AND TORVEL_SDL2_INCLUDE_DIR)
  list(APPEND CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsdl2-2.0-0")
  list(JOIN CPACK_DEBIAN_PACKAGE_RECOMMENDS ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS)
endif()
include(CPack)
