#pragma once
// What each console operation costs on the emulated period machine, in nanoseconds of
// emulated time. Nothing in the game reads a clock; these figures alone set its pace.
#include <cstdint>

namespace korvald {

struct MachineCosts {
  std::int64_t perCell;   // each character cell a print writes
  std::int64_t perCall;   // each console call (a clear or a scroll is one call)
  std::int64_t perCount;  // each count of busyWait
};

// Tuned against the game's own drawing (bench/pace_bench prints the figures), in emulated
// time: a laser shot from its key to the last beam cell erased 0.40 s, an enemy pass from
// the left at level 0 with no keys 3.0 s, a bomb falling from row 5 0.45 s, each within
// 10%; a title-bar stage of 50 x 50 counts about 0.2 s. The shot (5,400 counts) and the
// bomb (5,800 counts) are almost all waiting, so perCount sits between the two goals
// (0.41 s and 0.44 s); the pass is almost all drawing (about 4,700 calls and 17,900 cells)
// and sets perCell.
inline constexpr MachineCosts kPeriodMachine{163'000, 20'000, 74'000};

}  // namespace korvald
