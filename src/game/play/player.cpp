#include "game/game.h"

namespace korvald {

// Every test reads `key` as it stands when reached: a key that ends the pause moves the
// ship or fires in this same tick, and the "3" that closes the quit dialog matches nothing.
// Only the digits 4 and 6 steer; the arrow keys read as "\0" and a scan code and match
// nothing, which surprises players but is how the game plays. One key a tick: each space
// waiting in the type-ahead queue fires a beam of its own in a tick of its own.
void Game::playerTick() {
  state.key = console.readKey();
  if (state.key == "Q" || state.key == "q") confirmQuit();
  if (state.key == "P" || state.key == "p") pauseGame();
  if (state.key == "4") state.shipX = state.shipX - 1;
  if (state.key == "6") state.shipX = state.shipX + 1;
  if (state.key == " ") state.fireRequested = 1;

  // Move first, clamp afterwards: a step past either end is taken back at once.
  if (state.shipX > 70) state.shipX = 70;
  if (state.shipX < 3) state.shipX = 3;

  // Redrawn every tick, and before the shot, so the beam rises from where the ship is now.
  console.setColor(colors.lightBlue, colors.black);
  console.locate(20, state.shipX);
  console.printText(state.shipSprite);

  if (state.fireRequested == 1) fireLaser();
  updateStatusLine();
}

}  // namespace korvald
