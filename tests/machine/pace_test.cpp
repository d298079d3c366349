#include "machine/pace.h"

#include <gtest/gtest.h>

namespace korvald {
namespace {

constexpr std::int64_t kMs = 1'000'000;

// A game that changes the screen on every call of 20 us, for one emulated second.
TEST(Pace, ABusyScreenGetsAtMostSixtyFramesPerEmulatedSecond) {
  Pace pace;
  std::uint64_t revision = 0;
  int frames = 0;
  for (std::int64_t emulated = 0; emulated < 1000 * kMs; emulated += 20'000) {
    ++revision;
    if (pace.mayBeDue(emulated, revision) && pace.due(emulated, revision)) {
      ++frames;
      pace.framePresented(emulated, true, true, revision);
    }
  }
  EXPECT_EQ(frames, 60);
}

TEST(Pace, SleepsWhileEmulatedTimeIsAheadAndNeverRacesToCatchUp) {
  Pace pace;
  pace.rebase(1000 * kMs, 5000 * kMs);
  EXPECT_EQ(pace.ahead(1020 * kMs, 5005 * kMs), 15 * kMs);
  EXPECT_EQ(pace.ahead(1020 * kMs, 5020 * kMs), 0);
  EXPECT_EQ(pace.ahead(1020 * kMs, 5100 * kMs), 0);  // behind a little: no sleep
  EXPECT_EQ(pace.ahead(1180 * kMs, 5100 * kMs), 80 * kMs) << "a small lag is made up";
  // Far behind (a stall): from here on real and emulated time go together again.
  EXPECT_EQ(pace.ahead(1100 * kMs, 6000 * kMs), 0);
  EXPECT_EQ(pace.ahead(1110 * kMs, 6000 * kMs), 10 * kMs);
}

TEST(Pace, AnUnchangedScreenIdlesUntilItChanges) {
  Pace pace;
  pace.framePresented(100 * kMs, false, true, 7);
  EXPECT_TRUE(pace.idle());
  EXPECT_FALSE(pace.mayBeDue(300 * kMs, 7));
  EXPECT_TRUE(pace.mayBeDue(350 * kMs, 7));
  EXPECT_TRUE(pace.due(350 * kMs, 7));

  // A change brings the ordinary deadline back: not yet due 10 ms after the last frame,
  // due once a frame's time has passed.
  pace.framePresented(100 * kMs, false, true, 7);
  EXPECT_TRUE(pace.mayBeDue(110 * kMs, 8));
  EXPECT_FALSE(pace.due(110 * kMs, 8));
  EXPECT_FALSE(pace.idle());
  EXPECT_FALSE(pace.mayBeDue(116 * kMs, 8));
  EXPECT_TRUE(pace.due(117 * kMs, 8));

  // Without leave to idle (a half-read escape sequence), the ordinary deadline stays.
  pace.framePresented(200 * kMs, false, false, 9);
  EXPECT_FALSE(pace.idle());
  EXPECT_TRUE(pace.mayBeDue(217 * kMs, 9));
}

}  // namespace
}  // namespace korvald
