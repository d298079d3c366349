#pragma once
// The window is a program of its own (korvald-window), so that the terminal's program loads
// no SDL and none of the libraries behind it. korvald hands over to it with exec: the same
// process, the same arguments, its exit status and signals the ones the caller sees.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korvald {

// The Debian package that installs the window program beside the terminal's.
inline constexpr std::string_view kWindowPackage = "korvald-window";

// Where the window program may be, first to last: fixed when the program was built,
// relative to the running executable's own file (its folder plus the path from the
// install's folder of programs to its own in libexec; then beside it, as in the build
// tree). Never found through PATH or the environment, which whoever starts us controls.
// Empty when the executable's file cannot be read.
std::vector<std::filesystem::path> windowProgramPlaces();

// Replaces this process with the window program, given `argv` as they are. Returns only
// when it cannot be started, with the reason as one line without the program's name: where
// it looked and the package to install when the program is in none of its places.
std::string startWindowProgram(char* const argv[]);

}  // namespace korvald
