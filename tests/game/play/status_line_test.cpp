/*
 * Sets points and lives directly, calls the status line update and checks both the values it
 * derives and the text it leaves on row 22. The update changes state as well as drawing: it
 * recomputes the level from the points and may add a life, so the number of calls matters.
 */
#include <gtest/gtest.h>

#include "play_fixture.h"

namespace korvald::playtest {
namespace {

using StatusLine = PlayTest;

// One level per hundred points, rounded down; a life on each call at 10, 20 ... 90 only.
TEST_F(StatusLine, DerivesTheLevelAndPaysTheBonusLifeOnEveryCallAtTheTens) {
  struct Case {
    float points, level, livesAfter;
  };
  const Case cases[] = {{0, 0, 10},     {90, 0, 10},    {100, 1, 10},    {990, 9, 10},
                        {1000, 10, 11}, {1090, 10, 11}, {1100, 11, 10},  {2000, 20, 11},
                        {9000, 90, 11}, {9900, 99, 10}, {10000, 100, 10}};
  for (const Case c : cases) {
    SCOPED_TRACE(c.points);
    state.points = c.points;
    // Reset for each case, so that livesAfter shows what a single call paid.
    state.lives = 10;
    game.updateStatusLine();
    EXPECT_EQ(state.level, c.level);
    EXPECT_EQ(state.lives, c.livesAfter);
  }
  // The bonus is tied to the level, not to reaching it: six calls at an unchanged level 10 take
  // lives from 10 to 16.
  state.points = 1000;
  state.lives = 10;
  for (int call = 0; call < 6; ++call) game.updateStatusLine();
  EXPECT_EQ(state.lives, 16);
}

TEST_F(StatusLine, WritesTheThreeFieldsInYellowOnBlack) {
  game.updateStatusLine();
  EXPECT_EQ(console.text(22, 1, 80), std::string(2, ' ') + "  Level:  0 " + std::string(15, ' ') +
                                         " Points:  0 " + std::string(23, ' ') + " Lives:  10 " +
                                         std::string(4, ' '));
  for (int column = 3; column <= 14; ++column) EXPECT_TRUE(shows(22, column, 14, 0));
  for (int column = 30; column <= 41; ++column) EXPECT_TRUE(shows(22, column, 14, 0));
  for (int column = 65; column <= 76; ++column) EXPECT_TRUE(shows(22, column, 14, 0));

  // 12340 points give level 123, beyond the bonus levels, so lives stay at -7. The minus sign
  // takes the place of the blank before a positive number.
  state.points = 12340;
  state.lives = -7;
  game.updateStatusLine();
  EXPECT_EQ(console.text(22, 3, 13), "  Level:  123");
  EXPECT_EQ(console.text(22, 30, 15), " Points:  12340");
  EXPECT_EQ(console.text(22, 65, 12), " Lives: -7  ");
}

// The fields are rewritten without blanking; the trailing blank covers the digit a
// shorter value leaves over.
TEST_F(StatusLine, AShorterValueLeavesNoStrayDigit) {
  // "10" fills columns 74 and 75; "8" goes to 74 and its trailing blank clears 75.
  state.lives = 10;
  game.updateStatusLine();
  state.lives = 8;
  game.updateStatusLine();
  EXPECT_EQ(console.text(22, 65, 12), " Lives:  8  ");
  state.lives = 0;
  game.updateStatusLine();
  state.lives = -1;
  game.updateStatusLine();
  EXPECT_EQ(console.text(22, 65, 12), " Lives: -1  ");
}

}  // namespace
}  // namespace korvald::playtest
