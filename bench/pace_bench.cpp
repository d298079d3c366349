// The game's pace on the emulated period machine, and how fast the game runs headless.
// The pace table is printed first, in emulated seconds; the benchmarks then measure real
// time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <string>

#include "console/cp437.h"
#include "console/emulated_console.h"
#include "console/memory_console.h"
#include "game.h"

namespace korvald {
namespace {

struct Stop {};

// The period machine with nothing outside: a fixed wall clock, scripted keys, and two
// places to stop the game: a given key read, or the first clock read (the respawn that
// ends an enemy pass). A fixed random number makes every bomb roll 0.
class PaceConsole final : public EmulatedConsole {
 public:
  std::deque<std::string> keys;
  int stopAtRead = 0;  // 1-based; 0 never
  bool stopAtClock = false;
  bool bombAlways = false;

  std::string readKey() override {
    std::string key = EmulatedConsole::readKey();
    if (stopAtRead != 0 && ++reads_ >= stopAtRead) throw Stop{};
    if (!keys.empty()) {
      key = keys.front();
      keys.pop_front();
    }
    return key;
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

 private:
  int reads_ = 0;
};

// Start-up's values and strings, the title's enemy sprites and the colour-monitor table.
void prepare(Game& game) {
  GameState& s = game.state;
  s.shipSprite = cp437::fromUtf8(" ╓┼▄█▄┼╖ ");
  s.enemySpriteA = {cp437::fromUtf8("             ▄██▄▄ "), cp437::fromUtf8("          ▄▄████▄▄ "),
                    cp437::fromUtf8("    ▄▄▄███████▀▀   "), cp437::fromUtf8(" ▀▀▀▀▀▀▀▀▀▀▀▀      ")};
  s.enemySpriteB = {cp437::fromUtf8(" ▄▄██▄             "), cp437::fromUtf8(" ▄▄████▄▄          "),
                    cp437::fromUtf8("   ▀▀███████▄▄▄    "), cp437::fromUtf8("      ▀▀▀▀▀▀▀▀▀▀▀▀ ")};
  s.shipX = 15;
  s.enemyX = 3;
  s.enemyRow = 5;
  s.beamDelay = 150;
  s.lives = 10;
  s.pointsPerHit = 10;
  s.bombChance = 20;
  s.bombDelay = 2;
  s.bombMinLevel = 5;
  game.colors = ColorTable{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 30};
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

// One print of the title bar and its wait of 50 x 50 counts, as the title sequence has it.
double titleBarStage() {
  PaceConsole console;
  const double start = console.emulatedSeconds();
  console.setColor(14, 5);
  console.locate(18, 15);
  console.printText(console.repeatChar(50, 176));
  for (int outer = 0; outer < 50; ++outer) console.busyWait(50);
  return console.emulatedSeconds() - start;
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
      {"title bar stage, one print and 50 x 50 counts", titleBarStage(), "about 0.2"},
  };
  std::printf("%-48s %12s %10s\n", "what", "emulated s", "goal s");
  for (const Row& row : rows) std::printf("%-48s %12.3f %10s\n", row.what, row.seconds, row.goal);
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
