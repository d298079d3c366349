#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/ui/title_logo.h"
#include "observing_console.h"
#include "test_keys.h"
#include "ui_test_support.h"

namespace korvald {
namespace {

using test_support::ExpectedScreen;
using test_support::kEnemySpriteA;
using test_support::kEnemySpriteB;
using test_support::kUp;
using test_support::repeat;
using test_support::Stop;

class TitleSequence : public testing::Test {
 protected:
  TitleSequence() { test_support::prepareGame(game); }

  // The two spinner markers as UTF-8.
  std::pair<std::string, std::string> markers() const {
    return {memory.text(8, 27, 1), memory.text(8, 54, 1)};
  }

  MemoryConsole memory;
  test_support::ObservingConsole console{memory};
  Game game{console};
};

TEST_F(TitleSequence, FinishedScreenBeforeTheFirstKeyRead) {
  ExpectedScreen expected;
  expected.clear(9, 0);
  expected.putRows(1, 24, 1, repeat("█", 79), 9, 0);  // row 25 and column 80 stay blank
  for (int row = 0; row < 6; ++row) expected.put(10 + row, 14, kTitleLogo[row], 9, 0);
  expected.put(18, 15, "░░░▒▒▓▓██             KORVALD            ██▓▓▒▒░░░", 14, 5);
  for (int row = 0; row < 4; ++row) expected.put(4 + row, 30, kEnemySpriteA[row], 10, 0);
  expected.put(8, 26, " │  Press [SPACE] To Begin  │ ", 15, 0);

  bool looked = false;
  console.onRead = [&](const std::string&) {
    EXPECT_TRUE(expected.matches(memory));
    looked = true;
    throw Stop{};
  };
  EXPECT_THROW(game.runTitleSequence(), Stop);
  EXPECT_TRUE(looked);
}

TEST_F(TitleSequence, LogoIsSixRowsOf53CellsOfBoxLinesBlocksAndBlanks) {
  const std::string allowed = cp437::fromUtf8("┌┐└┘─│█▄▀ ");
  for (const std::string_view row : kTitleLogo) {
    const std::string codes = cp437::fromUtf8(row);
    EXPECT_EQ(codes.size(), 53u) << row;
    EXPECT_EQ(codes.find_first_not_of(allowed), std::string::npos) << row;
  }
}

TEST_F(TitleSequence, AssignsBothSpriteSetsSetBTheMirrorOfSetA) {
  EXPECT_EQ(game.state.enemySpriteA[0], "");  // nothing else assigns them
  console.onRead = [](const std::string&) { throw Stop{}; };
  EXPECT_THROW(game.runTitleSequence(), Stop);
  for (std::size_t row = 0; row < 4; ++row) {
    EXPECT_EQ(cp437::toUtf8(game.state.enemySpriteA[row]), kEnemySpriteA[row]);
    EXPECT_EQ(cp437::toUtf8(game.state.enemySpriteB[row]), kEnemySpriteB[row]);
    std::string mirrored = game.state.enemySpriteA[row];
    std::reverse(mirrored.begin(), mirrored.end());
    EXPECT_EQ(game.state.enemySpriteB[row], mirrored);
  }
}

TEST_F(TitleSequence, SpinnerRunsItsFourFramesInBothMarkersAndReadsTwiceAfterTheFourth) {
  std::vector<std::pair<std::string, std::string>> seen;
  console.onRead = [&](const std::string&) {
    seen.push_back(markers());
    if (seen.size() == 11) throw Stop{};
  };
  EXPECT_THROW(game.runTitleSequence(), Stop);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"│", "│"},  {"/", "\\"}, {"─", "─"},  {"\\", "/"}, {"│", "│"}, {"│", "│"},
      {"/", "\\"}, {"─", "─"},  {"\\", "/"}, {"│", "│"},  {"│", "│"},
  };
  EXPECT_EQ(seen, expected);
  for (int column : {27, 54}) EXPECT_EQ(memory.cell(8, column).foreground, 15);
}

TEST_F(TitleSequence, KeysTypedWhileDrawingAreReadOnePerTestAndTheFirstSpaceEndsIt) {
  // All arrive long before the drawing is over.
  const std::vector<std::string> keys = {"a", "Q", kUp, " ", "5", "4"};
  for (std::size_t n = 0; n < keys.size(); ++n) memory.keyAt(0.01 * (n + 1), keys[n]);

  std::vector<std::pair<std::string, std::string>> titleReads;  // key, left marker
  bool inMenu = false;
  console.onRead = [&](const std::string& key) {
    if (inMenu) return;
    if (titleReads.empty()) {
      // The first read comes only once everything is drawn.
      EXPECT_EQ(memory.text(8, 26, 30), " │  Press [SPACE] To Begin  │ ");
      EXPECT_EQ(memory.queuedKeys(), keys.size() - 1);
    }
    titleReads.emplace_back(key, markers().first);
    inMenu = key == " ";
  };
  EXPECT_THROW(game.runTitleSequence(), ProgramExit);  // the menu's "4"

  const std::vector<std::pair<std::string, std::string>> expected = {
      {"a", "│"}, {"Q", "/"}, {kUp, "─"}, {" ", "\\"}};
  EXPECT_EQ(titleReads, expected);
  // The other keys made no sound; the menu got the "5" and the "4".
  EXPECT_TRUE(memory.tones().empty());
  EXPECT_EQ(memory.text(19, 22, 35), "   This option has a lot of useful ");
}

TEST_F(TitleSequence, WipeFillsOddRowsFromTheLeftAndEvenRowsFromTheRight) {
  memory.setTimeLimit(0.2);  // part-way through the wipe
  EXPECT_THROW(game.runTitleSequence(), ScriptEnded);

  const std::string block = "█";
  std::vector<int> filled;
  for (int row = 1; row <= 24; ++row) {
    const std::string line = memory.text(row, 1, 80);
    int count = 0;
    for (int column = 1; column <= 80; ++column) count += memory.cell(row, column).code == 219;
    // The filled cells lie together at the row's starting side.
    const std::string fill = repeat(block, count);
    if (row % 2 == 1) {
      EXPECT_EQ(line, fill + repeat(" ", 80 - count)) << "row " << row;
    } else {
      EXPECT_EQ(line, repeat(" ", 79 - count) + fill + " ") << "row " << row;
    }
    filled.push_back(count);
  }
  // One column per step, the rows in order within a step.
  EXPECT_TRUE(std::is_sorted(filled.rbegin(), filled.rend()));
  EXPECT_LE(filled.front() - filled.back(), 1);
  EXPECT_GT(filled.back(), 10);
  EXPECT_LT(filled.front(), 70);
}

// Each of the bar's five prints is followed by its own 50 waits of 50 counts: at every
// wait, the prints shown so far, each known by its glyph in yellow on magenta at the
// column where it starts.
TEST_F(TitleSequence, EachPrintOfTheTitleBarIsFollowedByFiftyWaitsOfFifty) {
  struct Mark {
    int column;
    std::uint8_t code;
  };
  const Mark marks[] = {{15, 176}, {18, 177}, {20, 178}, {22, 219}, {37, 'K'}};
  std::vector<std::pair<int, float>> waits;  // prints shown, count of the wait
  console.onWait = [&](float count) {
    int shown = 0;
    for (const Mark m : marks) shown += memory.cell(18, m.column) == Cell{m.code, 14, 5, false};
    waits.emplace_back(shown, count);
  };
  console.onRead = [](const std::string&) { throw Stop{}; };
  EXPECT_THROW(game.runTitleSequence(), Stop);

  std::vector<std::pair<int, float>> expected;
  for (int print = 1; print <= 5; ++print) expected.insert(expected.end(), 50, {print, 50.0f});
  EXPECT_EQ(waits, expected);
}

TEST(TitleSequenceTiming, OnlyTheFiveTitleBarWaitsTakeTime) {
  MemoryConsole memory(MachineCosts{0, 0, 1});  // one nanosecond per count, drawing free
  test_support::ObservingConsole console(memory);
  Game game{console};
  test_support::prepareGame(game);
  console.onRead = [](const std::string&) { throw Stop{}; };
  EXPECT_THROW(game.runTitleSequence(), Stop);
  EXPECT_EQ(memory.emulatedNanoseconds(), 5 * 50 * 50);
}

TEST(TitleSequenceMonochrome, TakesEveryColourFromTheTable) {
  MemoryConsole memory;
  test_support::ObservingConsole console(memory);
  Game game{console};
  test_support::prepareGame(game);
  game.colors = test_support::kMonochromeMonitor;
  console.onRead = [](const std::string&) { throw Stop{}; };
  EXPECT_THROW(game.runTitleSequence(), Stop);
  struct Probe {
    int row, column, code;
  };
  // Title bar, sprite and press line: all foreground 0 on background 1 now.
  for (const Probe p :
       {Probe{18, 37, 'K'}, Probe{18, 15, 176}, Probe{4, 43, 220}, Probe{8, 30, 'P'}}) {
    EXPECT_EQ(memory.cell(p.row, p.column), (Cell{static_cast<std::uint8_t>(p.code), 0, 1, false}))
        << p.row << "," << p.column;
  }
}

}  // namespace
}  // namespace korvald
