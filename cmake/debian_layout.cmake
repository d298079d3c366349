# Run by CPack on the staged files before it builds a package. For the Debian package it
# puts them where Debian keeps a game's files: the program in /usr/games, the licences as
# the package's copyright file, the manual page and the changelog compressed with gzip -9n
# (no name, no time stamp, so the package is the same whenever it is built), and the
# programs stripped as Debian strips them.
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

# CPack has stripped the programs of their symbols; Debian also drops the compiler's notes
# (.comment, .note), which say nothing a package's user needs.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${usr}/*")
foreach(file IN LISTS staged)
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46" AND NOT IS_SYMLINK "${file}")
    execute_process(COMMAND "@CMAKE_STRIP@" --remove-section=.comment --remove-section=.note
                            --strip-unneeded "${file}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "strip ${file} failed")
    endif()
  endif()
endforeach()

file(REMOVE "${doc}/LICENSE" "${doc}/LICENSE.font")
file(COPY_FILE "@KORVALD_DEBIAN_COPYRIGHT@" "${doc}/copyright")

# A native package's changelog is read as a Debian changelog, so each "## version (date)"
# of CHANGELOG.md becomes an entry, its paragraphs and "- " items the entry's items.
file(STRINGS "${doc}/CHANGELOG.md" lines)
file(REMOVE "${doc}/CHANGELOG.md")
set(changelog "")
set(signature "")
# Entries come newest first; each is signed at noon, less a minute for each newer one, so
# that two releases on one day still follow each other.
set(older 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^## ([^ ]+) \\(([0-9-]+)\\)$")
    string(APPEND changelog "${signature}")
    execute_process(COMMAND date -u -R -d "${CMAKE_MATCH_2} 12:00 UTC ${older} minute ago"
                    OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR older "${older} + 1")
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
