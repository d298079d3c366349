// `korvald --games` on 30 kept games (the golden recordings, over and over, under the
// program's own names): the time from start to the table, each game read and verified.
// The goal is under 50 ms; the median of 20 runs is printed.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "shell.h"

int main() {
  namespace fs = std::filesystem;
  using korvald::test_support::quoted;
  using korvald::test_support::run;
  const fs::path data =
      fs::temp_directory_path() / ("korvald-games-bench-" + std::to_string(::getpid()));
  const fs::path games = data / "korvald" / "games";
  fs::create_directories(games);
  const char* goldens[] = {"long-game.kvr", "lost-to-bombs.kvr", "minute-of-play.kvr",
                           "monochrome-menu-pause.kvr", "quit-question.kvr"};
  for (int i = 0; i < 30; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "2026-01-01T00-00-%02d.000-1-1.kvr", i);
    fs::copy_file(fs::path(KORVALD_SOURCE_DIR) / "tests/recordings" / goldens[i % 5], games / name);
  }
  const std::string command =
      "XDG_DATA_HOME=" + quoted(data.string()) + " " + quoted(KORVALD_BINARY) + " --games";
  std::vector<double> milliseconds;
  std::string table;
  for (int i = 0; i < 20; ++i) {
    const auto start = std::chrono::steady_clock::now();
    table = run(command);
    milliseconds.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(milliseconds.begin(), milliseconds.end());
  const auto lines = std::count(table.begin(), table.end(), '\n');
  const auto verified = [&] {
    long count = 0;
    for (std::size_t at = table.find("verifies"); at != std::string::npos;
         at = table.find("verifies", at + 1)) {
      ++count;
    }
    return count;
  }();
  std::printf(
      "korvald --games on 30 kept games: median %.1f ms, fastest %.1f ms (goal: under 50 ms); "
      "%ld lines, %ld verify\n",
      milliseconds[milliseconds.size() / 2], milliseconds.front(), static_cast<long>(lines),
      verified);
  fs::remove_all(data);
  return 0;
}
