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

// Provisional figures; to be tuned against the game's own drawing.
inline constexpr MachineCosts kPeriodMachine{160'000, 20'000, 72'000};

}  // namespace korvald
