// The real clocks of the terminal and the window, and the rounding of their waits.
#include "machine/real_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

namespace korvald {
namespace {

TEST(RealClock, WaitsRoundUpToWholeMilliseconds) {
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  const struct {
    std::int64_t nanoseconds, milliseconds;
  } cases[] = {
      {0, 0},         {1, 1},           {999'999, 1},
      {1'000'000, 1}, {1'000'001, 2},   {16'666'667, 17},
      {-1, 0},        {-1'000'000, -1}, {kMost, kMost / 1'000'000 + 1},  // no overflow on the way
  };
  for (const auto& c : cases) {
    EXPECT_EQ(real_clock::millisecondsRoundedUp(c.nanoseconds), c.milliseconds) << c.nanoseconds;
  }
}

TEST(RealClock, TheSteadyClockCountsNanosecondsForward) {
  const std::int64_t first = real_clock::steadyNanoseconds();
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(2)) {
  }
  const std::int64_t second = real_clock::steadyNanoseconds();
  EXPECT_GE(second - first, 2'000'000);
  EXPECT_LT(second - first, 1'000'000'000);
}

// The time of day in the zone TZ names, against the system clock's seconds since the epoch
// (which start at a midnight in UTC).
TEST(RealClock, TheLocalTimeOfDayFollowsTheTimeZone) {
  const struct {
    const char* zone;
    double offset;  // seconds ahead of UTC
  } cases[] = {{"UTC0", 0}, {"<+0230>-2:30", 9000}, {"<-05>5", -18000}};
  const char* saved = std::getenv("TZ");
  const std::string restore = saved ? saved : "";
  for (const auto& c : cases) {
    ::setenv("TZ", c.zone, 1);
    ::tzset();
    const double epoch =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    const double local = real_clock::localSecondsSinceMidnight();
    const double expected = std::fmod(std::fmod(epoch + c.offset, 86400.0) + 86400.0, 86400.0);
    EXPECT_GE(local, 0.0) << c.zone;
    EXPECT_LT(local, 86400.0) << c.zone;
    // Within a second, also across midnight.
    const double apart = std::fabs(local - expected);
    EXPECT_LT(std::min(apart, 86400.0 - apart), 1.0) << c.zone;
  }
  if (saved) {
    ::setenv("TZ", restore.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

}  // namespace
}  // namespace korvald
