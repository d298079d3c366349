// The animated title: the wipe, the logo, the title bar, the enemy ship and the spinner
// that waits for the space bar. It runs once and ends in the game menu.
#include <array>
#include <string_view>

#include "game/game.h"
#include "game/ui/title_logo.h"
#include "machine/cp437.h"

namespace korvald {
namespace {

// 13 blanks, the name, 12 blanks: 32 cells centred in the bar.
constexpr std::string_view kTitleText = "             KORVALD            ";

struct SpinnerFrame {
  std::string_view left;
  std::string_view right;
};
// The two markers turn as mirror images of each other.
constexpr std::array<SpinnerFrame, 4> kSpinner{{
    {"/", "\\"},
    {"─", "─"},
    {"\\", "/"},
    {"│", "│"},
}};

// The enemy flying right and flying left: each the other mirrored.
constexpr std::array<std::string_view, 4> kEnemySpriteA{
    "             ▄██▄▄ ",
    "          ▄▄████▄▄ ",
    "    ▄▄▄███████▀▀   ",
    " ▀▀▀▀▀▀▀▀▀▀▀▀      ",
};
constexpr std::array<std::string_view, 4> kEnemySpriteB{
    " ▄▄██▄             ",
    " ▄▄████▄▄          ",
    "   ▀▀███████▄▄▄    ",
    "      ▀▀▀▀▀▀▀▀▀▀▀▀ ",
};

// The bar grows in visible stages: 50 turns of an empty loop of 50 counts after each.
void pauseAfterStage(TextConsole& console) {
  for (int outer = 0; outer < 50; ++outer) console.busyWait(50);
}

void wipe(TextConsole& console) {
  const std::string block = cp437::fromUtf8("█");
  for (int column = 1; column <= 79; ++column) {
    for (int row = 1; row <= 23; row += 2) {
      console.locate(row, column);
      console.printText(block);
      console.locate(row + 1, 80 - column);
      console.printText(block);
    }
  }
}

void drawTitleBar(Game& game) {
  TextConsole& console = game.console;
  console.setColor(game.colors.yellow, game.colors.magenta);
  struct Stage {
    int column;
    int count;
    int code;
  };
  for (const Stage stage :
       {Stage{15, 50, 176}, Stage{18, 44, 177}, Stage{20, 40, 178}, Stage{22, 36, 219}}) {
    console.locate(18, stage.column);
    console.printText(console.repeatChar(stage.count, stage.code));
    pauseAfterStage(console);
  }
  console.locate(18, 24);
  console.printText(std::string(kTitleText));
  pauseAfterStage(console);
}

// Reads one key; true when it is the space bar.
bool spacePressed(Game& game) {
  game.state.key = game.console.readKey();
  return game.state.key == " ";
}

void spinUntilSpace(Game& game) {
  TextConsole& console = game.console;
  for (;;) {
    if (spacePressed(game)) return;
    for (const SpinnerFrame& frame : kSpinner) {
      console.locate(8, 27);
      console.printText(cp437::fromUtf8(frame.left));
      console.locate(8, 54);
      console.printText(cp437::fromUtf8(frame.right));
      if (spacePressed(game)) return;
    }
  }
}

}  // namespace

void Game::runTitleSequence() {
  wipe(console);
  for (int row = 0; row < 6; ++row) {
    console.locate(10 + row, 14);
    console.printText(cp437::fromUtf8(kTitleLogo[row]));
  }
  drawTitleBar(*this);

  console.setColor(colors.lightGreen, colors.black);
  for (int row = 0; row < 4; ++row) {
    state.enemySpriteA[row] = cp437::fromUtf8(kEnemySpriteA[row]);
    state.enemySpriteB[row] = cp437::fromUtf8(kEnemySpriteB[row]);
  }
  for (int row = 0; row < 4; ++row) {
    console.locate(4 + row, 30);
    console.printText(state.enemySpriteA[row]);
  }

  console.setColor(colors.brightWhite);
  console.locate(8, 26);
  console.printText(cp437::fromUtf8(" │  Press [SPACE] To Begin  │ "));

  spinUntilSpace(*this);
  gameMenu();
}

}  // namespace korvald
