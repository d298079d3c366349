#include <gtest/gtest.h>

#include "play_fixture.h"

namespace korvald::playtest {
namespace {

using Enemy = PlayTest;

// A pass runs from the entry column to the far side one column per step, drawing first
// and moving afterwards, and ends with the 4x20 block at the new enemyX blanked and a
// respawn. No bomb is rolled on the way, only at the end and only above level 5.
TEST_F(Enemy, APassFromEitherSideEndsBlankAtTheFarSide) {
  struct Case {
    float direction, entry;
    int steps, blankFrom;
    float level;
  };
  for (const Case c : {Case{1, 4, 53, 57, 6}, Case{0, 57, 54, 3, 6}, Case{1, 4, 53, 57, 5}}) {
    SCOPED_TRACE(testing::Message() << "direction " << c.direction << " level " << c.level);
    ReadyGame ready;
    auto& [machine, g] = ready;
    g.state.level = c.level;
    g.state.enemyDirection = c.direction;
    g.state.enemyX = c.entry;
    g.state.spawnRoll = -1;  // the respawn overwrites it
    g.state.bombRoll = -1;
    int steps = 0;
    while (g.state.spawnRoll == -1) {
      ASSERT_LT(steps, 60);
      ASSERT_GE(g.state.enemyX, 4);  // drawn only at 4..57
      ASSERT_LE(g.state.enemyX, 57);
      const float drawnAt = g.state.enemyX;
      const auto& sprite = c.direction == 1 ? g.state.enemySpriteA : g.state.enemySpriteB;
      g.enemyStep();
      ++steps;
      if (g.state.spawnRoll != -1) break;
      ASSERT_EQ(g.state.enemyX, drawnAt + (c.direction == 1 ? 1 : -1));
      ASSERT_EQ(g.state.bombRoll, -1);
      for (int row = 0; row < 4; ++row) {
        ASSERT_EQ(machine.text(5 + row, static_cast<int>(drawnAt), 19),
                  cp437::toUtf8(sprite[static_cast<std::size_t>(row)]));
        ASSERT_EQ(machine.cell(5 + row, static_cast<int>(drawnAt) + 9).foreground, 10);
      }
    }
    EXPECT_EQ(steps, c.steps);
    for (int row = 5; row <= 8; ++row) EXPECT_EQ(machine.text(row, 3, 76), std::string(76, ' '));
    EXPECT_TRUE(g.state.enemyX == 4 || g.state.enemyX == 57);
    EXPECT_EQ(g.state.bombRoll != -1, c.level > 5);
  }
}

// The last step of a pass blanks exactly the twenty columns from the new enemyX in the
// enemy's own colours: the cells on either side, pre-filled, keep what they showed.
TEST_F(Enemy, TheEndOfAPassBlanksTwentyColumnsInLightGreenOnBlack) {
  struct Case {
    float direction, lastDrawnAt;
    int end;  // enemyX after the last move
  };
  for (const Case c : {Case{1, 56, 57}, Case{0, 4, 3}}) {
    SCOPED_TRACE(testing::Message() << "direction " << c.direction);
    ReadyGame ready;
    auto& [machine, g] = ready;
    g.state.level = 5;  // no bomb to draw over the block
    g.state.enemyDirection = c.direction;
    g.state.enemyX = c.lastDrawnAt;
    machine.setColor(3, 2);
    for (int row = 5; row <= 8; ++row) {
      machine.locate(row, c.end - 1);
      machine.printText(std::string(22, '#'));
    }
    g.state.spawnRoll = -1;
    g.enemyStep();
    ASSERT_NE(g.state.spawnRoll, -1);  // the pass did end
    for (int row = 5; row <= 8; ++row) {
      SCOPED_TRACE(row);
      for (int column = c.end; column < c.end + 20; ++column) {
        EXPECT_EQ(machine.text(row, column, 1), " ") << column;
        EXPECT_TRUE(cellShows(machine, row, column, 10, 0)) << column;
      }
      EXPECT_EQ(machine.text(row, c.end + 20, 1), "#");
      EXPECT_TRUE(cellShows(machine, row, c.end + 20, 3, 2));
    }
  }
}

// At level 6 the bomb rolled at the end of a pass falls from the column just chosen for
// the new enemy, never from the column where the old one vanished (3 here).
TEST_F(Enemy, TheBombAtTheEndOfAPassFallsFromTheNewEnemysColumn) {
  ReadyGame ready(MachineCosts{0, 0, 1});  // only the bomb's waits take time
  auto& [machine, g] = ready;
  g.state.level = 6;
  g.state.enemyDirection = 0;
  g.state.enemyX = 4;  // the last step of a pass from the right
  g.state.spawnRoll = -1;
  machine.setClock(clockForRoll(0, 1), false);  // the respawn draws first, then the bomb
  machine.setTimeLimit((9 * 200 - 1) * 1e-9);   // stops at the bomb's ninth position
  EXPECT_THROW(g.enemyStep(), ScriptEnded);

  ASSERT_NE(g.state.spawnRoll, -1);  // the new enemy was chosen before the bomb fell
  ASSERT_TRUE(g.state.enemyX == 4 || g.state.enemyX == 57) << g.state.enemyX;
  EXPECT_EQ(g.state.bombRoll, 0);
  const int column = static_cast<int>(g.state.enemyX);
  for (int row = 5; row <= 19; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(machine.text(row, column, 1), row == 9 ? "▄" : " ");
    EXPECT_EQ(machine.text(row, 3, 1), " ");
  }
}

// Reseeded from the clock each time: the clock alone decides the side.
TEST_F(Enemy, Rolls50AndBelowEnterFromTheLeftAndAbove50FromTheRight) {
  struct Case {
    int roll;
    float direction, entry;
  };
  for (const Case c : {Case{0, 1, 4}, Case{50, 1, 4}, Case{51, 0, 57}, Case{99, 0, 57}}) {
    SCOPED_TRACE(c.roll);
    ReadyGame ready;
    auto& [machine, g] = ready;
    machine.setClock(clockForRoll(c.roll), false);
    g.respawnEnemy();
    EXPECT_EQ(g.state.spawnRoll, c.roll);
    EXPECT_EQ(g.state.enemyDirection, c.direction);
    EXPECT_EQ(g.state.enemyX, c.entry);
    EXPECT_EQ(g.state.enemyRow, 5);
  }
}

}  // namespace
}  // namespace korvald::playtest
