#include "game/game.h"

namespace korvald {

// Play carries on with the score, level and lives the record holds, and the ship stands
// wherever the last game left it; only the enemy starts afresh.
void Game::startGame() {
  playBegun = true;
  drawPlayfield();
  respawnEnemy();
  runFrameLoop();
}

void Game::restartGame() {
  state.points = 0;
  state.lives = 10;
  state.level = 0;
  startGame();
}

// The frame: rows 1 and 23 top and bottom, walls on columns 1-2 and 79-80 down to the
// status row, and row 21 between the playing area and the status row.
void Game::drawPlayfield() {
  const std::string fullBlocks = "\xDB\xDB";  // ██
  const std::string walls = "\xDD\xDE";       // ▌▐

  console.setColor(colors.lightCyan, colors.black);
  console.clearScreen();

  console.locate(1, 1);
  console.printText(fullBlocks + console.repeatChar(76, 223) + fullBlocks);

  for (float row = 2; row <= 22; row = row + 1) {
    console.locate(row, 1);
    console.printText(walls);
    console.locate(row, 79);
    console.printText(walls);
  }

  console.locate(21, 3);
  console.printText(console.repeatChar(76, 223));

  console.locate(23, 1);
  console.printText(fullBlocks + console.repeatChar(76, 220) + fullBlocks);

  console.setColor(colors.lightBlue, colors.black);
  console.locate(20, state.shipX);
  console.printText(state.shipSprite);
}

}  // namespace korvald
