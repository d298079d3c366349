#pragma once
// What the end-to-end tests share to drive the real program from a shell.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace korvald::test_support {

// The real program keeps every game it plays in the user's data folder: every program that
// includes this (the end-to-end tests, the benchmarks) sets XDG_DATA_HOME to a folder of the
// build's own before its first test, so that no game reaches the real ~/.local/share. A
// test that looks at the kept games sets a folder of its own for its program.
#ifndef KORVALD_TEST_DATA_HOME
#error "the build defines KORVALD_TEST_DATA_HOME: a folder for the games the tests play"
#endif
inline const bool kTestDataHomeSet = ::setenv("XDG_DATA_HOME", KORVALD_TEST_DATA_HOME, 1) == 0;

// Runs `command` in the shell and returns what it wrote on standard output (empty when
// the shell could not be started).
inline std::string run(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
    ::pclose(pipe);
  }
  return output;
}

// `text` as one word for the shell, whatever it holds.
inline std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs `command` in the shell; true when it succeeded (a command ending in "&" succeeds
// once it is started).
inline bool launch(const std::string& command) {
  return std::system(command.c_str()) == 0;
}

// The first line of a file ("" when there is none).
inline std::string firstLine(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// Looks at `check` every 50 ms until it holds or `timeout` has passed; whether it held.
template <typename Check>
bool poll(std::chrono::milliseconds timeout, Check check) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (check()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return check();
}

}  // namespace korvald::test_support
