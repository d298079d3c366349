#include <gtest/gtest.h>

#include "play_fixture.h"

namespace korvald::playtest {
namespace {

using PlayerTick = PlayTest;

// One key per tick at most, moved first and clamped to 3..70 afterwards; every other key,
// cursor keys included, changes nothing. The ship is redrawn whether it moved or not.
TEST_F(PlayerTick, MovesOneColumnPerKeyWithinTheLaneAndRedrawsEveryTick) {
  struct Case {
    std::initializer_list<std::string_view> keys;
    float from, to;
  };
  const Case cases[] = {
      {{"4"}, 15, 14},
      {{"6"}, 15, 16},
      {{"4"}, 3, 3},
      {{"6"}, 70, 70},
      {{"6", "6", "6"}, 40, 41},  // a held key still moves one column per tick
      {{}, 15, 15},
      {{std::string_view("\0K", 2)}, 15, 15},  // left arrow
      {{std::string_view("\0M", 2)}, 15, 15},  // right arrow
      {{std::string_view("\0H", 2)}, 15, 15},  // up arrow
      {{"a"}, 15, 15},
      {{"5"}, 15, 15},
      {{"$"}, 15, 15},  // shifted 4
  };
  for (const Case& c : cases) {
    ReadyGame ready;
    auto& [machine, g] = ready;
    g.state.shipX = c.from;
    machine.typeKeys(c.keys);
    g.playerTick();
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " key " << g.state.key);
    EXPECT_EQ(g.state.shipX, c.to);
    EXPECT_EQ(g.state.fireRequested, 0);
    const int at = static_cast<int>(c.to);
    EXPECT_EQ(machine.text(20, at, 9), " ╓┼▄█▄┼╖ ");
    for (int column = at; column < at + 9; ++column) {
      EXPECT_EQ(machine.cell(20, column).foreground, 9);
      EXPECT_EQ(machine.cell(20, column).background, 0);
    }
    EXPECT_EQ(g.state.lives, 10);                         // no shot
    EXPECT_EQ(machine.text(22, 65, 12), " Lives:  10 ");  // the status line ends the tick
  }
}

TEST_F(PlayerTick, AMoveOfOneColumnLeavesNoTrace) {
  console.typeKeys({"6", "6", "4"});
  for (int tick = 0; tick < 3; ++tick) game.playerTick();
  EXPECT_EQ(state.shipX, 16);
  EXPECT_EQ(console.text(20, 1, 30), std::string(15, ' ') + " ╓┼▄█▄┼╖ " + std::string(6, ' '));
}

TEST_F(PlayerTick, SpaceFiresAndTheShotEndsWithinTheTick) {
  state.shipX = 70;
  state.enemyX = 57;  // the beam on column 74 is inside the zone 58..76
  console.typeKey(" ");
  game.playerTick();
  EXPECT_EQ(state.points, 10);
  EXPECT_EQ(state.fireRequested, 0);
  EXPECT_EQ(console.text(22, 30, 13), " Points:  10 ");
}

using PlayerTickShot = PlayTest;

// The ship is redrawn before the shot: one a bomb left light red is light blue again, and
// the beam rises from its centre, all through the climb and the erase.
TEST_F(PlayerTickShot, RedrawsTheShipBeforeTheBeamRises) {
  state.shipX = 40;
  state.enemyX = 4;  // clear of the beam
  console.setColor(12, 0);
  console.locate(20, 40);
  console.printText(state.shipSprite);
  console.typeKey(" ");
  int waits = 0;
  int redBefore = 0;  // waits at which some cell of the ship was not light blue yet
  program.console.onWait = [&](float) {
    ++waits;
    for (int column = 40; column <= 48; ++column) {
      if (!shows(20, column, 9, 0)) {
        ++redBefore;
        return;
      }
    }
  };
  game.playerTick();
  EXPECT_EQ(waits, 36);
  EXPECT_EQ(redBefore, 0);
  EXPECT_EQ(state.lives, 9);  // the shot was fired, and missed
  EXPECT_EQ(console.text(20, 40, 9), " ╓┼▄█▄┼╖ ");
}

// The dialogs read their own keys into `key`, and the tick goes on testing that value:
// a key that ends the pause moves or fires, but opens neither dialog again, and the "3"
// that closes the quit confirmation matches nothing.
TEST_F(PlayerTick, GoesOnWithTheKeyThatClosedADialog) {
  struct Case {
    std::initializer_list<std::string_view> keys;
    float shipX, lives;
  };
  const Case cases[] = {
      {{"q", "3"}, 15, 10}, {{"Q", "3"}, 15, 10}, {{"p", "4"}, 14, 10}, {{"P", "6"}, 16, 10},
      {{"p", " "}, 15, 9},  {{"p", "q"}, 15, 10}, {{"p", "P"}, 15, 10}, {{"P", "p"}, 15, 10},
  };
  for (const Case& c : cases) {
    ReadyGame ready;
    auto& [machine, g] = ready;
    g.state.enemyX = 50;  // clear of the beam
    machine.typeKeys(c.keys);
    machine.setIdleLimit(0.5);  // a dialog opened again would wait and stop the test
    const std::string last(*(c.keys.end() - 1));
    SCOPED_TRACE(testing::Message() << *c.keys.begin() << " then " << last);
    EXPECT_NO_THROW(g.playerTick());
    EXPECT_TRUE(machine.scriptUsedUp());
    EXPECT_EQ(g.state.key, last);
    EXPECT_EQ(g.state.shipX, c.shipX);
    EXPECT_EQ(g.state.lives, c.lives);
    EXPECT_EQ(machine.text(20, static_cast<int>(c.shipX), 9), " ╓┼▄█▄┼╖ ");
    EXPECT_EQ(machine.text(22, 65, 12), c.lives == 10 ? " Lives:  10 " : " Lives:  9  ");
  }
}

// "Main Menu" leaves the tick and the frame loop at once: the ship is not redrawn and the
// status line, which ends every completed tick, is not written.
TEST_F(PlayerTick, LeavingForTheMenuAbandonsTheRestOfTheTickAndTheLoop) {
  console.typeKeys({"q", "2"});
  EXPECT_THROW(game.runFrameLoop(), ReturnToMenu);
  EXPECT_EQ(state.key, "2");
  EXPECT_TRUE(console.scriptUsedUp());
  EXPECT_TRUE(blank(20, 1, 80));
  EXPECT_TRUE(blank(22, 1, 80));
}

}  // namespace
}  // namespace korvald::playtest
