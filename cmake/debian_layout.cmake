# Run by CPack on the staged files before it builds a package. For the Debian package it
# puts them where Debian keeps a game's files: the program in /usr/games, the licence as
# the package's copyright file, the manual page and the changelog compressed with gzip -9n
# (no name, no time stamp, so the package is the same whenever it is built).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${usr}/@CMAKE_INSTALL_DOCDIR@")

file(MAKE_DIRECTORY "${usr}/games")
file(RENAME "${usr}/@CMAKE_INSTALL_BINDIR@/korvald" "${usr}/games/korvald")
# korvald finds the window program by a path from its own folder fixed at build time, made
# for the install's folder of programs: it must hold from /usr/games as well.
if(EXISTS "${usr}/@KORVALD_WINDOW_FOLDER@/korvald-window" AND
   NOT EXISTS "${usr}/games/@KORVALD_WINDOW_PROGRAM@")
  message(FATAL_ERROR "korvald in /usr/games would not find its window program at "
                      "/usr/games/@KORVALD_WINDOW_PROGRAM@")
endif()
file(GLOB left "${usr}/@CMAKE_INSTALL_BINDIR@/*")
if(NOT left)
  file(REMOVE_RECURSE "${usr}/@CMAKE_INSTALL_BINDIR@")
endif()

file(REMOVE "${doc}/LICENSE")
file(COPY_FILE "@KORVALD_DEBIAN_COPYRIGHT@" "${doc}/copyright")

# A native package's changelog is read as a Debian changelog, so each "## version (date)"
# of CHANGELOG.md becomes an entry, its paragraphs and "- " items the entry's items.
file(STRINGS "${doc}/CHANGELOG.md" lines)
file(REMOVE "${doc}/CHANGELOG.md")
set(changelog "")
set(signature "")
foreach(line IN LISTS lines)
  if(line MATCHES "^## ([^ ]+) \\(([0-9-]+)\\)$")
    string(APPEND changelog "${signature}")
    execute_process(COMMAND date -u -R -d "${CMAKE_MATCH_2} 12:00" OUTPUT_VARIABLE date
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(APPEND changelog "korvald (${CMAKE_MATCH_1}) unstable; urgency=medium\n\n")
    set(signature "\n -- @KORVALD_PACKAGE_MAINTAINER@  ${date}\n\n")
  elseif(signature STREQUAL "" OR line STREQUAL "" OR line MATCHES "^#")
  elseif(line MATCHES "^- (.*)$")
    string(APPEND changelog "  * ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^ +(.*)$")
    string(APPEND changelog "    ${CMAKE_MATCH_1}\n")
  else()
    string(APPEND changelog "  * ${line}\n")
  endif()
endforeach()
string(APPEND changelog "${signature}")
string(REGEX REPLACE "\n+$" "\n" changelog "${changelog}")
file(WRITE "${doc}/changelog" "${changelog}")
foreach(file "${usr}/@CMAKE_INSTALL_MANDIR@/man6/korvald.6" "${doc}/changelog")
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip -9n ${file} failed")
  endif()
endforeach()
