#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "play_fixture.h"

namespace korvald::playtest {
namespace {

// Writes down the frame loop's calls as letters: T a tick's key read, E an enemy step
// (the top row of either sprite printed on row 5), S a status-line update. Stops the loop
// at the read of tick `ticks` + 1 and types the scripted keys at the ticks they belong to.
class TraceConsole final : public EmulatedConsole {
 public:
  explicit TraceConsole(int ticks) : ticks_(ticks) {}

  std::string trace;
  std::map<int, std::string> keyAtTick;  // 1-based tick number -> key

  std::string readKey() override {
    EmulatedConsole::readKey();
    if (++tick_ > ticks_) throw ScriptEnded{};
    trace += 'T';
    const auto found = keyAtTick.find(tick_);
    return found == keyAtTick.end() ? "" : found->second;
  }
  void locate(float row, float column) override {
    if (row == 22 && column == 3) trace += 'S';
    row_ = row;
    EmulatedConsole::locate(row, column);
  }
  void printText(const std::string& text) override {
    if (row_ == 5 &&
        (text == cp437::fromUtf8(kEnemySpriteA[0]) || text == cp437::fromUtf8(kEnemySpriteB[0]))) {
      trace += 'E';
    }
    EmulatedConsole::printText(text);
  }

 protected:
  double localClockSeconds() override { return 43'200; }

 private:
  int ticks_;
  int tick_ = 0;
  float row_ = 0;
};

// The enemy's share of a pass grows with the level, at the thresholds and in the places
// of the pass the schedule gives; every pass has five ticks and six status updates. The
// bonus life of levels 10 and 20 is paid at each of the six.
TEST(FrameLoop, RunsTheEnemyStepsOfTheLevelInTheirPlaces) {
  struct Case {
    float level;
    const char* pass;
    float livesGained;
  };
  const Case cases[] = {
      {0, "TSTSTSETSTSS", 0},     {5, "TSTSTSETSTSS", 0},     {6, "TSETSTSETSTSS", 0},
      {10, "TSETSTSETSTSS", 6},   {11, "TSETSTSETSETSS", 0},  {15, "TSETSTSETSETSS", 0},
      {16, "TSETSETSETSETSS", 0}, {20, "TSETSETSETSETSS", 6}, {21, "TSETSETSETSETSES", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    ReadyGame<TraceConsole> ready(5);
    auto& [machine, g] = ready;
    g.state.level = c.level;
    g.state.points = c.level * 100;  // so that every update keeps the level
    g.state.enemyX = 20;
    g.state.enemyDirection = 1;
    EXPECT_THROW(g.runFrameLoop(), ScriptEnded);
    EXPECT_EQ(machine.trace, c.pass);
    EXPECT_EQ(g.state.lives, 10 + c.livesGained);
    EXPECT_EQ(g.state.enemyX,
              20 + static_cast<float>(std::count(machine.trace.begin(), machine.trace.end(), 'E')));
  }
}

// A hit in the tick of step 7 lifts the level from 10 to 11, and step 8 runs in the same
// pass; the next pass starts with three steps.
TEST(FrameLoop, ALevelReachedInsideAPassCountsFromTheNextTest) {
  ReadyGame<TraceConsole> ready(10);
  auto& [machine, g] = ready;
  g.state.points = 1090;
  g.state.level = 10;
  g.state.shipX = 15;  // beam column 19
  g.state.enemyX = 10;
  g.state.enemyDirection = 1;
  machine.keyAtTick = {{4, " "}};
  EXPECT_THROW(g.runFrameLoop(), ScriptEnded);
  EXPECT_EQ(g.state.points, 1100);
  EXPECT_EQ(machine.trace,
            "TSETSTSETSETSS"
            "TSETSTSETSETSS");
}

}  // namespace
}  // namespace korvald::playtest
