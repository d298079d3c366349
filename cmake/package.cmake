# The Debian package, made by `cpack -G DEB` in the build folder; included from the top
# CMakeLists.txt after the install rules. Debian's own layout (the program in
# /usr/games, the copyright file, compressed pages) is made on the staged files.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" copyright "${licence}")
set(KORVALD_COPYRIGHT "${CMAKE_MATCH_1}")
if(NOT KORVALD_COPYRIGHT)
  message(FATAL_ERROR "LICENSE has no \"Copyright (c) year holder\" line")
endif()
string(REGEX REPLACE "^.*Copyright[^\n]*\n\n" "" licence "${licence}")
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " KORVALD_LICENSE_TEXT " ${licence}")
file(READ ${PROJECT_SOURCE_DIR}/data/copyright.in copyright)
string(CONFIGURE "${copyright}" copyright @ONLY)
# The window embeds the VGA font's glyphs, which come under the font's own licence:
# console-data's font under the GPL, version 2 (LICENSE.font says more).
if(TARGET korvald_window)
  if(KORVALD_VGA_FONT STREQUAL "/usr/share/consolefonts/default8x16.psf.gz")
    set(KORVALD_FONT_FILES usr/${KORVALD_WINDOW_FOLDER}/korvald-window)  # the window program
    file(READ ${PROJECT_SOURCE_DIR}/data/copyright-font.in font_copyright)
    string(CONFIGURE "${font_copyright}" font_copyright @ONLY)
    string(APPEND copyright "\n${font_copyright}")
  else()
    message(WARNING "The Debian package's copyright file names no licence for the font "
                    "${KORVALD_VGA_FONT} that the window embeds: add its stanza before "
                    "shipping the package.")
  endif()
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/data/copyright.in ${PROJECT_SOURCE_DIR}/data/copyright-font.in)
set(KORVALD_DEBIAN_COPYRIGHT ${PROJECT_BINARY_DIR}/copyright)
file(CONFIGURE OUTPUT ${KORVALD_DEBIAN_COPYRIGHT} CONTENT "${copyright}" @ONLY)

set(CPACK_PACKAGE_NAME korvald)
set(CPACK_PACKAGE_VENDOR "The Korvald developers")
set(KORVALD_PACKAGE_MAINTAINER "The Korvald developers <korvald@example.org>"
    CACHE STRING "Maintainer field of the Debian package: name <address>")
set(CPACK_PACKAGE_CONTACT "${KORVALD_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade shooter for an 80x25 text screen in a terminal")
# The lines as the package shows them, none longer than 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "\
Korvald is a single-player arcade shooter drawn in code page 437 glyphs in
sixteen colours on a text screen of 80 columns by 25 rows, played in a
terminal. Steer the ship with 4 and 6, fire the laser with the space bar at
the enemy crossing above, and score, level up and lose lives until you quit.
It runs at the pace of the period PC it was made for.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian_layout.cmake debian_layout.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/debian_layout.cmake)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
