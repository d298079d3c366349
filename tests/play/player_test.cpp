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
    MemoryConsole machine;
    Game g(machine);
    prepareForPlay(g);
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

}  // namespace
}  // namespace korvald::playtest
