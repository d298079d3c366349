#pragma once
// The real clocks a host of the machine reads: a steady one for the pace and the local time
// of day. The terminal and the window read them here; the page has the browser's own.
#include <cstdint>

namespace korvald::real_clock {

// Nanoseconds on a steady clock (one that no change of the system time moves).
std::int64_t steadyNanoseconds();
// Local time of day in seconds, with their fraction.
double localSecondsSinceMidnight();

// `nanoseconds` in whole milliseconds, for a system call that waits in milliseconds:
// rounded up, so that a wait is never shorter than asked and no caller wakes early only
// to wait again.
constexpr std::int64_t millisecondsRoundedUp(std::int64_t nanoseconds) {
  constexpr std::int64_t kMillisecond = 1'000'000;
  return nanoseconds / kMillisecond + (nanoseconds % kMillisecond > 0 ? 1 : 0);
}

}  // namespace korvald::real_clock
