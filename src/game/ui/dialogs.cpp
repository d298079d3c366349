// The quit confirmation and the pause notice, opened from a running game, and the menu's
// configure notice.
#include "game/game.h"
#include "game/ui/window.h"

namespace korvald {

void Game::confirmQuit() {
  drawDialog(quitWindow, {{8, 27, "You have decided to admit"},
                          {9, 27, "your inferiority, correct?"},
                          {11, 30, "    1)  DOS         "},
                          {12, 30, "    2)  Main Menu   "},
                          {13, 30, "    3)  Huh?        "}});

  for (;;) {
    state.key = console.readKey();
    if (state.key == "1") console.endProgram();
    // The game is abandoned: the menu's loop catches this, above the frame loop.
    if (state.key == "2") throw ReturnToMenu{};
    if (state.key == "3") break;
  }

  console.setColor(colors.lightBlue, colors.black);
  fillRows(6, 16, kWindowColumn, console.spaces(42));
}

void Game::pauseGame() {
  drawDialog(pauseWindow, {{10, 22, " Well, Commander, either the game"},
                           {11, 22, " is moving REEAAALLY slow, or else"},
                           {12, 22, " you've paused the game."}});
  console.setColor(colors.lightCyan, colors.red);
  console.locate(14, 22);
  console.printText("        Press Any Key To Continue ");

  do {
    state.key = console.readKey();
  } while (state.key.empty());

  // Two columns wider than the window and its shadow.
  console.setColor(colors.lightBlue, colors.black);
  fillRows(8, 16, kWindowColumn, console.spaces(44));
}

void Game::showConfigureNotice() {
  drawDialog(configureWindow, {{19, 22, "   This option has a lot of useful "},
                               {20, 22, " options, including changing the "},
                               {21, 22, " speed for slower computers. "}});
}

}  // namespace korvald
