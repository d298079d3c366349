// The quit confirmation and the pause notice, opened from a running game, and the menu's
// configure notice.
#include "game.h"
#include "ui/window.h"

namespace korvald {

void Game::confirmQuit() {
  drawWindow(quitWindow);
  console.setColor(colors.yellow, colors.magenta);
  console.locate(8, 27);
  console.printText("You have decided to admit");
  console.locate(9, 27);
  console.printText("your inferiority, correct?");
  console.locate(11, 30);
  console.printText("    1)  DOS         ");
  console.locate(12, 30);
  console.printText("    2)  Main Menu   ");
  console.locate(13, 30);
  console.printText("    3)  Huh?        ");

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
  drawWindow(pauseWindow);
  console.setColor(colors.yellow, colors.red);
  console.locate(10, 22);
  console.printText(" Well, Commander, either the game");
  console.locate(11, 22);
  console.printText(" is moving REEAAALLY slow, or else");
  console.locate(12, 22);
  console.printText(" you've paused the game.");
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
  drawWindow(configureWindow);
  console.setColor(colors.yellow, colors.red);
  console.locate(19, 22);
  console.printText("   This option has a lot of useful ");
  console.locate(20, 22);
  console.printText(" options, including changing the ");
  console.locate(21, 22);
  console.printText(" speed for slower computers. ");
}

}  // namespace korvald
