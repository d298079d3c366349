#pragma once
// The game: one GameState, one ColorTable and the console they are drawn on. Every
// routine is a member without parameters (bar the window primitives) and is defined
// in the file of its subsystem: state/, ui/ or play/.
#include <initializer_list>

#include "game/state/game_state.h"
#include "machine/text_console.h"

namespace korvald {

struct WindowSpec;
struct PlacedText;

// Thrown by the quit confirmation's "Main Menu" choice and caught by the game menu's
// loop: the dialog, the tick and the frame loop unwind and nothing stays pending.
struct ReturnToMenu {};

class Game {
 public:
  explicit Game(TextConsole& screen) : console(screen) {}

  GameState state;
  ColorTable colors;
  TextConsole& console;
  // Set as play first begins (the playfield drawn): what runs the game keeps only a game
  // that got this far. No routine reads it.
  bool playBegun = false;

  // state/: start-up and the monitor-type prompt.
  void startUp();
  void selectColorScheme();

  // ui/: title, windows, menu and dialogs.
  void runTitleSequence();
  void fillRows(float firstRow, float lastRow, float column, const std::string& text);
  void drawWindow(const WindowSpec& window);
  // The window, then its texts in the frame's colours.
  void drawDialog(const WindowSpec& window, std::initializer_list<PlacedText> texts);
  void gameMenu();
  void showInstructions();
  void confirmQuit();
  void pauseGame();
  void showConfigureNotice();

  // play/: the game itself.
  void startGame();
  void restartGame();
  void drawPlayfield();
  void runFrameLoop();
  void playerTick();
  void fireLaser();
  void enemyStep();
  void respawnEnemy();
  void dropBomb();
  void updateStatusLine();
};

}  // namespace korvald
