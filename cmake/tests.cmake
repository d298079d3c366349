# The tests, the tools that draw pictures for them, and the layers' check; included from the
# top CMakeLists.txt once every library and the program are defined.

# What tests in several folders share (the observing console, the expected screens, the keys,
# the shell helpers, the window's picture, the fake host), for the tests and for the tools and
# benchmarks that drive the game the same way (so it is there without the tests too).
# Header-only; window_picture.h needs korvald_png as well. The fake host needs the machine
# alone: korvald_test_host has it for the machine's tests, which see no game.
add_library(korvald_test_host INTERFACE)
target_include_directories(korvald_test_host INTERFACE tests/support)
# Where the real program keeps the games the tests and benchmarks play (shell.h).
target_compile_definitions(korvald_test_host INTERFACE
                           KORVALD_TEST_DATA_HOME="${CMAKE_CURRENT_BINARY_DIR}/test-data-home")
target_link_libraries(korvald_test_host INTERFACE korvald_machine)
add_library(korvald_test_support INTERFACE)
target_include_directories(korvald_test_support INTERFACE tests/support)
target_link_libraries(korvald_test_support INTERFACE korvald_game korvald_test_host)

if(BUILD_TESTING)
  find_package(GTest)
  if(NOT GTest_FOUND)
    message(WARNING "GoogleTest (Debian's libgtest-dev) was not found: only the game is built, "
                    "no tests. Install it, or configure with -DBUILD_TESTING=OFF to say so.")
    set(BUILD_TESTING OFF)
  endif()
endif()
if(NOT BUILD_TESTING)
  return()
endif()

enable_testing()
include(GoogleTest)

# PNG pictures of the VGA raster, for the tests of the window and the page.
if(KORVALD_HAVE_VGA_FONT AND TARGET korvald_png)
  add_executable(korvald_raster tools/raster.cpp)
  target_link_libraries(korvald_raster PRIVATE korvald_game korvald_vga_font korvald_png)
  # Draws the README's pictures from the game's real screens: korvald_screens docs
  add_executable(korvald_screens tools/screens.cpp)
  target_link_libraries(korvald_screens PRIVATE korvald_game korvald_vga_font korvald_png
                                                korvald_test_support)
endif()

# One test executable per library, from its own folder of tests/ and its subfolders: a new
# folder joins no executable until it is listed here.
#   korvald_tests(name folder [EXCLUDE regex] LIBRARIES ... [PROPERTIES ...])
function(korvald_tests name folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "EXCLUDE" "LIBRARIES;PROPERTIES")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(arg_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${arg_EXCLUDE}")
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest GTest::gtest_main)
  if(arg_PROPERTIES)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${arg_PROPERTIES})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# The raster's tests draw with the real VGA font.
if(KORVALD_HAVE_VGA_FONT)
  korvald_tests(korvald_machine_tests machine
                LIBRARIES korvald_machine korvald_vga_font korvald_test_host)
else()
  korvald_tests(korvald_machine_tests machine EXCLUDE "/vga_raster_test\\.cpp$"
                LIBRARIES korvald_machine korvald_test_host)
endif()
korvald_tests(korvald_recording_tests recording LIBRARIES korvald_recording)
korvald_tests(korvald_game_tests game LIBRARIES korvald_game korvald_test_support)
korvald_tests(korvald_terminal_tests platform/terminal LIBRARIES korvald_terminal)
korvald_tests(korvald_program_tests program LIBRARIES korvald_program korvald_test_support)
# The page packs a link's recording with the browser's deflate, which is zlib's: the link
# test measures with zlib itself (Debian's zlib1g-dev, which libpng-dev brings).
find_package(ZLIB REQUIRED)
target_link_libraries(korvald_program_tests PRIVATE ZLIB::ZLIB)
# The exit statuses' test reads the help's, the manual page's and the README's lists.
target_compile_definitions(korvald_program_tests PRIVATE
                           KORVALD_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")

# The soak test counts every allocation with its own operator new, so it runs alone.
korvald_tests(korvald_soak_test soak LIBRARIES korvald_session korvald_test_support)

# The real program in tmux and on the command line; labelled, so that `ctest -LE e2e`
# leaves them out.
korvald_tests(korvald_e2e_tests e2e/terminal LIBRARIES korvald_test_support PROPERTIES LABELS e2e)
target_compile_definitions(korvald_e2e_tests PRIVATE KORVALD_BINARY="$<TARGET_FILE:korvald>"
                                                     KORVALD_VERSION="${PROJECT_VERSION}"
                                                     KORVALD_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
add_dependencies(korvald_e2e_tests korvald)
if(TARGET korvald-window)
  target_compile_definitions(korvald_e2e_tests PRIVATE KORVALD_HAVE_WINDOW)
endif()

# The window's tests: its parts, and the host on SDL's offscreen video and disk audio; then
# the real program in a window under Xvfb (label "window").
if(TARGET korvald_window AND TARGET korvald_png)
  korvald_tests(korvald_window_tests platform/window
                LIBRARIES korvald_program korvald_window korvald_png korvald_test_support)
  target_compile_definitions(korvald_window_tests PRIVATE
                             KORVALD_RASTER="$<TARGET_FILE:korvald_raster>")
  add_dependencies(korvald_window_tests korvald_raster)

  set(window_e2e_properties LABELS window)
  if(KORVALD_SANITIZE)
    # The list of suppressions used stays off standard error, which a test reads.
    list(APPEND window_e2e_properties ENVIRONMENT
         "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/window/lsan_suppressions.txt:print_suppressions=0")
  endif()
  korvald_tests(korvald_window_e2e_tests e2e/window LIBRARIES korvald_png korvald_test_support
                PROPERTIES ${window_e2e_properties})
  target_compile_definitions(korvald_window_e2e_tests PRIVATE
                             KORVALD_BINARY="$<TARGET_FILE:korvald>"
                             KORVALD_RASTER="$<TARGET_FILE:korvald_raster>"
                             KORVALD_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  if(KORVALD_WINDOW_ICON)
    target_compile_definitions(korvald_window_e2e_tests PRIVATE
                               KORVALD_WINDOW_ICON="${KORVALD_WINDOW_ICON}")
  endif()
  add_dependencies(korvald_window_e2e_tests korvald korvald-window korvald_raster)
  if(X11_FOUND)
    # A window asked to close as a window manager asks it.
    target_link_libraries(korvald_window_e2e_tests PRIVATE X11::X11)
    target_compile_definitions(korvald_window_e2e_tests PRIVATE KORVALD_E2E_X11)
  endif()
endif()

# The layers' rule, read off the sources; and the check itself, seen to refuse one wrong
# include at a time in a copy of them, naming the file.
set(check_layers ${CMAKE_CURRENT_SOURCE_DIR}/tools/check_layers)
add_test(NAME Layers.IncludeOnlyWhatTheirLayerMay
         COMMAND ${check_layers} ${CMAKE_CURRENT_SOURCE_DIR}/src)
function(korvald_layers_refuse name file line)
  add_test(NAME Layers.Refuse${name}
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/tools/plant_include ${check_layers}
                   ${CMAKE_CURRENT_SOURCE_DIR}/src ${file} ${line})
endfunction()
korvald_layers_refuse(TheGameIncludingAPlatform game/play/laser.cpp
                      "#include \"platform/terminal/terminal_host.h\"")
korvald_layers_refuse(TheGameIncludingTheProgram game/game.h "#include \"program/session.h\"")
korvald_layers_refuse(TheGameIncludingTheRecordings game/play/player.cpp
                      "#include \"recording/recording.h\"")
korvald_layers_refuse(TheMachineIncludingTheRecordings machine/playback.h
                      "#include \"recording/recording.h\"")
korvald_layers_refuse(TheRecordingsIncludingTheSession recording/recording.cpp
                      "#include \"program/session.h\"")
korvald_layers_refuse(TheRecordingsIncludingTheGame recording/recording.h "#include \"game/game.h\"")
korvald_layers_refuse(TheRecordingsIncludingPosix recording/reading.cpp "#include <unistd.h>")
korvald_layers_refuse(TheSessionIncludingTheCommandLine program/session.cpp
                      "#include \"program/command_line.h\"")
korvald_layers_refuse(TheSessionIncludingAHost program/session.h
                      "#include \"platform/terminal/open_terminal.h\"")
korvald_layers_refuse(TheSessionIncludingPosix program/session.cpp "#include <fcntl.h>")
korvald_layers_refuse(TheProgramIncludingSdl program/window_main.cpp "#include <SDL.h>")
korvald_layers_refuse(TheMachineIncludingPosix machine/screen.h "#include <unistd.h>")
korvald_layers_refuse(TheMachineIncludingTheGame machine/screen.cpp "#include \"game/game.h\"")
korvald_layers_refuse(TheTerminalIncludingTheWindow platform/terminal/renderer.cpp
                      "#include \"platform/window/scaler.h\"")
korvald_layers_refuse(TheTerminalIncludingSdl platform/terminal/terminal_host.cpp
                      "#  include <SDL.h>")
korvald_layers_refuse(TheWindowIncludingTheGame platform/window/scaler.cpp
                      "#include \"game/game.h\"")
korvald_layers_refuse(TheWebIncludingTheTerminal platform/web/page.cpp
                      "#include \"platform/terminal/key_decoder.h\"")
korvald_layers_refuse(TheWebClimbingOutOfItsFolder platform/web/web_host.h
                      "#include \"platform/web/../terminal/renderer.h\"")
korvald_layers_refuse(TheWebIncludingPosix platform/web/web_host.cpp "#include <sys/time.h>")
korvald_layers_refuse(AFolderOfNoLayer sound/beeper.h "#include <vector>")

# The install, staged in the build folder as a package would stage it, and what it puts on a
# desktop: the menu's launcher and the icons.
set(korvald_stage ${CMAKE_CURRENT_BINARY_DIR}/staged)
add_test(NAME Install.Stage
         COMMAND sh -c "rm -rf \"$1\" && DESTDIR=\"$1\" \"$2\" --install \"$3\" --prefix /usr >/dev/null"
                 sh ${korvald_stage} ${CMAKE_COMMAND} ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(Install.Stage PROPERTIES FIXTURES_SETUP staged)
if(TARGET korvald_window)
  set(korvald_have_window 1)
else()
  set(korvald_have_window 0)
endif()
add_test(NAME Install.DesktopEntry
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/check_desktop_entry ${korvald_stage}
                 ${korvald_have_window})
set_tests_properties(Install.DesktopEntry PROPERTIES FIXTURES_REQUIRED staged)
if(KORVALD_RSVG_CONVERT AND TARGET korvald_png)
  korvald_tests(korvald_install_tests install LIBRARIES korvald_png
                PROPERTIES FIXTURES_REQUIRED staged)
  target_compile_definitions(korvald_install_tests PRIVATE KORVALD_STAGE="${korvald_stage}")
endif()

# The recording format's document kept true: a reader written from it alone (in Python, so
# that it shares no code with the program) reads every golden recording and an interrupted
# one of many blocks, and checks the goldens' endings against --verify.
find_program(KORVALD_PYTHON3 python3)
if(KORVALD_PYTHON3)
  file(GLOB golden_recordings CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/recordings/*.kvr)
  add_test(NAME RecordingFormat.TheDocumentsReaderReadsEveryRecording
           COMMAND ${KORVALD_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/tests/recording/read_recording.py
                   $<TARGET_FILE:korvald> ${golden_recordings} --interrupted
                   ${CMAKE_CURRENT_SOURCE_DIR}/tests/recordings/interrupted.kvr.part)
else()
  message(WARNING "python3 was not found: the test of the recording format's document by a "
                  "reader written from it is left out.")
endif()

# The Debian package's version (debian/changelog) is the program's; and the check, seen to
# refuse a program of another version.
set(check_debian_version -DCHANGELOG=${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog
    -P ${CMAKE_CURRENT_SOURCE_DIR}/tools/check_debian_version.cmake)
add_test(NAME Package.ChangelogIsAtTheProgramsVersion
         COMMAND ${CMAKE_COMMAND} -DVERSION=${PROJECT_VERSION} ${check_debian_version})
add_test(NAME Package.ChangelogCheckRefusesAnotherVersion
         COMMAND ${CMAKE_COMMAND} -DVERSION=0.0.0 ${check_debian_version})
set_tests_properties(Package.ChangelogCheckRefusesAnotherVersion PROPERTIES
                     PASS_REGULAR_EXPRESSION "the[ \n]+program[ \n]+at[ \n]+0\\.0\\.0[ \n]")
