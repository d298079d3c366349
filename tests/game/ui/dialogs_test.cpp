/*
 * Checks the quit, pause and configure dialogs by comparing the whole screen, the leftover keys
 * and the game state with what is expected. The fixture marks the screen; a test copies it into an
 * ExpectedScreen, draws the wanted changes there, then runs the dialog on the MemoryConsole and
 * compares. The copy has to be taken before the dialog runs. When the script holds no key that
 * ends a dialog, ScriptEnded breaks off the wait and leaves the dialog on the screen to be
 * compared.
 */
#include <gtest/gtest.h>

#include <string>

#include "test_keys.h"
#include "ui_test_support.h"

namespace korvald {
namespace {

using test_support::ExpectedScreen;
using test_support::kUp;
using test_support::repeat;

// A game screen stand-in: every cell marked, so an erase that reaches too far shows.
class Dialogs : public testing::Test {
 protected:
  Dialogs() {
    test_support::prepareGame(game);
    console.setColor(3, 1);
    for (int row = 1; row <= 25; ++row) {
      console.locate(row, 1);
      console.printTextInline(std::string(80, static_cast<char>('A' + row - 1)));
    }
    // Keys that tests schedule 0.1 s ahead must arrive before this limit runs out, so a longer
    // delay there needs a longer limit here.
    console.setIdleLimit(0.2);
  }

  MemoryConsole console;
  // Initialised from console, so it must stay declared after it.
  Game game{console};
};

TEST_F(Dialogs, QuitConfirmationShowsItsQuestionAndWaits) {
  ExpectedScreen expected(console);
  expected.putDialog(6, 15, 14, 5,
                     {{8, 27, "You have decided to admit"},
                      {9, 27, "your inferiority, correct?"},
                      {11, 30, "    1)  DOS         "},
                      {12, 30, "    2)  Main Menu   "},
                      {13, 30, "    3)  Huh?        "}});

  EXPECT_THROW(game.confirmQuit(), ScriptEnded);
  EXPECT_TRUE(expected.matches(console));
}

TEST_F(Dialogs, QuitConfirmationIgnoresEveryKeyButItsThreeChoicesSilently) {
  ExpectedScreen expected(console);
  expected.putRows(6, 16, 20, repeat(" ", 42), 9, 0);

  // "11" begins with a valid choice, so it shows that the whole key is compared and not just its
  // first character.
  console.typeKeys({"a", "Q", "q", "\x1b", "\r", " ", kUp, "0", "4", "6", "P", "11"});
  console.keyAt(console.emulatedSeconds() + 0.1, "3");  // after a stretch of empty reads
  game.confirmQuit();

  EXPECT_TRUE(console.scriptUsedUp());
  EXPECT_EQ(game.state.key, "3");
  EXPECT_TRUE(console.tones().empty());
  // Resuming blanks rows 6-16, columns 20-61, and leaves everything around them.
  EXPECT_TRUE(expected.matches(console));
  EXPECT_EQ(console.screen().foreground(), 9);
  EXPECT_EQ(console.screen().background(), 0);
}

TEST_F(Dialogs, QuitChoiceOneEndsTheProgramWithStatusZero) {
  console.typeKeys({"x", "1"});
  EXPECT_TRUE(test_support::endsProgramWith(0, [&] { game.confirmQuit(); }));
}

TEST_F(Dialogs, QuitChoiceTwoLeavesForTheMenuKeepingTheGameState) {
  game.state.points = 120;
  game.state.lives = -2;
  game.state.level = 1;
  game.state.shipX = 44;
  // The "3" behind the choice would resume the game if it were read, so finding it still queued
  // shows that "2" leaves at once.
  console.typeKeys({" ", "2", "3"});
  EXPECT_THROW(game.confirmQuit(), ReturnToMenu);
  EXPECT_EQ(game.state.key, "2");
  EXPECT_EQ(game.state.points, 120);
  EXPECT_EQ(game.state.lives, -2);
  EXPECT_EQ(game.state.level, 1);
  EXPECT_EQ(game.state.shipX, 44);
  EXPECT_EQ(console.readKey(), "3");  // nothing read past the choice
}

TEST_F(Dialogs, PauseNoticeShowsItsTextsAndWaits) {
  ExpectedScreen expected(console);
  expected.putDialog(8, 15, 14, 4,
                     {{10, 22, " Well, Commander, either the game"},
                      {11, 22, " is moving REEAAALLY slow, or else"},
                      {12, 22, " you've paused the game."}});
  // Put on its own because its foreground is 11, where the other lines take the dialog's 14.
  expected.put(14, 22, "        Press Any Key To Continue ", 11, 4);

  EXPECT_THROW(game.pauseGame(), ScriptEnded);
  EXPECT_TRUE(expected.matches(console));
}

struct PauseKey {
  const char* name;
  std::string key;
};

// GoogleTest finds this by argument-dependent lookup and so prints the name in place of the key's
// raw bytes.
void PrintTo(const PauseKey& c, std::ostream* out) {
  *out << c.name;
}

// Each key that can end the pause, on a screen of its own.
class PauseEnding : public Dialogs, public testing::WithParamInterface<PauseKey> {};

TEST_P(PauseEnding, AnyKeyEndsItLeavingThatKeyAndAWiderBlankRectangle) {
  const std::string& key = GetParam().key;
  ExpectedScreen expected(console);
  // The erase covers columns 20 to 63 (20 + 44 - 1), two more than after the quit question.
  expected.putRows(8, 16, 20, repeat(" ", 44), 9, 0);
  console.keyAt(console.emulatedSeconds() + 0.1, key);

  game.pauseGame();

  EXPECT_EQ(game.state.key, key);
  EXPECT_TRUE(expected.matches(console));
  EXPECT_TRUE(console.tones().empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, PauseEnding,
                         testing::Values(PauseKey{"steer", "6"}, PauseKey{"fire", " "},
                                         PauseKey{"pauseAgain", "P"}, PauseKey{"quit", "q"},
                                         PauseKey{"escape", "\x1b"}, PauseKey{"upArrow", kUp}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(Dialogs, ConfigureNoticeDrawsAndComesBackAtOnce) {
  ExpectedScreen expected(console);
  test_support::putConfigureNotice(expected);
  // Queued beforehand, so that a read inside the notice would take it away and show up below.
  console.typeKey("z");
  const GameState before = game.state;

  game.showConfigureNotice();

  EXPECT_TRUE(expected.matches(console));
  EXPECT_EQ(console.readKey(), "z");  // it read no key
  EXPECT_EQ(game.state.key, before.key);
  EXPECT_EQ(game.state.beamDelay, before.beamDelay);
  EXPECT_EQ(game.state.bombChance, before.bombChance);
  EXPECT_EQ(console.screen().foreground(), 14);
  EXPECT_EQ(console.screen().background(), 4);
}

}  // namespace
}  // namespace korvald
