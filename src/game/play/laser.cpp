#include "game/game.h"

namespace korvald {

// The beam climbs its full height and vanishes again before anything is decided: the
// enemy stands still meanwhile, so the test can wait until the screen is clean.
void Game::fireLaser() {
  for (float row = 19; row >= 2; row = row - 1) {
    console.setColor(colors.blinkYellow, colors.red);
    console.locate(row, state.shipX + 4);
    console.printText("\xBA");  // ║
    console.busyWait(state.beamDelay);
  }
  for (float row = 19; row >= 2; row = row - 1) {
    console.setColor(colors.lightBlue, colors.black);
    console.locate(row, state.shipX + 4);
    console.printText(" ");
    console.busyWait(state.beamDelay);
  }

  // enemyX is where the enemy will be drawn next, one column ahead of the picture; the
  // zone is the twenty columns from there, both ends excluded.
  if (state.enemyX < state.shipX + 4 && state.shipX + 4 < state.enemyX + 20) state.hitFlag = 1;
  if (state.hitFlag == 0) state.lives = state.lives - 1;
  if (state.hitFlag == 1) {
    state.points = state.points + state.pointsPerHit;
    // One row deeper than the sprite, still in the erase colours of the beam.
    for (float row = state.enemyRow; row <= state.enemyRow + 4; row = row + 1) {
      console.locate(row, state.enemyX);
      console.printText(console.spaces(20));
    }
    respawnEnemy();
  }
  state.hitFlag = 0;
  state.fireRequested = 0;
}

}  // namespace korvald
