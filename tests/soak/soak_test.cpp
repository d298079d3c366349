// Long runs of the whole program: going from a game to the menu and back many times, and
// a seeded random key stream through every screen.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "game/game.h"
#include "observing_console.h"
#include "program/session.h"
#include "recording/reading.h"

// Live heap blocks and bytes, counted by replacing the global allocation functions.
namespace {
std::int64_t liveBlocks = 0;
std::int64_t liveBytes = 0;
std::int64_t peakBytes = 0;  // the most live bytes since it was last set

void* countedAllocation(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  ++liveBlocks;
  liveBytes += static_cast<std::int64_t>(malloc_usable_size(block));
  peakBytes = std::max(peakBytes, liveBytes);
  return block;
}

void countedRelease(void* block) noexcept {
  if (block == nullptr) return;
  --liveBlocks;
  liveBytes -= static_cast<std::int64_t>(malloc_usable_size(block));
  std::free(block);
}
}  // namespace

void* operator new(std::size_t size) {
  return countedAllocation(size);
}
void* operator new[](std::size_t size) {
  return countedAllocation(size);
}
void operator delete(void* block) noexcept {
  countedRelease(block);
}
void operator delete[](void* block) noexcept {
  countedRelease(block);
}
void operator delete(void* block, std::size_t) noexcept {
  countedRelease(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  countedRelease(block);
}

namespace korvald {
namespace {

struct Measure {
  std::uintptr_t stack = 0;
  std::int64_t blocks = 0;
  std::int64_t bytes = 0;
};

TEST(Soak, TenThousandTripsFromAGameToTheMenuAndBackGrowNothing) {
  constexpr int kTrips = 10'000;
  test_support::ObservedGame program;
  program.memory.setTimeLimit(1e7);
  program.memory.setIdleLimit(1e7);

  // The keys come from here rather than from a script held in memory, so that nothing
  // shrinks while the trips run either: prompt, title, Play, then Quit, Main Menu, Play
  // again and again, and at last Quit, DOS.
  int sent = 0;
  auto nextKey = [&]() -> std::string {
    const int n = sent++;
    if (n < 3) return n == 0 ? "c" : n == 1 ? " " : "1";
    const int trip = (n - 3) / 3;
    if (trip < kTrips) return (n - 3) % 3 == 0 ? "Q" : (n - 3) % 3 == 1 ? "2" : "1";
    return n == 3 + 3 * kTrips ? "Q" : "1";
  };

  // Measured where every trip passes: the quit dialog reading its "2", deepest in a game.
  Measure first;
  Measure last;
  int trips = 0;
  program.console.onRead = [&](std::string& key) {
    key = nextKey();
    if (key != "2") return;
    const int marker = 0;
    const Measure now{reinterpret_cast<std::uintptr_t>(&marker), liveBlocks, liveBytes};
    if (++trips == 1) first = now;
    last = now;
  };

  EXPECT_THROW(program.game.startUp(), ProgramExit);
  EXPECT_EQ(sent, 3 + 3 * kTrips + 2);
  EXPECT_EQ(trips, kTrips);
  EXPECT_EQ(last.stack, first.stack);
  EXPECT_EQ(last.blocks, first.blocks);
  EXPECT_EQ(last.bytes, first.bytes);
}

// Keys a player might press anywhere: digits, letters of both cases, space, the arrows
// and Esc; during a game mostly those that steer and fire, so that games last a while,
// now and then a long run of one steering key, so that the ship reaches both walls.
class RandomKeys {
 public:
  explicit RandomKeys(std::uint32_t seed) : random_(seed) {}

  std::string next(bool inGame) {
    static const std::vector<std::string> kAny = {"1",
                                                  "2",
                                                  "3",
                                                  "4",
                                                  "5",
                                                  "6",
                                                  "7",
                                                  "8",
                                                  "9",
                                                  "0",
                                                  " ",
                                                  "q",
                                                  "Q",
                                                  "p",
                                                  "P",
                                                  "c",
                                                  "C",
                                                  "m",
                                                  "M",
                                                  "a",
                                                  "z",
                                                  "x",
                                                  "\x1b",
                                                  std::string("\0H", 2),
                                                  std::string("\0P", 2),
                                                  std::string("\0K", 2),
                                                  std::string("\0M", 2)};
    static const std::vector<std::string> kPlay = {"4", "6", " "};
    if (inGame && runLeft_ > 0) {
      --runLeft_;
      return runKey_;
    }
    if (inGame && std::bernoulli_distribution(0.02)(random_)) {
      runKey_ = kPlay[std::bernoulli_distribution(0.5)(random_) ? 0 : 1];
      runLeft_ = std::uniform_int_distribution<int>(10, 80)(random_);
    }
    const auto& keys = inGame && std::bernoulli_distribution(0.8)(random_) ? kPlay : kAny;
    return keys[std::uniform_int_distribution<std::size_t>(0, keys.size() - 1)(random_)];
  }
  // Whether a key is waiting at this read (most reads find none).
  bool keyNow() { return std::bernoulli_distribution(0.25)(random_); }

 private:
  std::mt19937 random_;
  std::string runKey_;
  int runLeft_ = 0;
};

// Thrown from a key read once the stream is used up.
struct StreamEnded {};

// Thrown from a key read that finds an invariant broken: the run ends at the first one
// rather than reporting it again at every read until the time limit.
struct BrokenInvariant {
  const char* field;
  float value;
};

TEST(Soak, RandomKeysThroughTheWholeProgramKeepEveryInvariant) {
  RandomKeys keys(20261231);
  constexpr int kKeys = 100'000;
  int keysSent = 0;
  int runs = 0;
  int exits = 0;
  int gamesStarted = 0;
  double longestWithoutARead = 0;
  double emulatedSeconds = 0;
  float highestPoints = 0;
  int atLeftWall = 0;
  int atRightWall = 0;

  // Each program that ends is followed by a fresh one, until the stream is used up.
  while (keysSent < kKeys) {
    test_support::ObservedGame program;
    program.memory.setIdleLimit(1e9);
    program.memory.setTimeLimit(1e6);
    double lastRead = 0;
    bool inGame = false;
    program.console.onRead = [&](std::string& key) {
      const GameState& s = program.game.state;
      if (!(s.shipX >= 3 && s.shipX <= 70)) throw BrokenInvariant{"shipX", s.shipX};
      if (!(s.enemyX >= 3 && s.enemyX <= 57)) throw BrokenInvariant{"enemyX", s.enemyX};
      longestWithoutARead =
          std::max(longestWithoutARead, program.memory.emulatedSeconds() - lastRead);
      lastRead = program.memory.emulatedSeconds();
      // A game has begun once the playfield's corner and wall show.
      const bool playfield =
          program.memory.cell(1, 1).code == 219 && program.memory.cell(2, 1).code == 221;
      if (playfield && !inGame) ++gamesStarted;
      inGame = playfield;
      highestPoints = std::max(highestPoints, s.points);
      atLeftWall += inGame && s.shipX == 3;
      atRightWall += inGame && s.shipX == 70;
      if (!keys.keyNow()) return;
      if (keysSent == kKeys) throw StreamEnded{};
      key = keys.next(inGame);
      ++keysSent;
    };
    ++runs;
    try {
      program.game.startUp();
      FAIL() << "start-up came back";
    } catch (const StreamEnded&) {
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.status, 0);
      ++exits;
    } catch (const ScriptEnded&) {
      FAIL() << "the program stopped reading keys, at key " << keysSent;
    } catch (const IllegalFunctionCall& error) {
      FAIL() << error.what() << " at key " << keysSent;
    } catch (const BrokenInvariant& broken) {
      FAIL() << broken.field << " " << broken.value << " at key " << keysSent;
    }
    emulatedSeconds += program.memory.emulatedSeconds();
    if (testing::Test::HasFatalFailure()) return;
  }
  std::printf(
      "%d keys, %d programs (%d ended by themselves), %d games, %.0f points at most, %.0f s "
      "played, at most %.2f s without a key read\n",
      keysSent, runs, exits, gamesStarted, highestPoints, emulatedSeconds, longestWithoutARead);
  // The stream went through games and menus and ended programs on the way.
  EXPECT_GT(gamesStarted, runs / 2);
  EXPECT_GT(exits, 10);
  // The ship was driven against both walls, where its limits hold.
  EXPECT_GT(atLeftWall, 0);
  EXPECT_GT(atRightWall, 0);
  // The longest stretch without a key read: the title's drawing.
  EXPECT_LT(longestWithoutARead, 3.0);
}

// A recording of nothing but key presses, a byte each, read as every face reads one and
// played back to its end: it takes at most four times its size, where its keys held one by
// one would take dozens of bytes each.
TEST(Soak, ARecordingOfNothingButKeysPlaysInAFewTimesItsSize) {
  constexpr std::uint64_t kKeys = 300'000;
  Bytes bytes;
  {
    Recorder recorder(thisProgramsHeader());
    for (std::uint64_t read = 1; read <= kKeys; ++read) recorder.keyQueued(read, "4");
    Recording recording = recorder.recording();
    recording.input.steps = kKeys + 1000;
    bytes = encode(recording);
  }
  ASSERT_LT(bytes.size(), kKeys + 100);
  const std::int64_t size = static_cast<std::int64_t>(bytes.size());
  const std::int64_t before = liveBytes;
  peakBytes = liveBytes;
  auto read = readRecording("keys.kvr", std::move(bytes), kMostFileBytes);
  ASSERT_TRUE(std::holds_alternative<Recording>(read)) << std::get<ReadFailure>(read).line;
  const VerifyResult result = verify(std::get<Recording>(read));
  EXPECT_TRUE(result.matches) << result.line;
  EXPECT_LE(peakBytes - before, 4 * size + (std::int64_t{1} << 20))
      << "the file " << size << " bytes, the most held " << peakBytes - before;
}

}  // namespace
}  // namespace korvald
