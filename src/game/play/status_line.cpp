#include <array>
#include <cmath>

#include "game/game.h"

namespace korvald {

// The only place the level changes during play. The bonus life is paid on every call
// while the level sits on a multiple of ten below 100, not once per level reached: six
// lives a pass until the next level. That generosity is the game's, kept on purpose.
void Game::updateStatusLine() {
  state.levelRatio = state.points / (state.pointsPerHit * 10);
  state.level = std::floor(state.levelRatio);
  constexpr std::array<float, 9> bonusLevels{10, 20, 30, 40, 50, 60, 70, 80, 90};
  for (const float bonusLevel : bonusLevels) {
    if (state.level == bonusLevel) state.lives = state.lives + 1;
  }

  // Not blanked first: the values only shrink by one character at a time, and the
  // trailing blank of printNumber covers the character left over.
  console.setColor(colors.yellow, colors.black);
  console.locate(22, 3);
  console.printTextInline("  Level: ");
  console.printNumber(state.level);
  console.locate(22, 30);
  console.printTextInline(" Points: ");
  console.printNumber(state.points);
  console.locate(22, 65);
  console.printTextInline(" Lives: ");
  console.printNumber(state.lives);
}

}  // namespace korvald
