#include "program/window_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <system_error>

#ifndef KORVALD_WINDOW_PROGRAM
#error \
    "the build defines KORVALD_WINDOW_PROGRAM: the window program's path from the programs' folder"
#endif

namespace korvald {

std::vector<std::filesystem::path> windowProgramPlaces() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !self.is_absolute()) return {};
  const std::filesystem::path folder = self.parent_path();
  const std::filesystem::path installed = (folder / KORVALD_WINDOW_PROGRAM).lexically_normal();
  const std::filesystem::path beside =
      folder / std::filesystem::path(KORVALD_WINDOW_PROGRAM).filename();
  if (installed == beside) return {installed};
  return {installed, beside};
}

std::string startWindowProgram(char* const argv[]) {
  const std::vector<std::filesystem::path> places = windowProgramPlaces();
  if (places.empty()) return "cannot open a window: the program's own file is not known";
  int refused = 0;  // why a window program that is there did not start
  std::filesystem::path refusedAt;
  for (const std::filesystem::path& place : places) {
    ::execv(place.c_str(), argv);
    if (errno != ENOENT && refused == 0) {
      refused = errno;
      refusedAt = place;
    }
  }
  if (refused != 0) {
    return "cannot start the window program " + refusedAt.string() + ": " + std::strerror(refused);
  }
  // Every place looked at, so that whoever installed the program by hand sees where it
  // belongs; and the package that brings it, for whoever installed korvald's package alone.
  std::string looked;
  for (std::size_t i = 0; i < places.size(); ++i) {
    if (i > 0) looked += i + 1 == places.size() ? " nor " : ", ";
    looked += places[i].string();
  }
  return "cannot open a window: the window program is not installed (not at " + looked +
         "; install the " + std::string(kWindowPackage) + " package)";
}

}  // namespace korvald
