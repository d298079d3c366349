/*
 * Checks the 25 by 80 text screen through its cells, its print position and its revision counter.
 * Printing writes cells in the current colours and moves the position, which decides whether the
 * next text wraps, breaks the line or scrolls the text window. Rows and columns count from 1. Each
 * test builds its own screen, so nothing carries over between them.
 */
#include "machine/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "machine/text_console.h"

namespace korvald {
namespace {

// Gathers the character codes of one row and leaves colours out, so rows can be compared as
// strings whatever they were printed in.
std::string rowCodes(const Screen& screen, int row) {
  std::string codes;
  for (int c = 1; c <= Screen::kColumns; ++c)
    codes.push_back(static_cast<char>(screen.cell(row, c).code));
  return codes;
}

// Fills the text with blanks to a full row, the form rowCodes returns.
std::string padded(std::string text) {
  text.resize(Screen::kColumns, ' ');
  return text;
}

TEST(Screen, PrintWritesCellsInCurrentColoursAndBreaksTheLine) {
  Screen screen;
  // 30 is 14 plus 16, and the 16 turns blinking on; the background keeps its low three bits, so 12
  // becomes 4.
  screen.setColor(30, 12);  // blinking yellow on red (12 shows as 4)
  screen.locate(3, 10);
  EXPECT_EQ(screen.print("AB", true), 2);
  EXPECT_EQ(screen.cell(3, 10), (Cell{'A', 14, 4, true}));
  EXPECT_EQ(screen.cell(3, 11), (Cell{'B', 14, 4, true}));
  // The line break moves the position but leaves the rest of the row untouched.
  EXPECT_EQ(screen.cell(3, 12), Cell{});
  EXPECT_EQ(screen.row(), 4);
  EXPECT_EQ(screen.column(), 1);
  screen.print("C", false);
  EXPECT_EQ(screen.row(), 4);
  EXPECT_EQ(screen.column(), 2);
}

TEST(Screen, PrintOnTheWindowsBottomRowScrollsOnlyWithTheDefaultWindow) {
  // The same steps run under both windows; what differs is whether row 24 is the bottom row, and
  // so whether the break after "last" scrolls.
  for (const int bottom : {24, 25}) {
    SCOPED_TRACE(bottom);
    Screen screen;
    screen.setTextWindow(1, bottom);
    screen.locate(1, 1);
    screen.print("top", true);
    screen.locate(25, 1);
    screen.print("status", false);
    // Changed before the scroll, so that the blank row it brings in can be told from a default
    // one.
    screen.setColor(7, 1);
    screen.locate(24, 1);
    screen.print("last", true);
    if (bottom == 24) {
      // Rows 1 to 24 moved up by one: "last" went from 24 to 23 and "top" left the screen.
      EXPECT_EQ(rowCodes(screen, 23), padded("last"));
      EXPECT_EQ(screen.cell(24, 1), (Cell{' ', 7, 1, false}));  // new row in current background
      EXPECT_EQ(rowCodes(screen, 1), padded(""));
      EXPECT_EQ(screen.row(), 24);
    } else {
      // Row 24 is not the bottom here, so the break just steps to row 25 and nothing moves.
      EXPECT_EQ(rowCodes(screen, 1), padded("top"));
      EXPECT_EQ(rowCodes(screen, 24), padded("last"));
      EXPECT_EQ(screen.row(), 25);
    }
    EXPECT_EQ(rowCodes(screen, 25), padded("status"));  // row 25 never scrolls with 1..24
  }
}

TEST(Screen, TextThatWouldPassColumn80StartsOnTheNextRow) {
  struct Case {
    int column;
    std::string text;
    int row, startColumn;   // where the text lands
    int endRow, endColumn;  // the position afterwards (with the line break)
  };
  // Ten characters from column 71 end in column 80 and fit; from column 72 they would need column
  // 81.
  const Case cases[] = {
      {71, "1234567890", 5, 71, 6, 1},  // ends in column 80: one row on
      {72, "1234567890", 6, 1, 7, 1},   // one too many: moved to the next row
      {1, std::string(80, 'x'), 5, 1, 6, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    Screen screen;
    screen.locate(5, c.column);
    screen.print(c.text, true);
    EXPECT_EQ(screen.cell(c.row, c.startColumn).code, static_cast<std::uint8_t>(c.text[0]));
    EXPECT_EQ(screen.row(), c.endRow);
    EXPECT_EQ(screen.column(), c.endColumn);
    // Text that moves does so whole: none of it may stay behind in the row where it was to start.
    if (c.row == 6) {
      EXPECT_EQ(screen.cell(5, 72).code, ' ');
    }
  }
}

TEST(Screen, TextLongerThanARowWrapsFromColumnOne) {
  Screen screen;
  screen.locate(2, 1);
  // No row can hold 85 characters, so 80 fill row 2 and 5 go to row 3, leaving the position in
  // column 6.
  screen.print(std::string(85, '#'), false);
  EXPECT_EQ(screen.cell(2, 80).code, '#');
  EXPECT_EQ(screen.cell(3, 5).code, '#');
  EXPECT_EQ(screen.cell(3, 6).code, ' ');
  EXPECT_EQ(screen.column(), 6);
}

TEST(Screen, InlineTextEndingInColumn80MakesTheNextTextStartANewRow) {
  Screen screen;
  screen.locate(4, 79);
  // These two fill columns 79 and 80; with no line break asked for, the next print still has to go
  // to row 5.
  screen.print("ab", false);
  screen.print("c", false);
  EXPECT_EQ(screen.cell(5, 1).code, 'c');
}

TEST(Screen, ClearFillsEveryRowInCurrentColoursAndHomes) {
  Screen screen;
  screen.locate(12, 40);
  screen.print("x", false);
  screen.setColor(0, 1);
  screen.clear();
  for (int r = 1; r <= 25; ++r) {
    // ASSERT rather than EXPECT, so that a wrong fill stops at its first cell instead of reporting
    // up to 2000.
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(screen.cell(r, c), (Cell{' ', 0, 1, false}));
  }
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 1);
}

TEST(Screen, OutOfRangeArgumentsAreIllegalAndChangeNothing) {
  Screen screen;
  screen.setTextWindow(3, 20);
  screen.setColor(5, 2);
  EXPECT_NO_THROW(screen.locate(25, 80));  // row 25 is always allowed
  // The last accepted move, and so the position the rejected calls below must leave in place.
  EXPECT_NO_THROW(screen.locate(3, 1));
  EXPECT_NO_THROW(screen.setColor(31, 15));
  // Sets the colours again after the extreme pair above was accepted, to have known values to
  // compare with at the end.
  screen.setColor(5, 2);
  EXPECT_THROW(screen.locate(2, 1), IllegalFunctionCall);   // above the window
  EXPECT_THROW(screen.locate(21, 1), IllegalFunctionCall);  // below the window
  EXPECT_THROW(screen.locate(26, 1), IllegalFunctionCall);
  EXPECT_THROW(screen.locate(10, 0), IllegalFunctionCall);
  EXPECT_THROW(screen.locate(10, 81), IllegalFunctionCall);
  EXPECT_THROW(screen.setColor(32, 0), IllegalFunctionCall);
  EXPECT_THROW(screen.setColor(-1, 0), IllegalFunctionCall);
  EXPECT_THROW(screen.setColor(0, 16), IllegalFunctionCall);
  // The form without a background has the same upper limit of 31 for the foreground.
  EXPECT_THROW(screen.setColor(32), IllegalFunctionCall);
  EXPECT_THROW(screen.setTextWindow(0, 10), IllegalFunctionCall);
  EXPECT_THROW(screen.setTextWindow(10, 26), IllegalFunctionCall);
  EXPECT_THROW(screen.setTextWindow(11, 10), IllegalFunctionCall);
  // Position, colours and window are read after the whole series, so a rejected call that had
  // stored part of its arguments would show here.
  EXPECT_EQ(screen.row(), 3);
  EXPECT_EQ(screen.column(), 1);
  EXPECT_EQ(screen.foreground(), 5);
  EXPECT_EQ(screen.background(), 2);
  EXPECT_EQ(screen.windowTop(), 3);
  EXPECT_EQ(screen.windowBottom(), 20);
}

TEST(Screen, RevisionMovesOnlyWhenCellsChange) {
  Screen screen;
  const auto start = screen.revision();
  screen.locate(5, 5);
  screen.setColor(3, 1);
  // Moving, choosing colours and printing an empty string touch no cell, so the revision must
  // stand still.
  screen.print("", false);
  EXPECT_EQ(screen.revision(), start);
  screen.print("x", false);
  EXPECT_GT(screen.revision(), start);
}

}  // namespace
}  // namespace korvald
