#pragma once
// The game's two records: every game variable, and the colour codes chosen by monitor type.
#include <array>
#include <string>

namespace korvald {

// Every numeric field is single precision and, apart from levelRatio and spawnFraction,
// holds a whole number. Strings are CP437 codes. All start at 0 or empty; startUp() sets
// the start values.
struct GameState {
  // Window borders, 40 characters each: a blank, a corner or side, 36 fill, a corner or
  // side, a blank.
  std::string boxTopDouble;
  std::string boxTopSingle;
  std::string boxSideDouble;
  std::string boxSideSingle;
  std::string boxDividerSingle;
  std::string boxBottomDouble;
  std::string boxBottomSingle;

  std::string shipSprite;                   // 9 characters, drawn on row 20 from shipX
  std::array<std::string, 4> enemySpriteA;  // flying right; assigned by the title sequence
  std::array<std::string, 4> enemySpriteB;  // flying left: the right one mirrored

  float shipX = 0;
  float enemyX = 0;
  float enemyRow = 0;
  float fireRequested = 0;
  float beamDelay = 0;
  float lives = 0;
  float pointsPerHit = 0;
  float bombChance = 0;
  float bombDelay = 0;
  float bombMinLevel = 0;
  std::string key;  // the last key read; "" when none was waiting
  float points = 0;
  float level = 0;
  float hitFlag = 0;
  float enemyDirection = 0;  // 1 flying right, 0 flying left
  float levelRatio = 0;
  float spawnFraction = 0;
  float spawnRoll = 0;
  float bombRoll = 0;
};

// Colour roles, named after the colour each holds on a colour monitor.
struct ColorTable {
  float black = 0;
  float blue = 0;
  float green = 0;
  float cyan = 0;
  float red = 0;
  float magenta = 0;
  float brown = 0;
  float white = 0;
  float gray = 0;
  float lightBlue = 0;
  float lightGreen = 0;
  float lightCyan = 0;
  float lightRed = 0;
  float lightMagenta = 0;
  float yellow = 0;
  float brightWhite = 0;
  float blinkYellow = 0;
};

}  // namespace korvald
