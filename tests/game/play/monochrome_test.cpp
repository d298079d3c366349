#include <gtest/gtest.h>

#include <string>

#include "play_fixture.h"

namespace korvald::playtest {
namespace {

using Monochrome = PlayTest;

// With the monochrome table everything play draws is foreground 0 on background 1, none
// of it blinking: the frame, a bomb and the ship it hits, the enemy, the ship redrawn,
// the beam and its erase, the hit wipe, the status line and the blank at the end of a
// pass. Looked at in every wait, while the beam and the bomb are up, after the bomb's hit
// and at the end.
TEST_F(Monochrome, EveryPartOfPlayTakesItsColoursFromTheTable) {
  game.colors = test_support::kMonochromeMonitor;
  console.setColor(0, 1);  // the screen as the prompt leaves it
  console.clearScreen();
  std::string firstOff;  // the first cell seen in other colours, and when
  int looks = 0;
  const auto look = [&] {
    ++looks;
    for (int row = 1; row <= 25 && firstOff.empty(); ++row) {
      for (int column = 1; column <= 80 && firstOff.empty(); ++column) {
        if (!shows(row, column, 0, 1)) {
          firstOff = "row " + std::to_string(row) + " column " + std::to_string(column) +
                     " at look " + std::to_string(looks);
        }
      }
    }
  };
  program.console.onWait = [&](float) { look(); };

  console.setClock(clockForRoll(0), false);  // the bomb falls
  state.shipX = 53;
  game.drawPlayfield();
  state.enemyX = 57;
  game.dropBomb();  // onto the ship
  look();           // before the next tick redraws it
  state.enemyDirection = 1;
  state.enemyX = 50;
  game.enemyStep();  // drawn on 50..68, the beam on 57 hits it
  console.typeKey(" ");
  game.playerTick();
  state.enemyDirection = 0;
  state.enemyX = 4;
  game.enemyStep();  // the last step of a pass, at level 0: no bomb
  look();

  EXPECT_EQ(looks, 29 * 2 + 1 + 36 + 1);  // the bomb's waits and the hit, the beam's, the end
  EXPECT_EQ(firstOff, "");
  EXPECT_EQ(state.lives, 9);  // it all happened: the bomb hit and the shot scored
  EXPECT_EQ(state.points, 10);
  EXPECT_EQ(console.text(20, 53, 9), " ╓┼▄█▄┼╖ ");
  EXPECT_EQ(console.text(22, 30, 13), " Points:  10 ");
}

}  // namespace
}  // namespace korvald::playtest
