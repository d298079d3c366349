#include <cmath>

#include "game/game.h"

namespace korvald {

// Falls from the incoming enemy's first, blank column, half a row per position, and
// never enters the ship's row: only its arrival above the ship's visible glyphs counts.
void Game::dropBomb() {
  console.seedRandom(console.secondsSinceMidnight());
  state.bombRoll = std::floor(console.randomFraction() * 100);
  if (state.bombRoll > state.bombChance) return;

  const auto wait = [this] {
    for (float count = 1; count <= state.bombDelay; count = count + 1) console.busyWait(100);
  };
  const std::string lowerHalf = "\xDC";  // ▄
  const std::string upperHalf = "\xDF";  // ▀

  console.setColor(colors.gray, colors.black);
  console.locate(state.enemyRow, state.enemyX);
  console.printText(lowerHalf);
  wait();
  console.locate(state.enemyRow, state.enemyX);
  console.printText(" ");
  for (float row = state.enemyRow + 1; row <= 19; row = row + 1) {
    console.locate(row, state.enemyX);
    console.printText(upperHalf);
    wait();
    console.locate(row, state.enemyX);
    console.printText(lowerHalf);
    wait();
    console.locate(row, state.enemyX);
    console.printText(" ");
  }

  // Strictly between the ship's blank ends, that is over one of its seven glyphs.
  if (!(state.enemyX > state.shipX) || !(state.shipX + 8 > state.enemyX)) return;
  console.locate(20, state.shipX);
  console.setColor(colors.lightRed, colors.black);
  console.printText(state.shipSprite);
  state.lives = state.lives - 1;
}

}  // namespace korvald
