/*
 * Draws windows on a MemoryConsole and compares the result with positions and colours written out
 * by hand. The program's own windows run through one parameterized test; two plain tests cover a
 * window with single lines and no shadow, and the lookup of colours in the game's table. A test
 * that changes the table does so after prepareGame and before drawWindow, since the colours are
 * looked up when the window is drawn.
 */
#include "game/ui/window.h"

#include <gtest/gtest.h>

#include "ui_test_support.h"

namespace korvald {
namespace {

using test_support::ExpectedScreen;
using test_support::repeat;

struct WindowCase {
  const char* name;
  const WindowSpec* window;
  int top;
  int bottom;
  // Row of the dividing line, such as 7 within the menu's rows 5 to 15; 0 means the window has
  // none.
  int divider;
  int foreground;
  int background;
};

// The program's windows as they must look: double frame, margins, divider, shadow.
const WindowCase kWindows[] = {
    {"menu", &menuWindow, 5, 15, 7, 15, 1},
    {"instructions", &instructionsWindow, 4, 16, 0, 14, 5},
    {"quit", &quitWindow, 6, 15, 0, 14, 5},
    {"pause", &pauseWindow, 8, 15, 0, 14, 4},
    {"configure", &configureWindow, 18, 22, 0, 14, 4},
};

void PrintTo(const WindowCase& c, std::ostream* out) {
  *out << c.name;
}

class WindowDrawing : public testing::TestWithParam<WindowCase> {
 protected:
  WindowDrawing() {
    test_support::prepareGame(game);
    console.setColor(14, 4);
    console.clearScreen();
  }
  MemoryConsole console;
  Game game{console};
};

TEST_P(WindowDrawing, FrameAndShadowExactlyWhereTheyBelongAndNothingElse) {
  const WindowCase& c = GetParam();
  game.drawWindow(*c.window);

  ExpectedScreen expected;
  expected.clear(14, 4);
  expected.putWindow(c.top, c.bottom, c.foreground, c.background, c.divider);
  EXPECT_TRUE(expected.matches(console));

  // The corners the shadow leaves out keep what was there.
  for (const auto& [row, column] :
       {std::pair{c.top, 60}, {c.top, 61}, {c.bottom + 1, 20}, {c.bottom + 1, 21}}) {
    EXPECT_EQ(console.cell(row, column), (Cell{' ', 14, 4, false})) << row << "," << column;
  }
  // Text printed next, without a colour of its own, would come out gray on black.
  EXPECT_EQ(console.screen().foreground(), 8);
  EXPECT_EQ(console.screen().background(), 0);
}

INSTANTIATE_TEST_SUITE_P(ProgramWindows, WindowDrawing, testing::ValuesIn(kWindows),
                         [](const auto& param) { return std::string(param.param.name); });

// A plain TEST, so the fixture class of the same name is not used and the console and game are
// built here.
TEST(WindowDrawing, SingleLinesWithoutShadowLeaveTheFrameColoursInForce) {
  MemoryConsole console;
  Game game{console};
  test_support::prepareGame(game);
  const ExpectedScreen before(console);
  const WindowSpec plain{4,    11, &ColorTable::yellow, &ColorTable::red, 0, LineStyle::kSingle,
                         false};
  game.drawWindow(plain);

  ExpectedScreen expected = before;
  // A margin cell, a corner, 36 line cells, a corner and a margin cell make 40, so the window
  // spans columns 20 to 59.
  expected.put(4, 20, " ┌" + repeat("─", 36) + "┐ ", 14, 4);
  expected.putRows(5, 10, 20, " │" + repeat(" ", 36) + "│ ", 14, 4);
  expected.put(11, 20, " └" + repeat("─", 36) + "┘ ", 14, 4);
  EXPECT_TRUE(expected.matches(console));
  EXPECT_EQ(console.screen().foreground(), 14);
  EXPECT_EQ(console.screen().background(), 4);
}

TEST(WindowDrawing, FramesTakeTheirColoursFromTheTableByRole) {
  MemoryConsole console;
  Game game{console};
  test_support::prepareGame(game);
  // The monochrome column: brightWhite 0, blue 1, gray 0, black 1.
  game.colors.brightWhite = 0;
  game.colors.blue = 1;
  game.colors.gray = 0;
  game.colors.black = 1;
  game.drawWindow(menuWindow);
  // Column 20 is the margin, so the frame's corner is at 21; the shadow starts at column 60, one
  // row below the top.
  EXPECT_EQ(console.cell(5, 21), (Cell{201, 0, 1, false}));
  EXPECT_EQ(console.cell(6, 60), (Cell{177, 0, 1, false}));
}

}  // namespace
}  // namespace korvald
