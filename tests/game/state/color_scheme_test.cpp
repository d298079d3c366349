/*
 * Drives the monitor-type prompt with scripted keys on an in-memory console and checks the screen,
 * the colour table and the keys left unread. Without a valid choice the prompt goes on waiting, so
 * those tests end through the idle limit and expect the picture and the zeroed table unchanged.
 * With a valid choice the call returns, the table is filled and the screen is cleared in the new
 * colours.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "machine/cp437.h"
#include "machine/memory_console.h"
#include "test_keys.h"

namespace korvald {
namespace {

// The table as it stands before a choice is made; the tests use it to show that nothing has been
// filled in yet.
constexpr ColorTable kZero{};

// Compares field by field. A field added to the table has to be added to both lists, or a
// difference in it goes unnoticed.
bool operator==(const ColorTable& a, const ColorTable& b) {
  return std::vector<float>{a.black,       a.blue,       a.green,    a.cyan,         a.red,
                            a.magenta,     a.brown,      a.white,    a.gray,         a.lightBlue,
                            a.lightGreen,  a.lightCyan,  a.lightRed, a.lightMagenta, a.yellow,
                            a.brightWhite, a.blinkYellow} ==
         std::vector<float>{b.black,       b.blue,       b.green,    b.cyan,         b.red,
                            b.magenta,     b.brown,      b.white,    b.gray,         b.lightBlue,
                            b.lightGreen,  b.lightCyan,  b.lightRed, b.lightMagenta, b.yellow,
                            b.brightWhite, b.blinkYellow};
}

class ColorSchemePrompt : public testing::Test {
 protected:
  // Start-up normally builds these border strings, but these tests call the prompt directly, so
  // they are supplied here. The idle limit turns an endless wait for a key into ScriptEnded.
  ColorSchemePrompt() {
    game.state.boxTopSingle = cp437::fromUtf8(" ┌────────────────────────────────────┐ ");
    game.state.boxSideSingle = cp437::fromUtf8(" │                                    │ ");
    game.state.boxBottomSingle = cp437::fromUtf8(" └────────────────────────────────────┘ ");
    console.setIdleLimit(0.5);
  }

  // Runs the prompt until the script is used up and the prompt has waited for a while.
  void runUntilIdle() { EXPECT_THROW(game.selectColorScheme(), ScriptEnded); }

  // The prompt as the player must see it, row by row.
  static std::vector<std::string> expectedPrompt() {
    // Row 0 is unused, so that the index equals the screen row, which counts from 1.
    std::vector<std::string> rows(26, std::string(80, ' '));
    auto put = [&](int row, int column, const std::string& text) {
      std::string& line = rows[static_cast<std::size_t>(row)];
      // Converted first so that each glyph is one byte and offsets match columns: column 20 is
      // offset 19. In UTF-8 the box glyphs take several bytes and would shift what follows.
      const std::string codes = cp437::fromUtf8(text);
      line.replace(static_cast<std::size_t>(column - 1), codes.size(), codes);
    };
    put(4, 20, " ┌────────────────────────────────────┐ ");
    for (int row = 5; row <= 10; ++row) put(row, 20, " │                                    │ ");
    put(11, 20, " └────────────────────────────────────┘ ");
    // The texts go in after the box, since they overwrite part of its blank interior.
    put(6, 28, "Moniter Type: ");
    put(8, 34, "[C]olor");
    put(9, 34, "[M]onochrome");
    // Back to UTF-8, the form in which rowText returns a row.
    for (auto& row : rows) row = cp437::toUtf8(row);
    return rows;
  }

  void expectPromptShown() {
    const auto expected = expectedPrompt();
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(console.rowText(row), expected[static_cast<std::size_t>(row)]) << "row " << row;
      // The colours are checked on blank cells too, so the whole screen must be yellow on red, not
      // just the box. A failed ASSERT leaves only this helper; the calling test goes on.
      for (int column = 1; column <= 80; ++column) {
        const Cell& cell = console.cell(row, column);
        ASSERT_EQ(cell.foreground, 14) << row << "," << column;
        ASSERT_EQ(cell.background, 4) << row << "," << column;
        ASSERT_FALSE(cell.blink);
      }
    }
  }

  MemoryConsole console;
  Game game{console};
};

TEST_F(ColorSchemePrompt, ShowsTheFramedQuestionInYellowOnRedAndWaits) {
  runUntilIdle();
  expectPromptShown();
  EXPECT_TRUE(game.colors == kZero);
}

TEST_F(ColorSchemePrompt, IgnoresEveryOtherKeySilently) {
  console.typeKeys({"1", "0", " ", "Q", "q", test_support::kUp, "\r", "\x1b", "x", "N"});
  runUntilIdle();
  EXPECT_TRUE(console.scriptUsedUp());
  expectPromptShown();
  EXPECT_TRUE(game.colors == kZero);
  EXPECT_TRUE(console.tones().empty());
}

TEST_F(ColorSchemePrompt, EachChoiceFillsItsColumnAndLeavesAClearedWholeScreenWindow) {
  // The last entry, 30, is yellow's 14 plus 16, the usual text-mode way to ask for blinking.
  constexpr ColorTable colour{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 30};
  constexpr ColorTable mono{1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  struct Case {
    std::string key;
    ColorTable table;
    int foreground, background;  // lightBlue on black in that column
  };
  const Case cases[] = {
      {"c", colour, 9, 0}, {"C", colour, 9, 0}, {"m", mono, 0, 1}, {"M", mono, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Each case needs its own console and game, because the previous choice has already cleared
    // the screen, filled the table and left its keys behind.
    MemoryConsole fresh;
    Game chooser{fresh};
    chooser.state.boxTopSingle = game.state.boxTopSingle;
    chooser.state.boxSideSingle = game.state.boxSideSingle;
    chooser.state.boxBottomSingle = game.state.boxBottomSingle;
    // Two keys to be ignored, the choice, and one more that must still be waiting when the prompt
    // returns.
    fresh.typeKeys({"x", "5", c.key, "c"});
    chooser.selectColorScheme();
    EXPECT_TRUE(chooser.colors == c.table);
    EXPECT_EQ(chooser.state.key, c.key);
    EXPECT_EQ(fresh.readKey(), "c");  // the prompt read nothing past the choice
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        ASSERT_EQ(fresh.cell(row, column), (Cell{' ', static_cast<std::uint8_t>(c.foreground),
                                                 static_cast<std::uint8_t>(c.background), false}))
            << row << "," << column;
      }
    }
    const Screen& screen = fresh.screen();
    EXPECT_EQ(screen.windowTop(), 1);
    EXPECT_EQ(screen.windowBottom(), 25);
    EXPECT_EQ(screen.row(), 1);
    EXPECT_EQ(screen.column(), 1);
    // With the whole screen as the window a print on row 24 no longer scrolls.
    fresh.locate(1, 1);
    // "top" is the witness: if the print on row 24 scrolled the screen, this text would no longer
    // be on row 1.
    fresh.printText("top");
    fresh.locate(24, 1);
    fresh.printText("bottom");
    EXPECT_EQ(fresh.text(1, 1, 3), "top");
    EXPECT_EQ(fresh.text(24, 1, 6), "bottom");
  }
}

}  // namespace
}  // namespace korvald
