/*
 * Runs a laser shot, an enemy pass and a bomb fall on a fresh game twice each, stopping emulated
 * time just short of the goal and just past it. The state left behind then tells whether the
 * action had finished, so no real time is measured.
 */
#include <gtest/gtest.h>

#include <functional>

#include "play_fixture.h"

namespace korvald::playtest {
namespace {

// The calibrated machine plays at its set paces, each within 10%: the action is still
// under way at 90% of its goal and over by 110%.
TEST(CalibratedPace, ShotPassAndBombKeepTheirPaceInEmulatedTime) {
  struct Case {
    const char* what;
    double goal;
    std::function<void(Game&, MemoryConsole&)> setUp;
    std::function<void(Game&)> run;
    std::function<bool(const Game&)> over;
  };
  const Case cases[] = {
      {"laser shot", 0.40,
       [](Game& g, MemoryConsole& c) {
         g.state.enemyX = 57;
         c.typeKey(" ");
       },
       [](Game& g) { g.playerTick(); }, [](const Game& g) { return g.state.fireRequested == 0; }},
      {"enemy pass from the left at level 0", 3.0,
       [](Game& g, MemoryConsole&) {
         g.state.enemyX = 4;
         g.state.enemyDirection = 1;
         // A marker that a respawn overwrites with a fresh roll, which shows that the pass has
         // ended.
         g.state.spawnRoll = -1;
       },
       [](Game& g) { g.runFrameLoop(); }, [](const Game& g) { return g.state.spawnRoll != -1; }},
      {"bomb fall", 0.45,
       [](Game& g, MemoryConsole& c) {
         c.setClock(clockForRoll(0), false);
         g.state.enemyX = 4;
         g.state.shipX = 3;
         g.state.lives = 10;
       },
       [](Game& g) { g.dropBomb(); }, [](const Game& g) { return g.state.lives == 9; }},
  };
  for (const Case& c : cases) {
    for (const double share : {0.9, 1.1}) {
      SCOPED_TRACE(testing::Message() << c.what << " at " << share);
      ReadyGame ready;
      auto& [machine, g] = ready;
      c.setUp(g, machine);
      // The limit is a point on the machine's own clock, so time already spent is added: the laser
      // shot is cut off 0.36 or 0.44 seconds from here.
      machine.setTimeLimit(machine.emulatedSeconds() + share * c.goal);
      // Being stopped is a normal outcome, so only the state is judged.
      try {
        c.run(g);
      } catch (const ScriptEnded&) {
      }
      EXPECT_EQ(c.over(g), share > 1);
    }
  }
}

}  // namespace
}  // namespace korvald::playtest
