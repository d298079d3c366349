#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "observing_console.h"
#include "test_keys.h"
#include "ui_test_support.h"

namespace korvald {
namespace {

using test_support::ExpectedScreen;
using test_support::kUp;
using test_support::repeat;

// The menu as it must look on a freshly cleared red screen.
ExpectedScreen menuScreen() {
  ExpectedScreen s;
  s.clear(14, 4);
  s.putWindow(5, 15, 15, 1, 7);
  s.put(6, 35, " GAME MENU ", 14, 1);
  s.putTexts({{9, 32, "1)  Play Game    "},
              {10, 32, "2)  Restart Game "},
              {11, 32, "3)  Instructions "},
              {12, 32, "4)  Quit         "},
              {13, 32, "5)  Configure    "}},
             10, 1);
  return s;
}

// The instructions page over the menu; `background` is the one in force when the menu
// was covered by red blocks (the blocks hide it either way).
void putInstructions(ExpectedScreen& s, int background) {
  s.putRows(5, 15, 20, repeat("█", 42), 4, background);
  s.putDialog(4, 16, 14, 5,
              {{6, 23, "   Use the 4 and 6 keys       "},
               {7, 23, "   to move around the screen. "},
               {8, 23, "   Make sure that the numlock "},
               {9, 23, "   is on.  Use the spacebar to"},
               {10, 23, "   fire.  Press Q to quit to "},
               {11, 23, "   DOS or the main menu.  Press"},
               {12, 23, "   P to pause the game. "}});
  s.put(15, 23, "      Press [SPACE] when done.", 15, 5);
}

class GameMenu : public testing::Test {
 protected:
  GameMenu() {
    test_support::prepareGame(game);
    console.setIdleLimit(0.5);
  }
  // Runs the menu until the script is used up and it has waited a while.
  void runUntilIdle() { EXPECT_THROW(game.gameMenu(), ScriptEnded); }

  MemoryConsole console;
  Game game{console};
};

TEST_F(GameMenu, ScreenCellByCell) {
  runUntilIdle();
  EXPECT_TRUE(menuScreen().matches(console));
}

TEST_F(GameMenu, EveryWrongKeyReadGivesOneToneAndNoKeyGivesNone) {
  console.typeKeys({"a", "Q", kUp, "6", "0", "\r", " "});
  runUntilIdle();
  ASSERT_EQ(console.tones().size(), 7u);
  for (const ToneRecord& tone : console.tones()) {
    EXPECT_EQ(tone.frequency, 100);
    EXPECT_EQ(tone.duration, 2);
  }
  EXPECT_TRUE(menuScreen().matches(console));
}

TEST_F(GameMenu, QuitEndsTheProgramAtOnceWithoutARedraw) {
  console.typeKeys({"4", "5"});
  EXPECT_TRUE(test_support::endsProgramWith(0, [&] { game.gameMenu(); }));
  EXPECT_TRUE(menuScreen().matches(console));
  EXPECT_EQ(console.readKey(), "5");
}

TEST_F(GameMenu, ConfigureNoticeStaysUnderTheMenuAndIsDrawnAgainInThePlace) {
  console.typeKeys({"5", "x", "5"});
  runUntilIdle();
  ExpectedScreen expected = menuScreen();
  test_support::putConfigureNotice(expected);
  EXPECT_TRUE(expected.matches(console));
  EXPECT_EQ(console.tones().size(), 1u);  // for the "x" only
}

TEST_F(GameMenu, InstructionsPageShowsOverTheMenuWithTheConfigureNoticeStillBelow) {
  console.typeKeys({"5", "3"});
  runUntilIdle();
  ExpectedScreen expected = menuScreen();
  test_support::putConfigureNotice(expected);
  putInstructions(expected, 4);
  EXPECT_TRUE(expected.matches(console));
}

TEST_F(GameMenu, InstructionsPageIgnoresEverythingButTheSpaceBar) {
  console.typeKeys({"3", "Q", "q", "P", "1", "2", "4", "5", "\r", "\x1b", kUp});
  runUntilIdle();
  EXPECT_TRUE(console.scriptUsedUp());
  EXPECT_TRUE(console.tones().empty());
  ExpectedScreen expected = menuScreen();
  putInstructions(expected, 1);
  EXPECT_TRUE(expected.matches(console));
}

TEST_F(GameMenu, SpaceClosesThePageAndTheMenuIsDrawnAfreshWithoutTheNotice) {
  console.typeKeys({"5", "3", " "});
  runUntilIdle();
  EXPECT_TRUE(menuScreen().matches(console));
  EXPECT_TRUE(console.tones().empty());
}

TEST(GameMenuLoop, ReturningFromTheInstructionsIsTheNextTurnOfTheLoopNotANestedCall) {
  test_support::ObservedGame program;
  test_support::prepareGame(program.game);
  for (int trip = 0; trip < 2000; ++trip) program.memory.typeKeys({"3", " "});
  program.memory.typeKey("4");

  // The depth of the call chain at every key read the menu makes, by the address of a
  // local in the routine the read calls.
  std::vector<std::uintptr_t> menuReadDepths;
  program.console.onRead = [&](const std::string& key) {
    const int marker = 0;
    if (key == "3" || key == "4")
      menuReadDepths.push_back(reinterpret_cast<std::uintptr_t>(&marker));
  };
  EXPECT_THROW(program.game.gameMenu(), ProgramExit);

  ASSERT_EQ(menuReadDepths.size(), 2001u);
  EXPECT_EQ(menuReadDepths.front(), menuReadDepths.back());
  EXPECT_TRUE(program.memory.scriptUsedUp());
  EXPECT_TRUE(menuScreen().matches(program.memory));
}

}  // namespace
}  // namespace korvald
