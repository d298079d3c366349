#include <cmath>

#include "game/game.h"

namespace korvald {

// Draw first, move afterwards: between steps enemyX is one column ahead of the picture,
// and the laser's hit test reads it that way. The sprite's blank ends wipe the column it
// leaves behind, so only the end of a pass needs an erase.
void Game::enemyStep() {
  console.setColor(colors.lightGreen, colors.black);
  const auto& sprite = state.enemyDirection == 1 ? state.enemySpriteA : state.enemySpriteB;
  for (int row = 0; row < 4; ++row) {
    console.locate(state.enemyRow + static_cast<float>(row), state.enemyX);
    console.printText(sprite[static_cast<std::size_t>(row)]);
  }

  if (state.enemyDirection == 1) {
    state.enemyX = state.enemyX + 1;
  } else {
    state.enemyX = state.enemyX - 1;
  }
  if (state.enemyDirection == 1 && state.enemyX < 57) return;
  if (state.enemyDirection == 0 && state.enemyX > 3) return;

  // The far side is reached: the enemy vanishes and a new one is chosen, not yet drawn.
  for (int row = 0; row < 4; ++row) {
    console.locate(state.enemyRow + static_cast<float>(row), state.enemyX);
    console.printText(console.spaces(20));
  }
  respawnEnemy();
  if (state.level > state.bombMinLevel) dropBomb();
}

// Reseeded from the clock every time, so the side of each new enemy follows the moment it
// is called for. Rolls 0..50 enter at the left flying right, 51..99 at the right flying left.
void Game::respawnEnemy() {
  console.seedRandom(console.secondsSinceMidnight());
  state.spawnFraction = console.randomFraction() * 100;
  state.spawnRoll = std::floor(state.spawnFraction);
  if (state.spawnRoll <= 50) {
    state.enemyDirection = 1;
    state.enemyX = 4;
  }
  if (state.spawnRoll > 50) {
    state.enemyDirection = 0;
    state.enemyX = 57;
  }
}

}  // namespace korvald
