// The whole program on a memory console: start-up, prompt, title, menu, games and dialogs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "observing_console.h"
#include "test_keys.h"
#include "ui_test_support.h"

namespace korvald {
namespace {

using test_support::ExpectedScreen;
using test_support::repeat;
using test_support::Stop;

std::string numberText(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%s%d ", value < 0 ? "-" : " ", value < 0 ? -value : value);
  return text;
}

// A game screen with nothing but the frame, the ship and the status line.
ExpectedScreen playfield(int shipX, int level, int points, int lives) {
  ExpectedScreen s;
  s.clear(11, 0);
  s.put(1, 1, "██" + repeat("▀", 76) + "██", 11, 0);
  s.putRows(2, 22, 1, "▌▐", 11, 0);
  s.putRows(2, 22, 79, "▌▐", 11, 0);
  s.put(21, 3, repeat("▀", 76), 11, 0);
  s.put(23, 1, "██" + repeat("▄", 76) + "██", 11, 0);
  s.put(20, shipX, " ╓┼▄█▄┼╖ ", 9, 0);
  s.put(22, 3, "  Level: " + numberText(level), 14, 0);
  s.put(22, 30, " Points: " + numberText(points), 14, 0);
  s.put(22, 65, " Lives: " + numberText(lives), 14, 0);
  return s;
}

class ProgramFlow : public testing::Test {
 protected:
  ProgramFlow() { memory.setIdleLimit(0.5); }

  // Runs the program on `keys` (one per read) and stops at the `emptyRead`th read that
  // finds no key left; returns what ended the run.
  enum class Ending { kStopped, kExit };
  Ending run(std::initializer_list<std::string_view> keys, int emptyRead = 1) {
    memory.typeKeys(keys);
    int empties = 0;
    console.onRead = [&, emptyRead](const std::string& key) {
      if (key.empty() && memory.scriptUsedUp() && ++empties == emptyRead) throw Stop{};
    };
    try {
      game.startUp();
    } catch (const Stop&) {
      return Ending::kStopped;
    } catch (const ProgramExit& exit) {
      exitStatus = exit.status;
      return Ending::kExit;
    }
    ADD_FAILURE() << "start-up came back";
    return Ending::kStopped;
  }

  // Plays a game, gives it a score of its own, quits to the menu and takes `menuChoice`
  // there; stops once the game that follows has run a tick.
  void quitToMenuAndChoose(std::string_view menuChoice) {
    memory.typeKeys({"c", " ", "1", "s", "Q", "2", menuChoice});
    int empties = 0;
    console.onRead = [&](const std::string& key) {
      if (key == "s") {
        game.state.points = 250;
        game.state.level = 2;
        game.state.lives = -3;
        game.state.shipX = 40;
      }
      if (key.empty() && memory.scriptUsedUp() && ++empties == 2) throw Stop{};
    };
    EXPECT_THROW(game.startUp(), Stop);
  }

  MemoryConsole memory;
  test_support::ObservingConsole console{memory};
  Game game{console};
  int exitStatus = -1;
};

TEST_F(ProgramFlow, FirstPlayShowsTheFrameTheShipAtFifteenAndTheStartValues) {
  ASSERT_EQ(run({"c", " ", "1"}, 2), Ending::kStopped);  // after the first tick
  EXPECT_TRUE(playfield(15, 0, 0, 10).matches(memory));
}

TEST_F(ProgramFlow, ResumingFromQuitLeavesABlankRectangleAndTheRestUntouched) {
  ASSERT_EQ(run({"c", " ", "1", "Q", "x", " ", "3"}), Ending::kStopped);
  ExpectedScreen expected = playfield(15, 0, 0, 10);
  expected.putRows(6, 16, 20, repeat(" ", 42), 9, 0);
  EXPECT_TRUE(expected.matches(memory));
  EXPECT_EQ(game.state.fireRequested, 0);  // the space went to the dialog, not the ship
}

TEST_F(ProgramFlow, ResumingFromPauseLeavesAWiderBlankRectangle) {
  ASSERT_EQ(run({"c", " ", "1", "p", "x"}), Ending::kStopped);
  ExpectedScreen expected = playfield(15, 0, 0, 10);
  expected.putRows(8, 16, 20, repeat(" ", 44), 9, 0);
  EXPECT_TRUE(expected.matches(memory));
}

TEST_F(ProgramFlow, PauseEndedWithSixMovesTheShipInTheSameTick) {
  ASSERT_EQ(run({"c", " ", "1", "P", "6"}), Ending::kStopped);
  EXPECT_EQ(game.state.shipX, 16);
  ExpectedScreen expected = playfield(15, 0, 0, 10);
  expected.putRows(8, 16, 20, repeat(" ", 44), 9, 0);
  expected.put(20, 16, " ╓┼▄█▄┼╖ ", 9, 0);
  EXPECT_TRUE(expected.matches(memory));
}

TEST_F(ProgramFlow, PauseEndedWithSpaceFiresInTheSameTick) {
  ASSERT_EQ(run({"c", " ", "1", "P", " "}), Ending::kStopped);
  // The shot has run: a hit scores, a miss costs a life.
  EXPECT_TRUE((game.state.points == 10) != (game.state.lives == 9))
      << game.state.points << " points, " << game.state.lives << " lives";
  EXPECT_EQ(game.state.fireRequested, 0);
}

TEST(ProgramFlowPause, PauseEndedWithPOrQOpensNothingMore) {
  for (const std::string_view closing : {"P", "p", "Q", "q"}) {
    MemoryConsole memory;
    Game game{memory};
    memory.typeKeys({"c", " ", "1", "P", closing});
    // The next read must be the next tick's, not a dialog's: the screen is the game's.
    memory.setIdleLimit(0);
    EXPECT_THROW(game.startUp(), ScriptEnded);
    ExpectedScreen expected = playfield(15, 0, 0, 10);
    expected.putRows(8, 16, 20, repeat(" ", 44), 9, 0);
    EXPECT_TRUE(expected.matches(memory)) << "pause ended with " << closing;
  }
}

TEST_F(ProgramFlow, QuitToMenuThenPlayKeepsPointsLivesAndLevel) {
  quitToMenuAndChoose("1");
  EXPECT_EQ(game.state.points, 250);
  EXPECT_EQ(game.state.level, 2);
  EXPECT_EQ(game.state.lives, -3);
  EXPECT_EQ(game.state.shipX, 40);
  EXPECT_TRUE(playfield(40, 2, 250, -3).matches(memory));
}

TEST_F(ProgramFlow, QuitToMenuThenRestartResetsThemButNotTheShip) {
  quitToMenuAndChoose("2");
  EXPECT_EQ(game.state.points, 0);
  EXPECT_EQ(game.state.level, 0);
  EXPECT_EQ(game.state.lives, 10);
  EXPECT_TRUE(playfield(40, 0, 0, 10).matches(memory));
}

TEST_F(ProgramFlow, QuitDialogChoiceOneAndMenuQuitEndTheProgramWithStatusZero) {
  ASSERT_EQ(run({"c", " ", "1", "q", "1"}), Ending::kExit);
  EXPECT_EQ(exitStatus, 0);
  EXPECT_EQ(memory.text(13, 30, 20), "    3)  Huh?        ");  // the screen stays as it was

  test_support::ObservedGame second;
  second.memory.typeKeys({"m", " ", "4"});
  EXPECT_TRUE(test_support::endsProgramWith(0, [&] { second.game.startUp(); }));
  EXPECT_EQ(second.memory.text(6, 35, 11), " GAME MENU ");
}

}  // namespace
}  // namespace korvald
