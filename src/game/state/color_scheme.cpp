#include "game/game.h"
#include "game/ui/window.h"

namespace korvald {

namespace {

constexpr ColorTable kColorMonitor{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 30};
// A monochrome adapter knows only "off" and "on": the dark roles light up, the bright
// ones stay dark.
constexpr ColorTable kMonochromeMonitor{1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};

}  // namespace

void Game::selectColorScheme() {
  // The table is still empty, so the prompt uses fixed codes: yellow on red.
  console.setColor(14, 4);
  console.clearScreen();

  console.locate(4, 20);
  console.printText(state.boxTopSingle);
  for (float row = 5; row <= 10; ++row) {
    console.locate(row, 20);
    console.printText(state.boxSideSingle);
  }
  console.locate(11, 20);
  console.printText(state.boxBottomSingle);

  printTexts(console, {{6, 28, "Moniter Type: "}, {8, 34, "[C]olor"}, {9, 34, "[M]onochrome"}});

  for (;;) {
    state.key = console.readKey();
    if (state.key == "C" || state.key == "c") colors = kColorMonitor;
    if (state.key == "M" || state.key == "m") colors = kMonochromeMonitor;
    if (state.key == "M" || state.key == "m" || state.key == "C" || state.key == "c") break;
  }

  console.clearScreen();
  console.setColor(colors.lightBlue, colors.black);
  console.clearScreen();
  console.setTextWindow(1, 25);
}

}  // namespace korvald
