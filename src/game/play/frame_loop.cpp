#include "game/game.h"

namespace korvald {

// Five ticks of the player against one to five enemy steps: the level alone decides how
// many of the optional steps run, and each test reads the level as it stands at that
// moment, so a hit can add a step later in the same pass. Nothing here waits; the pace is
// the drawing's. The quit dialog's way back to the menu unwinds through here.
void Game::runFrameLoop() {
  for (;;) {
    playerTick();
    if (state.level > 5) enemyStep();
    playerTick();
    if (state.level > 15) enemyStep();
    playerTick();
    enemyStep();
    playerTick();
    if (state.level > 10) enemyStep();
    playerTick();
    if (state.level > 20) enemyStep();
    updateStatusLine();
  }
}

}  // namespace korvald
