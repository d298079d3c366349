/*
 * Builds the CP437 border strings and the ship and sets the start values, then runs the colour
 * prompt and the title. The prompt draws its window from those borders, and the title needs the
 * colours it picks, so the order matters. The title goes on into the menu's endless loop.
 */
#include "game/game.h"
#include "machine/cp437.h"

namespace korvald {

void Game::startUp() {
  console.clearScreen();

  // Window borders: left piece, 36 of the fill, right piece; in this order.
  state.boxTopDouble = cp437::fromUtf8(" ╔") + console.repeatChar(36, 205) + cp437::fromUtf8("╗ ");
  state.boxTopSingle = cp437::fromUtf8(" ┌") + console.repeatChar(36, 196) + cp437::fromUtf8("┐ ");
  state.boxSideDouble = cp437::fromUtf8(" ║") + console.spaces(36) + cp437::fromUtf8("║ ");
  state.boxSideSingle = cp437::fromUtf8(" │") + console.spaces(36) + cp437::fromUtf8("│ ");
  state.boxDividerSingle =
      cp437::fromUtf8(" ╟") + console.repeatChar(36, 196) + cp437::fromUtf8("╢ ");
  state.boxBottomDouble =
      cp437::fromUtf8(" ╚") + console.repeatChar(36, 205) + cp437::fromUtf8("╝ ");
  state.boxBottomSingle =
      cp437::fromUtf8(" └") + console.repeatChar(36, 196) + cp437::fromUtf8("┘ ");

  state.shipSprite = cp437::fromUtf8(" ╓┼▄█▄┼╖ ");

  state.shipX = 15;
  // Not seen in play: startGame() calls respawnEnemy() before the first step, which sets 4 or 57.
  state.enemyX = 3;
  state.enemyRow = 5;
  state.fireRequested = 0;
  state.beamDelay = 150;
  state.lives = 10;
  state.pointsPerHit = 10;
  state.bombChance = 20;
  state.bombDelay = 2;
  state.bombMinLevel = 5;

  selectColorScheme();
  runTitleSequence();
}

}  // namespace korvald
