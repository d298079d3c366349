#include <gtest/gtest.h>

#include "play_fixture.h"

namespace korvald::playtest {
namespace {

using Bomb = PlayTest;

// A fresh game in which only the waits take time, one nanosecond a count, with the enemy
// over `enemyX`, the ship at `shipX` and the clock set so that the drop rolls `roll`.
struct TimedDrop : ReadyGame<> {
  TimedDrop(float enemyX, float shipX, int roll) : ReadyGame(MachineCosts{0, 0, 1}) {
    game.state.enemyX = enemyX;
    game.state.shipX = shipX;
    machine.setClock(clockForRoll(roll), false);
  }
};

TEST_F(Bomb, FallsOnARollUpToTheChanceOnly) {
  for (const int roll : {0, 20, 21, 99}) {
    SCOPED_TRACE(roll);
    TimedDrop drop(57, 53, roll);
    drop.game.dropBomb();
    EXPECT_EQ(drop.game.state.bombRoll, roll);
    const bool falls = roll <= 20;
    EXPECT_EQ(drop.machine.emulatedNanoseconds(), falls ? 29 * 200 : 0);  // 29 waits of 200 counts
    EXPECT_EQ(drop.game.state.lives, falls ? 9 : 10);
  }
}

// Half a row per position: the lower half of row 5, then the upper and lower half of each
// row 6..19, each shown for one wait with nothing else of the bomb on the screen.
TEST_F(Bomb, ShowsItsTwentyNinePositionsOneAtATime) {
  for (int position = 1; position <= 29; ++position) {
    SCOPED_TRACE(position);
    TimedDrop drop(4, 40, 0);
    drop.machine.setTimeLimit((position * 200 - 1) * 1e-9);  // stops within that position's wait
    EXPECT_THROW(drop.game.dropBomb(), ScriptEnded);
    const int row = 5 + position / 2;
    const std::string glyph = position % 2 == 1 ? "▄" : "▀";
    for (int r = 5; r <= 20; ++r) {
      EXPECT_EQ(drop.machine.text(r, 4, 1), r == row ? glyph : " ") << "row " << r;
    }
    EXPECT_EQ(drop.machine.cell(row, 4).foreground, 8);
    EXPECT_EQ(drop.machine.cell(row, 4).background, 0);
  }
}

// Only the seven glyphs between the ship's blank ends count.
TEST_F(Bomb, HitsTheShipOnlyUnderItsVisibleGlyphs) {
  struct Case {
    float column, shipX;
    bool hit;
  };
  const Case cases[] = {{4, 3, true},   {4, 4, false},  {57, 49, false}, {57, 50, true},
                        {57, 53, true}, {57, 56, true}, {57, 57, false}};
  for (const Case c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << " shipX " << c.shipX);
    ReadyGame ready;
    auto& [machine, g] = ready;
    machine.setClock(clockForRoll(5), false);
    g.state.enemyX = c.column;
    g.state.shipX = c.shipX;
    g.state.lives = 0;
    g.playerTick();  // the ship as the game draws it
    g.dropBomb();
    EXPECT_EQ(g.state.lives, c.hit ? -1 : 0);
    const int ship = static_cast<int>(c.shipX);
    EXPECT_EQ(machine.text(20, ship, 9), " ╓┼▄█▄┼╖ ");
    EXPECT_EQ(machine.cell(20, ship + 4).foreground, c.hit ? 12 : 9);
    for (int row = 5; row <= 19; ++row) {
      EXPECT_EQ(machine.text(row, static_cast<int>(c.column), 1), " ") << "row " << row;
    }
  }
}

}  // namespace
}  // namespace korvald::playtest
