#pragma once
// What the tests of the menu, the dialogs and the title share: a game prepared as start-up
// and the colour prompt leave it, an expected screen built from texts, windows and
// positions, and a check that a call ends the program.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>

#include "game/game.h"
#include "machine/cp437.h"
#include "machine/memory_console.h"

namespace korvald::test_support {

// The colour-monitor column.
inline constexpr ColorTable kColorMonitor{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 30};
// The monochrome column: the eight dark roles hold 1, the bright ones 0. Drawn with it,
// a colour written as a fixed code shows up where a role would not.
inline constexpr ColorTable kMonochromeMonitor{1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The enemy rows the title must assign: set A flies right, set B left.
inline constexpr std::array<std::string_view, 4> kEnemySpriteA{
    "             ▄██▄▄ ", "          ▄▄████▄▄ ", "    ▄▄▄███████▀▀   ", " ▀▀▀▀▀▀▀▀▀▀▀▀      "};
inline constexpr std::array<std::string_view, 4> kEnemySpriteB{
    " ▄▄██▄             ", " ▄▄████▄▄          ", "   ▀▀███████▄▄▄    ", "      ▀▀▀▀▀▀▀▀▀▀▀▀ "};

// The strings and colours start-up and the colour prompt prepare, written out in full so
// a fault in start-up does not show up here.
inline void prepareGame(Game& game) {
  GameState& s = game.state;
  s.boxTopDouble = cp437::fromUtf8(" ╔════════════════════════════════════╗ ");
  s.boxTopSingle = cp437::fromUtf8(" ┌────────────────────────────────────┐ ");
  s.boxSideDouble = cp437::fromUtf8(" ║                                    ║ ");
  s.boxSideSingle = cp437::fromUtf8(" │                                    │ ");
  s.boxDividerSingle = cp437::fromUtf8(" ╟────────────────────────────────────╢ ");
  s.boxBottomDouble = cp437::fromUtf8(" ╚════════════════════════════════════╝ ");
  s.boxBottomSingle = cp437::fromUtf8(" └────────────────────────────────────┘ ");
  s.shipSprite = cp437::fromUtf8(" ╓┼▄█▄┼╖ ");
  s.shipX = 15;
  s.enemyX = 3;
  s.enemyRow = 5;
  s.beamDelay = 150;
  s.lives = 10;
  s.pointsPerHit = 10;
  s.bombChance = 20;
  s.bombDelay = 2;
  s.bombMinLevel = 5;
  game.colors = kColorMonitor;
  // The prompt leaves a cleared light-blue-on-black screen and the whole screen as window.
  game.console.setColor(9, 0);
  game.console.clearScreen();
  game.console.setTextWindow(1, 25);
}

// Whether `run` ends the program with `status`, rather than coming back.
template <typename Run>
testing::AssertionResult endsProgramWith(int status, Run run) {
  try {
    run();
  } catch (const ProgramExit& exit) {
    if (exit.status == status) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the program ended with status " << exit.status;
  }
  return testing::AssertionFailure() << "it came back";
}

// A string of `count` copies of one UTF-8 glyph.
inline std::string repeat(std::string_view glyph, int count) {
  std::string out;
  for (int n = 0; n < count; ++n) out += glyph;
  return out;
}

// A screen the way the player must see it. Cells start as blanks in white on black.
class ExpectedScreen {
 public:
  ExpectedScreen() = default;
  // Starts from what the console shows now, for checking that a change touched nothing else.
  explicit ExpectedScreen(const MemoryConsole& console) {
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) at(row, column) = console.cell(row, column);
  }

  // Every cell a blank in these colours, as a clear leaves it.
  void clear(int foreground, int background) {
    cells_.fill(Cell{' ', static_cast<std::uint8_t>(foreground),
                     static_cast<std::uint8_t>(background), false});
  }
  // UTF-8 text from (row, column) in the given colours.
  void put(int row, int column, std::string_view text, int foreground, int background) {
    for (const char code : cp437::fromUtf8(text)) {
      at(row, column++) =
          Cell{static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(foreground % 16),
               static_cast<std::uint8_t>(background % 8), foreground >= 16};
    }
  }
  // The same text on each row from firstRow to lastRow.
  void putRows(int firstRow, int lastRow, int column, std::string_view text, int foreground,
               int background) {
    for (int row = firstRow; row <= lastRow; ++row) put(row, column, text, foreground, background);
  }
  // A text and where it starts.
  struct Text {
    int row;
    int column;
    std::string_view text;
  };
  // Each text at its place, all in the same colours.
  void putTexts(std::initializer_list<Text> texts, int foreground, int background) {
    for (const Text& t : texts) put(t.row, t.column, t.text, foreground, background);
  }
  // A double-framed window in columns 20 to 59 of rows top..bottom, with a divider on
  // `dividerRow` unless it is 0, and its gray shadow to the right and below.
  void putWindow(int top, int bottom, int foreground, int background, int dividerRow = 0) {
    put(top, 20, " ╔" + repeat("═", 36) + "╗ ", foreground, background);
    for (int row = top + 1; row < bottom; ++row) {
      const std::string line =
          row == dividerRow ? " ╟" + repeat("─", 36) + "╢ " : " ║" + repeat(" ", 36) + "║ ";
      put(row, 20, line, foreground, background);
    }
    put(bottom, 20, " ╚" + repeat("═", 36) + "╝ ", foreground, background);
    putRows(top + 1, bottom, 60, "▒▒", 8, 0);
    put(bottom + 1, 22, repeat("▒", 40), 8, 0);
  }
  // A dialog: the window, and its texts in the frame's colours.
  void putDialog(int top, int bottom, int foreground, int background,
                 std::initializer_list<Text> texts) {
    putWindow(top, bottom, foreground, background);
    putTexts(texts, foreground, background);
  }
  Cell& at(int row, int column) {
    return cells_[static_cast<std::size_t>((row - 1) * 80 + column - 1)];
  }
  const Cell& at(int row, int column) const {
    return cells_[static_cast<std::size_t>((row - 1) * 80 + column - 1)];
  }

  // Every cell compared: glyph, foreground, background, blink. Lists the first differences.
  testing::AssertionResult matches(const MemoryConsole& console) const {
    std::ostringstream out;
    int differences = 0;
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const Cell& want = at(row, column);
        const Cell& got = console.cell(row, column);
        if (want == got) continue;
        if (++differences <= 12) {
          out << "\n  row " << row << " column " << column << ": want " << describe(want)
              << ", got " << describe(got);
        }
      }
    }
    if (differences == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << differences << " cells differ:" << out.str();
  }

 private:
  static std::string describe(const Cell& cell) {
    std::ostringstream out;
    out << "'" << cp437::toUtf8(std::string(1, static_cast<char>(cell.code))) << "' "
        << int{cell.foreground} << "/" << int{cell.background} << (cell.blink ? " blink" : "");
    return out.str();
  }
  std::array<Cell, 25 * 80> cells_{};
};

// The menu's configure notice, which both the menu and the notice's own tests look for.
inline void putConfigureNotice(ExpectedScreen& s) {
  s.putDialog(18, 22, 14, 4,
              {{19, 22, "   This option has a lot of useful "},
               {20, 22, " options, including changing the "},
               {21, 22, " speed for slower computers. "}});
}

}  // namespace korvald::test_support
