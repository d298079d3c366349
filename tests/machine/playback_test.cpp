// A recording's clock reads played back: the game must see each as it saw it from the host.
#include "machine/playback.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fake_host.h"
#include "machine/host_console.h"

namespace korvald {
namespace {

constexpr std::int64_t kHour = 360'000;  // hundredths of a second
constexpr std::int64_t kDay = 24 * kHour;

// A console whose local clock reads what a host's did.
class HostClockConsole final : public EmulatedConsole {
 public:
  double reading = 0;

 protected:
  double localClockSeconds() override { return reading; }
};

// Every hundredth of the day, as a host's clock gives it a quarter of the way into it, is
// recorded, played back and seen by the game exactly as it was, through a Playback alone and
// through the console it feeds.
TEST(Playback, EveryHundredthOfTheDayComesBackAsTheHostsClockGaveIt) {
  HostClockConsole host;
  for (std::int64_t hour = 0; hour < kDay; hour += kHour) {
    MachineInput input;
    input.steps = UINT64_MAX;  // no end to it within the hour
    std::vector<float> seen;   // what the game saw of each
    for (std::int64_t c = hour; c < hour + kHour; ++c) {
      host.reading = (static_cast<double>(c) + 0.25) / 100.0;
      input.clockReads.push_back(EmulatedConsole::centisecondsOf(host.reading));
      seen.push_back(host.secondsSinceMidnight());
    }
    Playback read(input, Playback::Stop::kRunsOut);
    Playback fed(input, Playback::Stop::kRunsOut);
    test_support::FakeHost nowhere;
    HostConsole game(nowhere, kPeriodMachine, nullptr, {&fed, nullptr, kFastestPlaybackSpeed});
    std::int64_t wrong = 0;
    std::string first;
    for (std::size_t i = 0; i < input.clockReads.size(); ++i) {
      const std::int64_t c = hour + static_cast<std::int64_t>(i);
      const std::int64_t back = EmulatedConsole::centisecondsOf(read.nextClockSeconds());
      const float again = game.secondsSinceMidnight();
      if (input.clockReads[i] != c || back != c || again != seen[i]) {
        if (wrong++ == 0) {
          first = std::to_string(c) + " hundredths: recorded " +
                  std::to_string(input.clockReads[i]) + ", played back as " + std::to_string(back) +
                  ", the game saw " + std::to_string(again) + " for " + std::to_string(seen[i]);
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "hour " << hour / kHour << ", first " << first;
  }
}

}  // namespace
}  // namespace korvald
