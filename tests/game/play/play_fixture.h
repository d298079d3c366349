#pragma once
// What a game needs before it can be played, for tests that start from the middle.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "game/game.h"
#include "machine/cp437.h"
#include "machine/memory_console.h"
#include "machine/random_generator.h"
#include "observing_console.h"
#include "ui_test_support.h"

namespace korvald::playtest {

using test_support::kEnemySpriteA;
using test_support::kEnemySpriteB;

// As start-up leaves it, plus the enemy sprites.
inline void prepareForPlay(Game& game) {
  test_support::prepareGame(game);
  for (std::size_t row = 0; row < 4; ++row) {
    game.state.enemySpriteA[row] = cp437::fromUtf8(kEnemySpriteA[row]);
    game.state.enemySpriteB[row] = cp437::fromUtf8(kEnemySpriteB[row]);
  }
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

// Whether `length` cells from (row, column) hold blanks.
inline bool cellsBlank(const MemoryConsole& console, int row, int column, int length) {
  return console.text(row, column, length) == std::string(static_cast<std::size_t>(length), ' ');
}

// Whether the cell at (row, column) has these colours.
inline bool cellShows(const MemoryConsole& console, int row, int column, int foreground,
                      int background, bool blink = false) {
  const Cell& c = console.cell(row, column);
  return c.foreground == foreground && c.background == background && c.blink == blink;
}

// A game ready for play on a console of its own (a MemoryConsole unless a test brings its
// own kind), for a loop that needs a fresh machine for each case or a test with costs of
// its own: `ReadyGame ready(costs); auto& [machine, g] = ready;`.
template <typename Console = MemoryConsole>
struct ReadyGame {
  template <typename... Arguments>
  explicit ReadyGame(Arguments&&... arguments) : machine(std::forward<Arguments>(arguments)...) {
    prepareForPlay(game);
  }

  Console machine;
  Game game{machine};
};

// A game ready for play on an observing console: it forwards every call to `console`, and
// a test may hook into it to look at the screen in the middle of an animation.
class PlayTest : public testing::Test {
 protected:
  PlayTest() { prepareForPlay(game); }

  bool blank(int row, int column, int length) const {
    return cellsBlank(console, row, column, length);
  }
  bool shows(int row, int column, int foreground, int background, bool blink = false) const {
    return cellShows(console, row, column, foreground, background, blink);
  }

  test_support::ObservedGame program;
  MemoryConsole& console = program.memory;
  Game& game = program.game;
  GameState& state = game.state;
};

}  // namespace korvald::playtest
