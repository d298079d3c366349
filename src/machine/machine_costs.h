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
// 10%; each title-bar stage of 50 x 50 counts about 0.2 s, the title wipe about 0.5 s.
// The shot (5,400 counts) and the bomb (5,800 counts) are almost all waiting, so perCount
// sits between their two goals (they come to 0.41 s and 0.44 s). The pass (about 4,700
// calls, 17,900 cells) and the wipe (3,800 calls, 1,900 cells) are all drawing, and
// between them set perCall and perCell.
inline constexpr MachineCosts kPeriodMachine{152'000, 60'000, 73'000};

}  // namespace korvald
