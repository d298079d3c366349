#include "machine/real_clock.h"

#include <chrono>
#include <ctime>

namespace korvald::real_clock {

std::int64_t steadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double localSecondsSinceMidnight() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // The time zones of <chrono> are not in g++ 12's library nor in Emscripten's, and
  // std::localtime fills one buffer shared by the whole program. localtime_r fills ours; it
  // is in C23's <time.h>, and glibc and Emscripten's libc declare it in <ctime> already.
  std::tm local{};
  localtime_r(&seconds, &local);
  const double fraction =
      std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds)).count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

}  // namespace korvald::real_clock
