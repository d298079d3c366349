#pragma once
// The framed window with its drop shadow that the menu and every dialog share, and the
// program's windows. Every frame spans columns 20 to 59: a margin in the frame background,
// the frame glyphs in columns 21 and 58, the interior in 22 to 57. Also how the screens
// print their fixed texts.
#include <initializer_list>

#include "game/state/game_state.h"
#include "machine/text_console.h"

namespace korvald {

enum class LineStyle { kDouble, kSingle };

struct WindowSpec {
  int topRow;
  int bottomRow;  // greater than topRow + 1
  float ColorTable::*frameForeground;
  float ColorTable::*frameBackground;
  int dividerRow;  // 0 for none, else a row strictly between top and bottom
  LineStyle lineStyle;
  bool shadow;  // "▒" in columns 60-61 of rows topRow+1..bottomRow, and row bottomRow+1
};

// A text and the place it is printed at.
struct PlacedText {
  int row;
  int column;
  const char* text;
};

// Prints each text at its place, in the order given, in the colours in force.
void printTexts(TextConsole& console, std::initializer_list<PlacedText> texts);

inline constexpr int kWindowColumn = 20;
inline constexpr int kShadowColumn = 60;

inline constexpr WindowSpec menuWindow{
    5, 15, &ColorTable::brightWhite, &ColorTable::blue, 7, LineStyle::kDouble, true};
// Closed by blocks in the menu's red over rows 4-17, columns 20-61.
inline constexpr WindowSpec instructionsWindow{
    4, 16, &ColorTable::yellow, &ColorTable::magenta, 0, LineStyle::kDouble, true};
// Closed by blanks over rows 6-16, columns 20-61.
inline constexpr WindowSpec quitWindow{
    6, 15, &ColorTable::yellow, &ColorTable::magenta, 0, LineStyle::kDouble, true};
// Closed by blanks over rows 8-16, columns 20-63.
inline constexpr WindowSpec pauseWindow{
    8, 15, &ColorTable::yellow, &ColorTable::red, 0, LineStyle::kDouble, true};
// Never closed: it stays under the menu until the menu is drawn afresh.
inline constexpr WindowSpec configureWindow{
    18, 22, &ColorTable::yellow, &ColorTable::red, 0, LineStyle::kDouble, true};

}  // namespace korvald
