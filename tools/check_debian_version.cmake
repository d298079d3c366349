# The version at the top of debian/changelog must be the program's (project(VERSION) in
# CMakeLists.txt), less any epoch and Debian revision, so that the package and
# `korvald --version` agree. Run as a test:
#   cmake -DVERSION=1.1.0 -DCHANGELOG=debian/changelog -P tools/check_debian_version.cmake
file(STRINGS "${CHANGELOG}" top LIMIT_COUNT 1)
if(NOT top MATCHES "^korvald \\(([^)]+)\\) ")
  message(FATAL_ERROR "${CHANGELOG} does not begin with a \"korvald (version) ...\" line")
endif()
set(package_version "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^[0-9]+:" "" upstream "${package_version}")
string(REGEX REPLACE "-[^-]*$" "" upstream "${upstream}")
if(NOT upstream STREQUAL VERSION)
  message(FATAL_ERROR "${CHANGELOG} is at ${package_version}, the program at ${VERSION} "
                      "(CMakeLists.txt's project(VERSION)): bump both")
endif()
message(STATUS "debian/changelog and the program are both at ${VERSION}")
