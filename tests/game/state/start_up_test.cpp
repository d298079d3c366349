#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "machine/memory_console.h"

namespace korvald {
namespace {

std::vector<int> codesOf(const std::string& text) {
  std::vector<int> codes;
  for (const char c : text) codes.push_back(static_cast<unsigned char>(c));
  return codes;
}

// A border: blank, left glyph, 36 of the fill, right glyph, blank.
std::vector<int> border(int left, int fill, int right) {
  std::vector<int> codes{32, left};
  codes.insert(codes.end(), 36, fill);
  codes.insert(codes.end(), {right, 32});
  return codes;
}

class StartUp : public testing::Test {
 protected:
  // Start-up runs up to the monitor-type prompt, which waits for a key that never comes.
  StartUp() {
    console.setIdleLimit(0.5);
    EXPECT_THROW(game.startUp(), ScriptEnded);
  }

  MemoryConsole console;
  Game game{console};
};

TEST_F(StartUp, BuildsTheBordersAndTheShip) {
  const GameState& s = game.state;
  EXPECT_EQ(codesOf(s.boxTopDouble), border(201, 205, 187));
  EXPECT_EQ(codesOf(s.boxTopSingle), border(218, 196, 191));
  EXPECT_EQ(codesOf(s.boxSideDouble), border(186, 32, 186));
  EXPECT_EQ(codesOf(s.boxSideSingle), border(179, 32, 179));
  EXPECT_EQ(codesOf(s.boxDividerSingle), border(199, 196, 182));
  EXPECT_EQ(codesOf(s.boxBottomDouble), border(200, 205, 188));
  EXPECT_EQ(codesOf(s.boxBottomSingle), border(192, 196, 217));
  EXPECT_EQ(codesOf(s.shipSprite), (std::vector<int>{32, 214, 197, 220, 219, 220, 197, 183, 32}));
  // The enemy sprites belong to the title, which has not run yet.
  for (const auto& row : s.enemySpriteA) EXPECT_TRUE(row.empty());
  for (const auto& row : s.enemySpriteB) EXPECT_TRUE(row.empty());
}

TEST_F(StartUp, SetsTheStartValuesAndLeavesEverythingElseAtZero) {
  const GameState& s = game.state;
  struct Field {
    const char* name;
    float value, expected;
  };
  const Field fields[] = {
      {"shipX", s.shipX, 15},
      {"enemyX", s.enemyX, 3},
      {"enemyRow", s.enemyRow, 5},
      {"fireRequested", s.fireRequested, 0},
      {"beamDelay", s.beamDelay, 150},
      {"lives", s.lives, 10},
      {"pointsPerHit", s.pointsPerHit, 10},
      {"bombChance", s.bombChance, 20},
      {"bombDelay", s.bombDelay, 2},
      {"bombMinLevel", s.bombMinLevel, 5},
      {"points", s.points, 0},
      {"level", s.level, 0},
      {"hitFlag", s.hitFlag, 0},
      {"enemyDirection", s.enemyDirection, 0},
      {"levelRatio", s.levelRatio, 0},
      {"spawnFraction", s.spawnFraction, 0},
      {"spawnRoll", s.spawnRoll, 0},
      {"bombRoll", s.bombRoll, 0},
  };
  for (const auto& f : fields) EXPECT_EQ(f.value, f.expected) << f.name;
  EXPECT_EQ(s.key, "");  // the prompt has read nothing but empty keys
}

TEST(StartUpFlow, ColourChoiceThenTheTitle) {
  MemoryConsole console;
  console.setIdleLimit(0.5);
  console.typeKey("c");
  Game game{console};
  EXPECT_THROW(game.startUp(), ScriptEnded);  // waiting in the title for the space bar
  EXPECT_EQ(game.colors.blinkYellow, 30);
  EXPECT_EQ(console.text(8, 30, 22), "Press [SPACE] To Begin");
}

}  // namespace
}  // namespace korvald
