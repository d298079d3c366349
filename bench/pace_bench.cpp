// The game's pace on the emulated period machine, and how fast the game runs headless.
// The pace table is printed first, in emulated seconds; the benchmarks then measure real
// time.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <utility>

#include "game/game.h"
#include "machine/emulated_console.h"
#include "machine/memory_console.h"

namespace korvald {
namespace {

struct Stop {};

// The period machine with nothing outside: a fixed wall clock, scripted keys, and two
// places to stop the game: the key read after the scripted keys, or the first clock read
// (the respawn that ends an enemy pass). A fixed random number makes every bomb roll 0.
// It notes when each screen position was last located, to time the title's stages.
class PaceConsole final : public EmulatedConsole {
 public:
  std::deque<std::string> keys;
  bool stopWhenKeysRunOut = false;
  bool stopAtClock = false;
  bool bombAlways = false;
  std::map<std::pair<int, int>, double> lastLocated;

  std::string readKey() override {
    std::string key = EmulatedConsole::readKey();
    if (keys.empty()) {
      if (stopWhenKeysRunOut) throw Stop{};
      return key;
    }
    key = keys.front();
    keys.pop_front();
    return key;
  }
  void locate(float row, float column) override {
    lastLocated[{static_cast<int>(row), static_cast<int>(column)}] = emulatedSeconds();
    EmulatedConsole::locate(row, column);
  }
  float secondsSinceMidnight() override {
    if (stopAtClock) throw Stop{};
    return EmulatedConsole::secondsSinceMidnight();
  }
  float randomFraction() override {
    const float fraction = EmulatedConsole::randomFraction();
    return bombAlways ? 0.0f : fraction;
  }

 protected:
  double localClockSeconds() override { return 12 * 3600.0; }
};

// The real start-up: the colour prompt answered with "c", then the title up to its wait
// for the space bar.
PaceConsole& startUp(PaceConsole& console, Game& game) {
  console.keys = {"c"};
  console.stopWhenKeysRunOut = true;
  try {
    game.startUp();
  } catch (const Stop&) {
  }
  console.stopWhenKeysRunOut = false;
  return console;
}

// The state and colours start-up and the title leave, on the screen of a fresh game.
void prepare(Game& game) {
  PaceConsole console;
  Game started(console);
  startUp(console, started);
  game.state = started.state;
  game.colors = started.colors;
  game.console.setTextWindow(1, 25);
  game.drawPlayfield();
}

// From the key read of the tick to the last beam cell erased: the tick with the shot
// less the status update that ends it.
double laserShot() {
  PaceConsole console;
  Game game(console);
  prepare(game);
  game.state.lives = 20;   // 19 after the miss: the same width on the status line
  game.state.enemyX = 57;  // clear of the beam: a miss, so no respawn in the figure
  console.keys.push_back(" ");
  const double start = console.emulatedSeconds();
  game.playerTick();
  const double tick = console.emulatedSeconds() - start;
  const double statusStart = console.emulatedSeconds();
  game.updateStatusLine();
  return tick - (console.emulatedSeconds() - statusStart);
}

// From the first tick of the loop until the pass ends at the far side, no keys.
double enemyPass(float level) {
  PaceConsole console;
  Game game(console);
  prepare(game);
  game.state.points = level * 100;
  game.state.level = level;
  game.state.enemyX = 4;
  game.state.enemyDirection = 1;
  console.stopAtClock = true;
  const double start = console.emulatedSeconds();
  try {
    game.runFrameLoop();
  } catch (const Stop&) {
  }
  return console.emulatedSeconds() - start;
}

double bombFall() {
  PaceConsole console;
  Game game(console);
  prepare(game);
  console.bombAlways = true;
  game.state.enemyX = 4;
  game.state.shipX = 40;
  const double start = console.emulatedSeconds();
  game.dropBomb();
  return console.emulatedSeconds() - start;
}

// The title's stages, timed from where each one places its text (each position is placed
// last there; the wipe has passed them all before): the wipe from the
// monitor-type key to the logo, the bar's five prints each until the next, the last until
// the enemy ship is drawn.
struct TitlePace {
  double wipe;
  std::array<double, 5> barStages;
};
TitlePace titlePace() {
  PaceConsole console;
  Game game(console);
  startUp(console, game);
  const auto at = [&](int row, int column) { return console.lastLocated.at({row, column}); };
  TitlePace pace{};
  pace.wipe = at(10, 14) - at(1, 1);
  const int columns[] = {15, 18, 20, 22, 24};
  for (std::size_t n = 0; n < 5; ++n) {
    const double end = n < 4 ? at(18, columns[n + 1]) : at(4, 30);
    pace.barStages[n] = end - at(18, columns[n]);
  }
  return pace;
}

void printPaceTable() {
  const MachineCosts& costs = kPeriodMachine;
  std::printf(
      "Pace on the emulated machine (per cell %lld ns, per call %lld ns, per count %lld ns)\n",
      static_cast<long long>(costs.perCell), static_cast<long long>(costs.perCall),
      static_cast<long long>(costs.perCount));
  struct Row {
    const char* what;
    double seconds;
    const char* goal;
  };
  const Row rows[] = {
      {"laser shot, key to last beam cell erased", laserShot(), "0.40"},
      {"enemy pass from the left, level 0, no keys", enemyPass(0), "3.00"},
      {"enemy pass from the left, level 21, no keys", enemyPass(21), "-"},
      {"bomb fall from row 5", bombFall(), "0.45"},
  };
  std::printf("%-48s %12s %10s\n", "what", "emulated s", "goal s");
  for (const Row& row : rows) std::printf("%-48s %12.3f %10s\n", row.what, row.seconds, row.goal);
  const TitlePace title = titlePace();
  std::printf("%-48s %12.3f %10s\n", "title wipe", title.wipe, "about 0.5");
  for (std::size_t n = 0; n < 5; ++n) {
    const std::string what = "title bar stage " + std::to_string(n + 1);
    std::printf("%-48s %12.3f %10s\n", what.c_str(), title.barStages[n], "about 0.2");
  }
  std::printf("\n");
  std::fflush(stdout);
}

// Frame-loop passes per real second on the MemoryConsole with the pace switched off (no
// costs): level 0, keys that match nothing, the enemy crossing and respawning.
void BM_HeadlessFrameLoop(benchmark::State& bench) {
  constexpr int kPasses = 1000;
  for (auto _ : bench) {
    bench.PauseTiming();
    MemoryConsole console(MachineCosts{0, 0, 0});
    Game game(console);
    prepare(game);
    game.respawnEnemy();
    for (int n = 0; n < 5 * kPasses; ++n) console.typeKey("x");
    console.setIdleLimit(0);  // the read after the last key ends the loop
    bench.ResumeTiming();
    try {
      game.runFrameLoop();
    } catch (const ScriptEnded&) {
    }
  }
  bench.counters["passes/s"] =
      benchmark::Counter(static_cast<double>(kPasses) * static_cast<double>(bench.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessFrameLoop)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvald

int main(int argc, char** argv) {
  korvald::printPaceTable();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
