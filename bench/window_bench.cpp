// The window: the raster's time for a whole screen and for a typical frame of play, and the
// CPU use of the real program in its window on an Xvfb display (all its threads, as a share
// of one core) idle at the menu and in play with no keys, each over 10 s, the median of
// three runs, each beside a run of the floor (window_floor: the least a program does to
// redraw a few cells in such a window 28 times a second), and the ratio of play to the floor.
// With KORVALD_BENCH_NO_WINDOW set, or without xvfb-run and xdotool, it skips the runs in the
// window (about 2 minutes).
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "machine/cp437.h"
#include "machine/vga_font.h"
#include "machine/vga_raster.h"
#include "median.h"
#include "shell.h"
#include "xvfb_display.h"

namespace korvald {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------------------------------
// The raster.

// A screen full of text in many colours: every cell drawn.
Screen busyScreen() {
  Screen screen;
  for (int row = 1; row <= Screen::kRows; ++row) {
    screen.setColor(row % 16, row % 8);
    screen.locate(row, 1);
    std::string line;
    for (int column = 0; column < Screen::kColumns; ++column) {
      line += static_cast<char>(0x20 + (row * 7 + column) % 0xD0);
    }
    screen.print(line, false);
  }
  return screen;
}

void RasterWholeScreen(benchmark::State& state) {
  const Screen screen = busyScreen();
  for (auto _ : state) benchmark::DoNotOptimize(rasterize(screen, true, kVgaRomFont));
}
BENCHMARK(RasterWholeScreen)->Unit(benchmark::kMicrosecond);

// The playfield with the enemy one column on (its four rows of 19 cells) and the status
// line rewritten: what changes from one frame of play to the next.
void PictureUpdatePlayFrame(benchmark::State& state) {
  static const char* const kEnemy[] = {"             ▄██▄▄ ", "          ▄▄████▄▄ ",
                                       "    ▄▄▄███████▀▀   ", " ▀▀▀▀▀▀▀▀▀▀▀▀      "};
  Screen screen;
  screen.setColor(11, 0);
  screen.clear();
  VgaPicture picture(kVgaRomFont);
  picture.update(screen, true);
  int column = 3;
  int points = 0;
  for (auto _ : state) {
    column = column >= 55 ? 3 : column + 1;
    screen.setColor(10, 0);
    for (int row = 0; row < 4; ++row) {
      screen.locate(5 + row, column);
      screen.print(cp437::fromUtf8(kEnemy[row]), false);
    }
    screen.setColor(14, 0);
    screen.locate(22, 30);
    screen.print("Points: " + std::to_string(points += 10), false);
    benchmark::DoNotOptimize(picture.update(screen, true));
  }
}
BENCHMARK(PictureUpdatePlayFrame)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------
// The real window under Xvfb.

using test_support::firstLine;

bool waitFor(const fs::path& path, int seconds) {
  return test_support::poll(std::chrono::seconds(seconds), [&] { return fs::exists(path); });
}

// CPU time of every thread of a process so far, in seconds, from the scheduler's figures.
std::optional<double> cpuSecondsOf(const std::string& pid) {
  const std::string tasks = "/proc/" + pid + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (!dir) return std::nullopt;
  long long total = 0;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
    long long nanoseconds = 0;
    if (in >> nanoseconds) total += nanoseconds;
  }
  closedir(dir);
  return static_cast<double>(total) * 1e-9;
}

struct WindowRun {
  double idle = -1;  // percent of one core
  double play = -1;
};

// Starts `program` (as the shell's $0, so no path is inside its quotes) with `arguments` on
// the display, in its scratch directory; its process id.
std::string start(const test_support::XvfbDisplay& display, const char* program,
                  const std::string& arguments) {
  test_support::launch(display.cd() + display.env() + "sh -c '\"$0\" " + arguments +
                       " < /dev/null > /dev/null 2>&1 & echo $! > pid.tmp; mv pid.tmp pid' " +
                       test_support::quoted(program));
  waitFor(display.path("pid"), 10);
  const std::string pid = firstLine(display.path("pid"));
  fs::remove(display.path("pid"));
  return pid;
}

// The CPU use of `pid` over the next `seconds`, in percent of one core.
double cpuOver(const std::string& pid, double seconds) {
  const auto before = cpuSecondsOf(pid);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const auto after = cpuSecondsOf(pid);
  return before && after ? 100 * (*after - *before) / seconds : -1.0;
}

constexpr double kSeconds = 10;

// One run of the game: its window, the menu for 10 s, a game for 10 s.
void runGame(WindowRun& run) {
  const test_support::XvfbDisplay display("korvald-window-bench");
  if (!display.ready()) return;
  const std::string pid = start(display, KORVALD_BINARY, "--window");
  const std::string window =
      "$(timeout 20 xdotool search --sync --onlyvisible --name \"^Korvald$\" | head -n 1)";
  auto keys = [&](const std::string& which) {
    test_support::launch(display.env() + "sh -c 'w=" + window +
                         "; xdotool windowfocus --sync $w; xdotool key " + which +
                         "' > /dev/null 2>&1");
  };
  keys("c");
  std::this_thread::sleep_for(std::chrono::seconds(4));  // the title runs its course
  keys("space");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  run.idle = cpuOver(pid, kSeconds);
  keys("1");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  run.play = cpuOver(pid, kSeconds);
  keys("ctrl+c");
}

// One run of the floor for 10 s, redrawing `rate` times a second: 28 as the game changes
// its screen in play, 70 as its pace wakes (at every frame of the VGA card).
double runFloor(const char* rate) {
  const test_support::XvfbDisplay display("korvald-window-bench");
  if (!display.ready()) return -1;
  const std::string pid = start(display, KORVALD_FLOOR, rate);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const double used = cpuOver(pid, kSeconds);
  if (!pid.empty()) test_support::launch("kill " + pid);
  return used;
}

using test_support::median;

void reportWindow() {
  if (std::getenv("KORVALD_BENCH_NO_WINDOW")) return;
  if (std::system("command -v xvfb-run > /dev/null && command -v xdotool > /dev/null") != 0) {
    std::printf("The window's CPU use: skipped (needs xvfb-run and xdotool)\n");
    return;
  }
  // The game and the floor take turns, so that both see the same machine.
  std::vector<double> idle, play, floor, floor70;
  for (int i = 0; i < 3; ++i) {
    WindowRun run;
    runGame(run);
    idle.push_back(run.idle);
    play.push_back(run.play);
    floor.push_back(runFloor("28"));
    floor70.push_back(runFloor("70"));
  }
  std::printf(
      "The window on Xvfb, CPU of all its threads in %% of one core, median of 3 runs of 10 s\n");
  std::printf("  idle at the menu: %6.3f%%  (goal at most 0.2%%; runs %.3f %.3f %.3f)\n",
              median(idle), idle[0], idle[1], idle[2]);
  std::printf("  in play, no keys: %6.3f%%  (goal at most 1%%; runs %.3f %.3f %.3f)\n",
              median(play), play[0], play[1], play[2]);
  std::printf("  floor (window_floor 28): %6.3f%%  (runs %.3f %.3f %.3f)\n", median(floor),
              floor[0], floor[1], floor[2]);
  std::printf("  floor (window_floor 70): %6.3f%%  (runs %.3f %.3f %.3f)\n", median(floor70),
              floor70[0], floor70[1], floor70[2]);
  std::printf(
      "  play over floor 28: %.2fx  (goal at most 1.5x); over floor 70: %.2fx  (goal at "
      "most 1.3x)\n",
      median(play) / median(floor), median(play) / median(floor70));
}

}  // namespace
}  // namespace korvald

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  korvald::reportWindow();
  return 0;
}
