// The console that real hosts plug into, driven by a host with a clock of its own.
#include "machine/host_console.h"

#include <gtest/gtest.h>

#include "fake_host.h"

namespace korvald {
namespace {

using test_support::FakeHost;

constexpr std::int64_t kMs = 1'000'000;
constexpr MachineCosts kCosts{1000, 10'000, 1000};  // a busyWait count is 1 us

TEST(HostConsole, RealTimeFollowsTheMachineAtMostSixtyFramesASecond) {
  FakeHost host;
  HostConsole console(host, kCosts);
  for (int step = 0; step < 1000; ++step) {  // one emulated second, the screen always changing
    console.locate(1, 1 + step % 80);
    console.printTextInline("x");
    console.busyWait(1000 - 11);
  }
  EXPECT_GE(host.presents, 59);
  EXPECT_LE(host.presents, 61);
  // The host's clock is never more than a frame behind or ahead of the machine's.
  EXPECT_NEAR(static_cast<double>(host.now), static_cast<double>(console.emulatedNanoseconds()),
              17.0 * kMs);
}

TEST(HostConsole, KeysReachTheQueueAndAnEndingEndsTheProgram) {
  FakeHost host;
  host.arriving = {{100 * kMs, HostEvent::key("6")},
                   {200 * kMs, HostEvent::key(" ")},
                   {300 * kMs, HostEvent::end(143)}};
  HostConsole console(host, kCosts);
  std::vector<std::string> keys;
  try {
    for (;;) {
      if (std::string k = console.readKey(); !k.empty()) keys.push_back(k);
      console.busyWait(1000);
    }
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 143);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"6", " "}));
  EXPECT_EQ(host.now, 300 * kMs);
}

TEST(HostConsole, AKeyboardsKeyIsTypedAndItsCtrlBreakEndsTheProgramWith130) {
  const HostEvent typed = HostEvent::fromKey({KeyEvent::Kind::Key, extendedKey(scan::kLeft)});
  EXPECT_EQ(typed.kind, HostEvent::Kind::Key);
  EXPECT_EQ(typed.text, extendedKey(scan::kLeft));
  const HostEvent ended = HostEvent::fromKey({KeyEvent::Kind::Break, {}});
  EXPECT_EQ(ended.kind, HostEvent::Kind::End);
  EXPECT_EQ(ended.status, 130);
}

TEST(HostConsole, WaitingAtAPromptLooksInSeldomAndAKeyEndsTheWaitAtOnce) {
  FakeHost host;
  host.arriving = {{2000 * kMs, HostEvent::key("c")}};
  HostConsole console(host, kCosts);
  console.printText("Moniter Type: ");
  while (console.readKey().empty()) console.busyWait(100);
  // Two seconds of waiting: a look every quarter second, not sixty a second.
  EXPECT_LE(host.waits, 12);
  EXPECT_NEAR(static_cast<double>(host.now), 2000.0 * kMs, 1.0 * kMs);
  EXPECT_LT(console.emulatedNanoseconds() - host.now, 20 * kMs)
      << "the machine went on from the key, not from the end of its idle stretch";
}

TEST(HostConsole, AfterAResumeTheMachineTakesUpThePaceFromThenWithoutRacing) {
  FakeHost host;
  // Suspended for 0.2 s at 0.1 s: too short a lag for the pace to give up catching up.
  host.arriving = {{100 * kMs, HostEvent::resumed(), 200 * kMs}};
  HostConsole console(host, kCosts);
  while (console.emulatedSeconds() < 1.1) {
    console.printTextInline("x");
    console.busyWait(1000);
  }
  EXPECT_NEAR(static_cast<double>(host.now), 1300.0 * kMs, 17.0 * kMs)
      << "the second after the resume takes a second, not 0.8 s";
}

TEST(HostConsole, TonesGoToTheHostAndTheLastScreenIsShownAtTheEnd) {
  FakeHost host;
  HostConsole console(host, kCosts);
  console.playTone(100, 2);
  EXPECT_EQ(host.tones, (std::vector<std::pair<int, int>>{{100, 2}}));
  console.printText("last");
  const int before = host.presents;
  console.finish();
  EXPECT_EQ(host.presents, before + 1);
}

// Checkpoints fall at the first step at or past each ten seconds of emulated time, one for
// a step that passes several of them, at the same steps whatever the host's frames.
TEST(HostConsole, AnObserverSeesTheScreenAtTheFirstStepPastEachTenSeconds) {
  struct Seen final : MachineObserver {
    std::vector<std::int64_t> at;
    void clockRead(std::int64_t) override {}
    void keyQueued(std::uint64_t, const std::string&) override {}
    void endedFromOutside(std::uint64_t, int) override {}
    void checkpoint(std::int64_t nanoseconds, const Screen&) override { at.push_back(nanoseconds); }
  };
  std::vector<std::int64_t> first;
  for (const int fps : {60, 70}) {
    SCOPED_TRACE(fps);
    FakeHost host(fps);
    Seen seen;
    HostConsole console(host, kCosts, &seen);
    std::int64_t longestStep = 0;
    while (console.emulatedNanoseconds() < 35 * kCheckpointNanoseconds / 10) {
      const std::int64_t before = console.emulatedNanoseconds();
      console.busyWait(1000);
      longestStep = std::max(longestStep, console.emulatedNanoseconds() - before);
    }
    ASSERT_EQ(seen.at.size(), 3u);
    for (std::int64_t k = 0; k < 3; ++k) {
      EXPECT_GE(seen.at[k], (k + 1) * kCheckpointNanoseconds);
      EXPECT_LT(seen.at[k], (k + 1) * kCheckpointNanoseconds + longestStep);
    }
    console.busyWait(25'000'000);  // one step of 25 s, past 40 s, 50 s and 60 s
    ASSERT_EQ(seen.at.size(), 4u) << "the long step is one checkpoint";
    EXPECT_EQ(seen.at[3], console.emulatedNanoseconds());
    if (first.empty()) {
      first = seen.at;
    } else {
      EXPECT_EQ(seen.at, first);
    }
  }
}

// A playback of a minute of a program that only waits, as at a title: E sends it to its end.
struct WaitingPlayback {
  static PlaybackCommand endOnE(const std::string& key) {
    return key == "E" ? PlaybackCommand::kToEnd : PlaybackCommand::kNone;
  }
  static constexpr std::uint64_t kSteps = 60'000;  // about a minute of one-millisecond waits

  // Plays it on `host` until it ends, and says how.
  PlaybackEnded play(FakeHost& host) {
    Playback playback(MachineInput{{}, {}, kSteps}, Playback::Stop::kRunsOut);
    HostConsole console(host, kCosts, nullptr, {&playback, endOnE});
    try {
      for (;;) console.busyWait(1000);
    } catch (const PlaybackEnded& ended) {
      endedAt = console.emulatedNanoseconds();
      return ended;
    }
  }
  std::int64_t endedAt = 0;
};

// End while the playback waits out an idle stretch: the jump begins at the key, not when the
// stretch is over, and looks at the host once an emulated second of it, not at each of its
// frames, yet often enough that an ending that comes meanwhile ends it there.
TEST(HostConsole, AJumpBeginsAtItsKeyAndLooksAtTheHostOnceAnEmulatedSecond) {
  FakeHost host;
  host.arriving = {{100 * kMs, HostEvent::key("E")}};
  WaitingPlayback jumped;
  EXPECT_EQ(jumped.play(host).why, PlaybackEnded::Why::kRanOut);
  EXPECT_GT(jumped.endedAt, 59'000 * kMs) << "played to its end";
  EXPECT_EQ(host.now, 100 * kMs) << "the jump waited for the idle stretch to end";
  // A few looks before the key, then one a second of the minute.
  EXPECT_LE(host.waits, 75) << host.waits;

  FakeHost ended;
  ended.arriving = {{100 * kMs, HostEvent::key("E")}, {100 * kMs, HostEvent::end(143)}};
  WaitingPlayback stopped;
  const PlaybackEnded stop = stopped.play(ended);
  EXPECT_EQ(stop.why, PlaybackEnded::Why::kStopped);
  EXPECT_EQ(stop.status, 143);
  EXPECT_LT(stopped.endedAt, 1200 * kMs) << "the ending came in the jump's first second";
}

TEST(HostConsole, APlaybacksPositionReadsInMinutesAndSeconds) {
  constexpr std::int64_t kSecond = 1'000'000'000;
  const struct {
    std::int64_t at, length;
    const char* text;
  } cases[] = {
      {0, 199 * kSecond + kSecond / 2, "0:00 / 3:19"},
      {42 * kSecond + kSecond - 1, 199 * kSecond, "0:42 / 3:19"},
      {600 * kSecond, 0, "10:00"},
      {3 * 3600 * kSecond + 5 * kSecond, 0, "180:05"},
      {-1, 199 * kSecond, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(playbackPositionText(c.at, c.length), c.text) << c.at;
}

}  // namespace
}  // namespace korvald
