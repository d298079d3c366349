#include <gtest/gtest.h>

#include "play_fixture.h"

namespace korvald::playtest {
namespace {

using Playfield = PlayTest;

TEST_F(Playfield, DrawsTheFrameAndTheShipOnAClearedScreen) {
  console.setColor(4, 2);
  console.locate(10, 30);
  console.printText("left over");
  state.shipX = 40;
  game.drawPlayfield();

  const std::string top = "██" + test_support::repeat("▀", 76) + "██";
  const std::string bottom = "██" + test_support::repeat("▄", 76) + "██";
  EXPECT_EQ(console.rowText(1), top);
  EXPECT_EQ(console.rowText(23), bottom);
  for (int row = 2; row <= 22; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(console.text(row, 1, 2), "▌▐");
    EXPECT_EQ(console.text(row, 79, 2), "▌▐");
  }
  EXPECT_EQ(console.text(21, 3, 76), test_support::repeat("▀", 76));
  EXPECT_EQ(console.text(20, 40, 9), " ╓┼▄█▄┼╖ ");
  for (int column = 40; column <= 48; ++column) EXPECT_TRUE(shows(20, column, 9, 0));

  // Everything inside the frame but the ship is blank, and so are rows 24 and 25.
  for (int row = 2; row <= 22; ++row) {
    if (row == 21) continue;
    SCOPED_TRACE(row);
    if (row == 20) {
      EXPECT_TRUE(blank(20, 3, 37));
      EXPECT_TRUE(blank(20, 49, 30));
    } else {
      EXPECT_TRUE(blank(row, 3, 76));
    }
  }
  EXPECT_TRUE(blank(24, 1, 80));
  EXPECT_TRUE(blank(25, 1, 80));
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (row == 20 && column >= 40 && column <= 48) continue;
      ASSERT_TRUE(shows(row, column, 11, 0)) << row << "," << column;
    }
  }
}

// Play continues the record as it stands; Restart zeroes the score first. Neither moves
// the ship, and the enemy is placed afresh but not drawn before its first step.
TEST_F(Playfield, PlayKeepsAndRestartResetsTheScoreWhileTheShipKeepsItsColumn) {
  struct Case {
    bool restart;
    float points, level, lives;
    const char* status;
  };
  for (const Case c :
       {Case{false, 250, 2, 3, "  Level:  2 "}, Case{true, 0, 0, 10, "  Level:  0 "}}) {
    SCOPED_TRACE(c.restart ? "restart" : "play");
    ReadyGame ready;
    auto& [machine, g] = ready;
    g.state.points = 250;
    g.state.level = 2;
    g.state.lives = 3;
    g.state.shipX = 61;
    g.state.enemyX = 30;
    g.state.spawnRoll = -1;
    machine.setIdleLimit(0);  // stops the game at its first key read
    EXPECT_THROW(c.restart ? g.restartGame() : g.startGame(), ScriptEnded);

    EXPECT_EQ(g.state.points, c.points);
    EXPECT_EQ(g.state.level, c.level);
    EXPECT_EQ(g.state.lives, c.lives);
    EXPECT_EQ(g.state.shipX, 61);
    EXPECT_NE(g.state.spawnRoll, -1);
    EXPECT_TRUE(g.state.enemyX == 4 || g.state.enemyX == 57);
    EXPECT_EQ(machine.text(20, 61, 9), " ╓┼▄█▄┼╖ ");
    for (int row = 5; row <= 8; ++row) EXPECT_EQ(machine.text(row, 3, 76), std::string(76, ' '));
    EXPECT_EQ(machine.text(22, 3, 76), std::string(76, ' '));  // until the first tick ends

    machine.setIdleLimit(5);
    g.playerTick();  // the tick the stop interrupted
    EXPECT_EQ(machine.text(22, 3, 12), c.status);
    EXPECT_EQ(g.state.shipX, 61);
  }
}

}  // namespace
}  // namespace korvald::playtest
