#pragma once
// What a game needs before it can be played, for tests that start from the middle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console/cp437.h"
#include "console/memory_console.h"
#include "console/random_generator.h"
#include "game.h"
#include "ui/ui_test_support.h"

namespace korvald::playtest {

// As start-up leaves it, plus the enemy sprites the title sequence assigns.
inline void prepareForPlay(Game& game) {
  testing::prepareGame(game);
  game.state.enemySpriteA = {
      cp437::fromUtf8("             ▄██▄▄ "), cp437::fromUtf8("          ▄▄████▄▄ "),
      cp437::fromUtf8("    ▄▄▄███████▀▀   "), cp437::fromUtf8(" ▀▀▀▀▀▀▀▀▀▀▀▀      ")};
  game.state.enemySpriteB = {
      cp437::fromUtf8(" ▄▄██▄             "), cp437::fromUtf8(" ▄▄████▄▄          "),
      cp437::fromUtf8("   ▀▀███████▄▄▄    "), cp437::fromUtf8("      ▀▀▀▀▀▀▀▀▀▀▀▀ ")};
}

// A clock reading for MemoryConsole::setClock(seconds, false) at which a reseed from the
// clock followed by one draw gives floor(fraction * 100) == roll. The reseed keeps the
// generator's low eight bits, which depend on how many draws came before.
inline double clockForRoll(int roll, int priorDraws = 0) {
  RandomGenerator before;
  for (int n = 0; n < priorDraws; ++n) before.next();
  for (int centis = 0; centis < 8'640'000; ++centis) {
    RandomGenerator generator = before;
    generator.seed(static_cast<float>(centis / 100.0));
    if (std::floor(generator.next() * 100.0f) == static_cast<float>(roll)) {
      return (centis + 0.5) / 100.0;  // mid-centisecond, so the clock's rounding is moot
    }
  }
  ADD_FAILURE() << "no clock reading gives roll " << roll;
  return 0;
}

inline std::string repeated(int count, const std::string& glyph) {
  std::string out;
  for (int n = 0; n < count; ++n) out += glyph;
  return out;
}

class PlayTest : public ::testing::Test {
 protected:
  PlayTest() { prepareForPlay(game); }

  bool blank(int row, int column, int length) const {
    return console.text(row, column, length) == std::string(static_cast<std::size_t>(length), ' ');
  }
  bool shows(int row, int column, int foreground, int background, bool blink = false) const {
    return shows(console, row, column, foreground, background, blink);
  }
  // The same for a console of a test's own.
  static bool shows(const MemoryConsole& machine, int row, int column, int foreground,
                    int background, bool blink = false) {
    const Cell& c = machine.cell(row, column);
    return c.foreground == foreground && c.background == background && c.blink == blink;
  }

  MemoryConsole console;
  Game game{console};
  GameState& state = game.state;
};

}  // namespace korvald::playtest
