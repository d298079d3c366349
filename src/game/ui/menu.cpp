// The game menu, the program's hub, and its instructions page.
#include "game/game.h"
#include "game/ui/window.h"

namespace korvald {
namespace {

void drawMenu(Game& game) {
  TextConsole& console = game.console;
  const ColorTable& colors = game.colors;
  console.setColor(colors.yellow, colors.red);
  console.clearScreen();
  game.drawWindow(menuWindow);
  console.setColor(colors.yellow, colors.blue);
  console.locate(6, 35);
  console.printText(" GAME MENU ");
  console.setColor(colors.lightGreen, colors.blue);
  printTexts(console, {{9, 32, "1)  Play Game    "},
                       {10, 32, "2)  Restart Game "},
                       {11, 32, "3)  Instructions "},
                       {12, 32, "4)  Quit         "},
                       {13, 32, "5)  Configure    "}});
}

// Reads keys until a choice leaves the menu; returns when the menu must be drawn afresh.
void runMenuKeys(Game& game) {
  TextConsole& console = game.console;
  std::string& key = game.state.key;
  for (;;) {
    key = console.readKey();
    if (key == "5") {
      game.showConfigureNotice();
    } else if (key == "4") {
      console.endProgram();
    } else if (key == "3") {
      game.showInstructions();
      return;
    } else if (key == "2") {
      game.restartGame();
      return;
    } else if (key == "1") {
      game.startGame();
      return;
    } else if (!key.empty()) {
      console.playTone(100, 2);
    }
  }
}

}  // namespace

void Game::gameMenu() {
  // Every way back to the menu ends one turn of this loop, so going back and forth
  // between a game and the menu never deepens the call chain.
  for (;;) {
    try {
      drawMenu(*this);
      runMenuKeys(*this);
    } catch (const ReturnToMenu&) {
      // The quit confirmation's "Main Menu": the game state keeps every value.
    }
  }
}

void Game::showInstructions() {
  console.setColor(colors.red);
  fillRows(5, 15, kWindowColumn, console.repeatChar(42, 219));
  drawDialog(instructionsWindow, {{6, 23, "   Use the 4 and 6 keys       "},
                                  {7, 23, "   to move around the screen. "},
                                  {8, 23, "   Make sure that the numlock "},
                                  {9, 23, "   is on.  Use the spacebar to"},
                                  {10, 23, "   fire.  Press Q to quit to "},
                                  {11, 23, "   DOS or the main menu.  Press"},
                                  {12, 23, "   P to pause the game. "}});
  console.setColor(colors.brightWhite);
  console.locate(15, 23);
  console.printText("      Press [SPACE] when done.");

  do {
    state.key = console.readKey();
  } while (state.key != " ");

  console.setColor(colors.red);
  fillRows(4, 17, kWindowColumn, console.repeatChar(42, 219));
}

}  // namespace korvald
