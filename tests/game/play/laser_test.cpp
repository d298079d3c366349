#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play_fixture.h"

namespace korvald::playtest {
namespace {

using Laser = PlayTest;

// The zone is the columns strictly between enemyX and enemyX + 20, whichever way the
// enemy flies; enemyX is one column ahead of the drawing. A hit scores, wipes the 5x20
// block and respawns; a miss costs a life and leaves the enemy as drawn.
TEST_F(Laser, HitsStrictlyInsideTheZoneOfTheEnemysNextColumn) {
  struct Case {
    float direction;
    int beamOffset;  // beam column - enemyX
    bool hit;
  };
  const Case cases[] = {{1, 0, false}, {1, 1, true}, {1, 19, true}, {1, 20, false},
                        {0, 0, false}, {0, 1, true}, {0, 19, true}, {0, 20, false}};
  for (const Case c : cases) {
    SCOPED_TRACE(testing::Message() << "direction " << c.direction << " offset " << c.beamOffset);
    ReadyGame ready;
    auto& [machine, g] = ready;
    g.state.enemyDirection = c.direction;
    g.state.enemyX = 30;
    g.enemyStep();                    // drawn at 30, enemyX now 31 or 29
    std::vector<std::uint8_t> drawn;  // rows 5..8, columns 1..80
    for (int row = 5; row <= 8; ++row)
      for (int column = 1; column <= 80; ++column) drawn.push_back(machine.cell(row, column).code);
    g.state.shipX = g.state.enemyX + static_cast<float>(c.beamOffset) - 4;
    machine.locate(9, 3);
    machine.printText(std::string(76, '#'));  // shows the width of the wiped block
    g.state.spawnRoll = -1;
    g.state.points = 40;
    g.state.lives = 5;
    g.fireLaser();

    EXPECT_EQ(g.state.points, c.hit ? 50 : 40);
    EXPECT_EQ(g.state.lives, c.hit ? 5 : 4);
    EXPECT_EQ(g.state.spawnRoll != -1, c.hit);
    EXPECT_EQ(g.state.hitFlag, 0);
    EXPECT_EQ(g.state.fireRequested, 0);
    const int beam = static_cast<int>(g.state.shipX) + 4;
    if (c.hit) {
      for (int row = 5; row <= 8; ++row) EXPECT_EQ(machine.text(row, 3, 76), std::string(76, ' '));
      const int block = static_cast<int>(g.state.shipX) + 4 - c.beamOffset;  // enemyX at the shot
      for (int column = 3; column <= 78; ++column) {
        const bool wiped = (column >= block && column < block + 20) || column == beam;
        EXPECT_EQ(machine.text(9, column, 1), wiped ? " " : "#") << column;
        // The sprite and the row of '#' were light green; the wipe is light blue.
        EXPECT_TRUE(cellShows(machine, 9, column, wiped ? 9 : 10, 0)) << column;
      }
      for (int row = 5; row <= 8; ++row) {
        for (int column = block; column < block + 20; ++column) {
          EXPECT_TRUE(cellShows(machine, row, column, 9, 0)) << row << "," << column;
        }
      }
    } else {
      // The beam wipes what it crosses; the rest of the picture stays.
      for (int row = 5; row <= 8; ++row) {
        for (int column = 1; column <= 80; ++column) {
          const std::uint8_t before =
              column == beam ? ' ' : drawn[static_cast<std::size_t>((row - 5) * 80 + column - 1)];
          EXPECT_EQ(machine.cell(row, column).code, before) << row << "," << column;
        }
      }
    }
  }
}

// While flying right the first glyph of the bottom row stands on enemyX itself, yet that
// column misses: the test reads the position, not the picture.
TEST_F(Laser, TheColumnUnderTheBottomRowsFirstGlyphMissesWhileFlyingRight) {
  state.enemyDirection = 1;
  state.enemyX = 30;
  game.enemyStep();
  ASSERT_EQ(console.text(8, 31, 1), "▀");
  state.shipX = 27;  // beam on 31
  game.fireLaser();
  EXPECT_EQ(state.lives, 9);
  EXPECT_EQ(console.text(8, 31, 1), " ");  // the beam erased it; the next step redraws it
}

TEST_F(Laser, HitsAFreshlyRespawnedEnemyBeforeItIsDrawn) {
  struct Case {
    int roll;
    float shipX;
  };
  // Entry at 4: beam columns 5..23; entry at 57: 58..76.
  for (const Case c : {Case{50, 3}, Case{50, 19}, Case{51, 54}, Case{51, 70}}) {
    SCOPED_TRACE(testing::Message() << "roll " << c.roll << " shipX " << c.shipX);
    ReadyGame ready;
    auto& [machine, g] = ready;
    machine.setClock(clockForRoll(c.roll), false);
    g.respawnEnemy();
    g.state.shipX = c.shipX;
    g.fireLaser();
    EXPECT_EQ(g.state.points, 10);
    EXPECT_EQ(g.state.lives, 10);
  }
}

using LaserInFlight = PlayTest;

// Nothing is decided while the beam is on the screen: through all 36 waits of a shot that
// is going to hit, the enemy stays drawn and the score, lives and enemy stay as they were.
TEST_F(LaserInFlight, ScoresAndWipesTheEnemyOnlyOnceTheBeamIsGone) {
  state.enemyDirection = 1;
  state.enemyX = 30;
  game.enemyStep();  // drawn on 30..48, enemyX now 31
  state.shipX = 36;  // beam on 40, inside the zone 32..50
  state.points = 40;
  state.spawnRoll = -1;
  const int beam = 40;

  int waits = 0;
  std::string changed;  // the first difference seen, and at which wait
  program.console.onWait = [&](float) {
    ++waits;
    if (!changed.empty()) return;
    if (state.points != 40 || state.lives != 10 || state.spawnRoll != -1 || state.enemyX != 31) {
      changed = "the state, at wait " + std::to_string(waits);
      return;
    }
    for (int row = 5; row <= 8; ++row) {
      const std::string& sprite = state.enemySpriteA[static_cast<std::size_t>(row - 5)];
      for (int column = 30; column <= 48; ++column) {
        if (column == beam) continue;
        const auto code = static_cast<std::uint8_t>(sprite[static_cast<std::size_t>(column - 30)]);
        if (console.cell(row, column).code != code || !shows(row, column, 10, 0)) {
          changed = "row " + std::to_string(row) + " column " + std::to_string(column) +
                    ", at wait " + std::to_string(waits);
          return;
        }
      }
    }
  };
  game.fireLaser();
  EXPECT_EQ(waits, 36);
  EXPECT_EQ(changed, "");
  EXPECT_EQ(state.points, 50);  // and then it did hit
  EXPECT_TRUE(blank(5, 30, 20));
}

TEST_F(Laser, TheBeamRisesFromRow19ToRow2AndIsErasedBottomUp) {
  ReadyGame ready(MachineCosts{0, 0, 1});  // time passes only in the waits
  auto& [machine, g] = ready;
  g.state.shipX = 40;
  g.state.enemyX = 4;
  machine.setTimeLimit((18 * 150 - 1) * 1e-9);  // stops in the last wait of the climb
  EXPECT_THROW(g.fireLaser(), ScriptEnded);
  for (int row = 2; row <= 19; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(machine.text(row, 44, 1), "║");
    EXPECT_EQ(machine.cell(row, 44).foreground, 14);
    EXPECT_EQ(machine.cell(row, 44).background, 4);
    EXPECT_TRUE(machine.cell(row, 44).blink);
  }

  ReadyGame readyHalfway(MachineCosts{0, 0, 1});
  auto& [halfway, h] = readyHalfway;
  h.state.shipX = 40;
  h.state.enemyX = 4;
  halfway.setTimeLimit((27 * 150 - 1) * 1e-9);  // nine rows erased
  EXPECT_THROW(h.fireLaser(), ScriptEnded);
  EXPECT_EQ(halfway.text(11, 44, 1), " ");
  EXPECT_EQ(halfway.text(10, 44, 1), "║");
}

// Whatever the outcome, the column is clean afterwards, and a miss at no lives left goes
// below zero without ending anything.
TEST_F(Laser, LeavesTheBeamColumnBlankAndLivesMayGoNegative) {
  state.shipX = 40;
  state.enemyX = 4;
  state.lives = 0;
  game.fireLaser();
  EXPECT_EQ(state.lives, -1);
  for (int row = 2; row <= 19; ++row) {
    EXPECT_EQ(console.text(row, 44, 1), " ");
    EXPECT_TRUE(shows(row, 44, 9, 0));
  }
  game.updateStatusLine();
  EXPECT_EQ(console.text(22, 65, 11), " Lives: -1 ");
  console.typeKey(" ");
  game.playerTick();
  EXPECT_EQ(state.lives, -2);
}

}  // namespace
}  // namespace korvald::playtest
