/*
 * Draws windows as layers: the frame row by row, then its shadow, then the texts over the blank
 * interior. Nothing underneath is saved, so whoever closes a window must paint over its rows.
 */
#include "game/ui/window.h"

#include "game/game.h"
#include "machine/cp437.h"

namespace korvald {

void printTexts(TextConsole& console, std::initializer_list<PlacedText> texts) {
  for (const PlacedText& placed : texts) {
    console.locate(placed.row, placed.column);
    console.printText(placed.text);
  }
}

void Game::fillRows(float firstRow, float lastRow, float column, const std::string& text) {
  for (float row = firstRow; row <= lastRow; ++row) {
    console.locate(row, column);
    console.printText(text);
  }
}

void Game::drawWindow(const WindowSpec& window) {
  const bool single = window.lineStyle == LineStyle::kSingle;
  const std::string& top = single ? state.boxTopSingle : state.boxTopDouble;
  const std::string& side = single ? state.boxSideSingle : state.boxSideDouble;
  const std::string& bottom = single ? state.boxBottomSingle : state.boxBottomDouble;

  // The window names colour roles, not codes; they are looked up in `colors` here, so the constant
  // windows follow the chosen monitor.
  console.setColor(colors.*window.frameForeground, colors.*window.frameBackground);
  console.locate(window.topRow, kWindowColumn);
  console.printText(top);
  // With menuWindow (5, 15, divider 7), sides fill rows 6 and 8-14; divider 0 matches no row.
  for (int row = window.topRow + 1; row < window.bottomRow; ++row) {
    console.locate(row, kWindowColumn);
    console.printText(row == window.dividerRow ? state.boxDividerSingle : side);
  }
  console.locate(window.bottomRow, kWindowColumn);
  console.printText(bottom);

  if (window.shadow) {
    console.setColor(colors.gray, colors.black);
    // For quitWindow (6-15) this covers rows 7-15, and the strip below covers row 16, columns
    // 22-61.
    fillRows(window.topRow + 1, window.bottomRow, kShadowColumn, cp437::fromUtf8("▒▒"));
    console.locate(window.bottomRow + 1, kWindowColumn + 2);
    console.printText(console.repeatChar(40, 177));
  }
}

void Game::drawDialog(const WindowSpec& window, std::initializer_list<PlacedText> texts) {
  drawWindow(window);
  // Needed again because a shadow leaves gray on black in force.
  console.setColor(colors.*window.frameForeground, colors.*window.frameBackground);
  printTexts(console, texts);
}

}  // namespace korvald
