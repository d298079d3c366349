// The recording format's edges: a file cut anywhere, values out of range behind a right
// checksum, numbers at the edges of their bytes, and the input read where it is kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "recording/kept_input.h"
#include "recording/recording.h"

namespace korvald {
namespace {

RecordingHeader aHeader() {
  return {RecordingHeader::kFormatVersion, "1.1.0", kPeriodMachine};
}

// An ending with something in every field.
RecordedEnding anEnding() {
  RecordedEnding ending;
  ending.status = 0;
  ending.emulatedNanoseconds = 73'450'000'000;
  ending.points = 120;
  ending.level = 2;
  ending.lives = 1;
  ending.screenChecksum = 0xC0FFEE42;
  return ending;
}

DecodeError errorOf(const std::variant<Recording, DecodeFailure>& decoded) {
  return std::get<DecodeFailure>(decoded).error;
}

// A file as the game writes it, cut after any byte: the header alone and each block's end
// are interrupted recordings of the game up to there (the last the whole game); a cut inside
// a block is the game to the block before, with the cut bytes counted; a cut inside the
// header is truncated, never taken for corrupted.
TEST(RecordingFormat, AFileCutAnywhereIsTruncatedOrTheGameUpToABlocksEnd) {
  struct End {
    std::size_t size;
    Recording recording;
  };
  Recorder recorder(aHeader());
  Bytes file = recorder.header();
  std::vector<End> ends = {{file.size(), recorder.recording()}};
  const auto block = [&](std::uint64_t steps) {
    file += recorder.takeBlock(steps);
    ends.push_back({file.size(), recorder.recording()});
  };
  recorder.clockRead(4'500'000);
  recorder.keyQueued(3, "c");
  block(1000);
  recorder.keyQueued(10, std::string("\0H", 2));  // an arrow key's scan code
  recorder.clockRead(8'639'990);
  recorder.clockRead(5);  // midnight has passed
  block(5000);
  block(9000);  // no events: steps alone
  recorder.keyQueued(20, " ");
  recorder.finish(12'000, anEnding());
  block(12'000);
  ASSERT_EQ(ends.size(), 5u);

  std::size_t next = 0;  // the next block's end
  for (std::size_t size = 0; size <= file.size(); ++size) {
    SCOPED_TRACE("the first " + std::to_string(size) + " of " + std::to_string(file.size()) +
                 " bytes");
    const auto decoded = decode(file.substr(0, size));
    if (size < ends.front().size) {
      ASSERT_TRUE(std::holds_alternative<DecodeFailure>(decoded));
      EXPECT_EQ(errorOf(decoded), DecodeError::kTruncated)
          << std::get<DecodeFailure>(decoded).detail;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<Recording>(decoded))
        << std::get<DecodeFailure>(decoded).detail;
    if (next < ends.size() && size == ends[next].size) {
      EXPECT_EQ(std::get<Recording>(decoded), ends[next].recording);
      ++next;
    } else {
      Recording cut = ends[next - 1].recording;
      cut.cutBytes = size - ends[next - 1].size;
      EXPECT_EQ(std::get<Recording>(decoded), cut);
    }
  }
  EXPECT_EQ(next, ends.size());
  // The header alone: an interrupted game with no input; the whole file: the game.
  EXPECT_EQ(ends.front().recording.input, MachineInput{});
  EXPECT_FALSE(ends.front().recording.ending.has_value());
  EXPECT_EQ(ends.back().recording, recorder.recording());
}

// The input left in its bytes (decodeInPlace) and read as a playback asks for it is the
// input decode() reads, in either format version: every common key, Enter (which version 1
// codes in the tag that is version 2's checkpoint), keys of their own bytes, clock reads and
// checkpoints, over blocks of every kind, in a file cut inside its last block.
TEST(RecordingFormat, TheInputReadWhereItIsKeptIsTheInputDecodeReads) {
  for (const std::uint32_t version : {1u, 2u}) {
    SCOPED_TRACE("format version " + std::to_string(version));
    Recorder recorder({version, "1.1.0", kPeriodMachine});
    Bytes file = recorder.header();
    std::uint64_t reads = 0;
    for (const char* key : {" ", "4", "6", "1", "2", "3", "5", "p", "q", "c", "m", "\r", "x"}) {
      recorder.keyQueued(reads += 3, key);
    }
    recorder.clockRead(4'500'000);
    recorder.checkpoint(10'000'000'000, Screen());
    file += recorder.takeBlock(1000);
    recorder.keyQueued(reads += 2, "\r");
    recorder.keyQueued(reads, std::string("\0H", 2));
    recorder.clockRead(4'500'100);
    file += recorder.takeBlock(2000);
    file += recorder.takeBlock(3000);  // steps alone
    recorder.clockRead(4'500'050);
    recorder.checkpoint(20'000'000'000, Screen());
    recorder.keyQueued(reads += 1, "\r");
    file += recorder.takeBlock(4000);
    const Bytes whole = file;
    recorder.keyQueued(reads += 1, "4");
    file += recorder.takeBlock(5000).substr(0, 3);  // cut inside its last block
    for (const Bytes& bytes : {whole, file}) {
      const auto decoded = decode(bytes);
      ASSERT_TRUE(std::holds_alternative<Recording>(decoded))
          << std::get<DecodeFailure>(decoded).detail;
      const MachineInput& input = std::get<Recording>(decoded).input;
      ASSERT_EQ(input.keys.size(), 16u);
      EXPECT_EQ(input.keys[11].key, "\r");
      const auto kept = decodeInPlace(bytes);
      ASSERT_TRUE(std::holds_alternative<Recording>(kept));
      const Recording& inPlace = std::get<Recording>(kept);
      ASSERT_NE(inPlace.kept, nullptr);
      EXPECT_EQ(inPlace.input.steps, input.steps);
      EXPECT_EQ(inPlace.checkpoints, std::get<Recording>(decoded).checkpoints);
      const auto source = readKeptInput(inPlace.kept);
      EXPECT_EQ(source->clockReadsLeft(), input.clockReads.size());
      std::vector<std::int64_t> clockReads;
      for (std::int64_t centiseconds = 0; source->nextClockRead(centiseconds);) {
        clockReads.push_back(centiseconds);
      }
      EXPECT_EQ(clockReads, input.clockReads);
      using Key = std::pair<std::uint64_t, std::string>;
      std::vector<Key> keys;
      for (const RecordedKey* key = source->nextKey(); key != nullptr; key = source->nextKey()) {
        keys.emplace_back(key->keyReads, key->key);
        source->takeKey();
      }
      std::vector<Key> decodedKeys;
      for (const RecordedKey& key : input.keys) decodedKeys.emplace_back(key.keyReads, key.key);
      EXPECT_EQ(keys, decodedKeys);
    }
  }
}

// Values the encoder writes faithfully, behind right checksums: only those in range are taken.
TEST(RecordingFormat, ValuesOutOfRangeAreRefusedBehindARightChecksum) {
  constexpr std::int64_t kDay = 8'640'000;  // hundredths of a second
  const struct {
    const char* name;
    std::vector<std::int64_t> clockReads;
    std::string key;  // "" for none
    bool keyed;
    bool taken;
  } cases[] = {
      {"the day's last hundredth", {kDay - 1}, "", false, true},
      {"midnight, then its last hundredth", {0, kDay - 1, 0}, "", false, true},
      {"a whole day", {kDay}, "", false, false},
      {"a whole day after one in range", {kDay - 1, kDay}, "", false, false},
      {"a key of 8 bytes", {}, "\x1b[15;5~x", true, true},
      {"a key of 9 bytes", {}, "\x1b[15;5~xy", true, false},
      {"a key of no bytes", {}, "", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recording recording{aHeader(), {}, {}, anEnding()};
    recording.input.clockReads = c.clockReads;
    if (c.keyed) recording.input.keys.push_back({4, c.key});
    recording.input.steps = 100;
    const auto decoded = decode(encode(recording));
    if (c.taken) {
      ASSERT_TRUE(std::holds_alternative<Recording>(decoded))
          << std::get<DecodeFailure>(decoded).detail;
      EXPECT_EQ(std::get<Recording>(decoded), recording);
    } else {
      ASSERT_TRUE(std::holds_alternative<DecodeFailure>(decoded));
      EXPECT_EQ(errorOf(decoded), DecodeError::kCorrupted);
    }
  }
}

// Every field at the edges of a varint's bytes, and at its largest: each comes back as it
// was, in the fewest bytes.
TEST(RecordingFormat, NumbersAtTheEdgesOfTheirBytesComeBackAsTheyWere) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  // Steps and key moments share their first byte with a tag: 60 bits are theirs.
  constexpr std::uint64_t kLargestCount = (std::uint64_t{1} << 60) - 1;
  const auto base = [] {
    Recording recording{aHeader(), {}, {}, anEnding()};
    recording.input.steps = 100;
    return recording;
  };
  const auto roundTrips = [](const Recording& recording) {
    const auto decoded = decode(encode(recording));
    if (!std::holds_alternative<Recording>(decoded)) {
      return testing::AssertionFailure() << std::get<DecodeFailure>(decoded).detail;
    }
    if (std::get<Recording>(decoded) != recording) {
      return testing::AssertionFailure() << "decoded to another recording";
    }
    return testing::AssertionSuccess();
  };

  // A count goes as far as the game's time allows: a step takes at least a call's 60 us.
  const auto lasting = [&](std::uint64_t count) {
    Recording recording = base();
    recording.input.steps = std::max<std::uint64_t>(count, 100);
    recording.ending->emulatedNanoseconds =
        static_cast<std::int64_t>(recording.input.steps) * kPeriodMachine.perCall;
    return recording;
  };
  for (const std::uint64_t count :
       {std::uint64_t{0}, std::uint64_t{7}, std::uint64_t{8}, std::uint64_t{127},
        std::uint64_t{128}, std::uint64_t{16'384}, std::uint64_t{2'097'152}}) {
    SCOPED_TRACE("a count of " + std::to_string(count));
    Recording steps = lasting(count);
    EXPECT_TRUE(roundTrips(steps)) << "steps";
    Recording keys = lasting(count);
    keys.input.keys = {{count, "4"}, {count, std::string("\0K", 2)}};
    EXPECT_TRUE(roundTrips(keys)) << "key moments";
  }
  Recording keys = lasting(1'000'000);
  keys.input.keys = {{7, "4"}, {8, "6"}, {127, " "}, {128, "4"}, {16'384, "q"}, {1'000'000, "1"}};
  EXPECT_TRUE(roundTrips(keys)) << "key moments in one recording";
  // Past that, the largest count the format holds is refused as what no game can be.
  Recording beyond = lasting(100);
  beyond.input.steps = kLargestCount;
  EXPECT_EQ(errorOf(decode(encode(beyond))), DecodeError::kCorrupted);

  for (const std::int64_t value :
       {std::int64_t{0}, std::int64_t{63}, std::int64_t{64}, std::int64_t{-64}, std::int64_t{-65},
        std::int64_t{127}, std::int64_t{128}, kMax, kMax - 1, kMin, kMin + 1}) {
    SCOPED_TRACE(value);
    for (std::int64_t RecordedEnding::*field :
         {&RecordedEnding::points, &RecordedEnding::level, &RecordedEnding::lives}) {
      Recording recording = base();
      recording.ending.value().*field = value;
      EXPECT_TRUE(roundTrips(recording));
    }
    if (value >= 0 && value <= kMostPlayNanoseconds) {
      Recording recording = base();
      recording.input.steps = 0;  // what the shortest time allows
      recording.ending->emulatedNanoseconds = value;
      EXPECT_TRUE(roundTrips(recording)) << "nanoseconds";
    }
  }
  for (const int status : {0, 1, 63, 64, 127, 128, 255, -1, std::numeric_limits<int>::max(),
                           std::numeric_limits<int>::min()}) {
    Recording recording = base();
    recording.ending->status = status;
    recording.ending->fromOutside = status != 0;
    EXPECT_TRUE(roundTrips(recording)) << "status " << status;
  }
  for (const std::uint32_t checksum : {0u, 127u, 128u, 0xFFFFFFFFu}) {
    Recording recording = base();
    recording.ending->screenChecksum = checksum;
    EXPECT_TRUE(roundTrips(recording)) << "screen checksum " << checksum;
  }

  // The bytes each takes: 7 bits a byte, none more than it needs (points are zigzag-coded:
  // a positive value takes one bit more).
  Recording none = base();
  none.ending->points = 0;
  const std::size_t zero = encode(none).size();
  const struct {
    std::int64_t points;
    std::size_t bytes;
  } sizes[] = {{0, 1}, {63, 1}, {64, 2}, {8191, 2}, {8192, 3}, {kMax >> 8, 8}, {kMax, 10}};
  for (const auto& s : sizes) {
    Recording recording = none;
    recording.ending->points = s.points;
    EXPECT_EQ(encode(recording).size() - zero + 1, s.bytes) << s.points << " points";
  }
  Recording mostNegative = none;
  mostNegative.ending->points = kMin;  // zigzag-coded: all 64 bits set
  EXPECT_EQ(encode(mostNegative).size() - zero + 1, 10u);
}

// A number of more than 64 bits behind a right checksum is refused, not wrapped.
TEST(RecordingFormat, ANumberOfMoreThan64BitsIsRefused) {
  Recording recording{aHeader(), {}, {}, anEnding()};
  recording.ending->points = std::numeric_limits<std::int64_t>::min();
  const Bytes good = encode(recording);
  const std::string allBits("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x01", 10);
  const std::size_t at = good.find(allBits);
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(good.find(allBits, at + 1), std::string::npos);
  for (const char last : {'\x02', '\x7F', '\x81'}) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(last)));
    Bytes bytes = good;
    bytes[at + 9] = last;
    // The block's checksum made right again: it is the whole file's before it.
    const std::uint32_t crc = crc32(std::string_view(bytes).substr(0, bytes.size() - 4));
    for (int i = 0; i < 4; ++i) {
      bytes[bytes.size() - 4 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    }
    const auto decoded = decode(bytes);
    ASSERT_TRUE(std::holds_alternative<DecodeFailure>(decoded));
    EXPECT_EQ(errorOf(decoded), DecodeError::kCorrupted);
  }
}

// A recording whose clock steps, reads, keys or checkpoints are more than its length or 100
// hours of play allow, whatever its checksums say, is refused at once as damaged: playing it
// back would take years. One that holds no more than those allow, but more steps than a
// recording holds, is refused at once too, as too long to check, never as damaged: a real
// game waiting at a pause for half an hour is one. Damage is said before length. A minute at
// the period pace is at most 2 steps a call's 60 us; a key read takes one key of at most 15
// waiting; a checkpoint comes each ten seconds.
TEST(RecordingFormat, WorkBeyondWhatTheRecordingCanHoldIsRefusedAtOnce) {
  constexpr std::int64_t kMinute = 60'000'000'000;
  constexpr std::uint64_t kMostInAMinute = 2 * (kMinute / 60'000) + 2;
  constexpr std::int64_t kThreeHours = 180 * kMinute;
  constexpr std::optional<DecodeError> kTaken = std::nullopt;
  constexpr auto kCorrupted = DecodeError::kCorrupted;
  constexpr auto kTooLong = DecodeError::kTooLong;
  const struct {
    const char* name;
    bool ended;
    std::int64_t played;
    std::uint64_t steps;
    std::uint64_t lastKeyRead;
    std::size_t keys;  // all at lastKeyRead
    std::size_t checkpoints;
    std::optional<DecodeError> refused;
  } cases[] = {
      {"a minute, as busy as it can be", true, kMinute, kMostInAMinute, 5, 1, 6, kTaken},
      {"a minute with a step more", true, kMinute, kMostInAMinute + 1, 5, 1, 0, kCorrupted},
      {"an ending at step 2^59", true, kMinute, std::uint64_t{1} << 59, 5, 1, 0, kCorrupted},
      {"100 hours", true, kMostPlayNanoseconds, 1'000'000, 5, 1, 36'000, kTaken},
      {"100 hours at 2 steps a call", true, kMostPlayNanoseconds,
       2 * (kMostPlayNanoseconds / 60'000) + 2, 5, 1, 0, kTooLong},
      {"100 hours and a second", true, kMostPlayNanoseconds + 1'000'000'000, 1'000'000, 5, 1, 0,
       kCorrupted},
      {"three hours at the most steps", true, kThreeHours, kMostClockSteps, 5, 1, 1080, kTaken},
      {"three hours with a step more", true, kThreeHours, kMostClockSteps + 1, 5, 1, 0, kTooLong},
      {"half an hour paused, at 16,700 steps a second", true, 30 * kMinute, 30'060'000, 5, 1, 180,
       kTooLong},
      {"interrupted at the most steps", false, 0, kMostClockSteps, 5, 1, 0, kTaken},
      {"interrupted with a step more", false, 0, kMostClockSteps + 1, 5, 1, 0, kTooLong},
      {"interrupted at 100 hours' steps", false, 0, 2 * (kMostPlayNanoseconds / 60'000) + 2, 5, 1,
       0, kTooLong},
      {"interrupted at step 2^59", false, 0, std::uint64_t{1} << 59, 5, 1, 0, kCorrupted},
      {"a key read after the last step", true, kMinute, 1000, 1001, 1, 0, kCorrupted},
      {"a clock read and 5 key reads in 6 steps", true, kMinute, 6, 5, 1, 0, kTaken},
      {"a clock read and 5 key reads in 5 steps", true, kMinute, 5, 5, 1, 0, kCorrupted},
      {"a full queue's keys at the first read", true, kMinute, 1000, 0, 15, 0, kTaken},
      {"a key more than a full queue at the first read", true, kMinute, 1000, 0, 16, 0, kCorrupted},
      {"too long, with a key more than a full queue", true, kThreeHours, kMostClockSteps + 1, 0, 16,
       0, kCorrupted},
      {"a checkpoint more than a minute has", true, kMinute, 1000, 5, 1, 7, kCorrupted},
      {"too long, with a checkpoint more than its time has", true, kThreeHours, kMostClockSteps + 1,
       5, 1, 1081, kCorrupted},
      {"interrupted, with 100 hours' checkpoints", false, 0, 1000, 5, 1, 36'000, kTaken},
      {"interrupted, with a checkpoint more", false, 0, 1000, 5, 1, 36'001, kCorrupted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recording recording{aHeader(), {}, {}, std::nullopt};
    if (c.ended) {
      recording.ending = anEnding();
      recording.ending->emulatedNanoseconds = c.played;
    }
    recording.input.steps = c.steps;
    recording.input.clockReads = {4'500'000};
    recording.input.keys.assign(c.keys, {c.lastKeyRead, "c"});
    recording.checkpoints.assign(c.checkpoints, 0x1234);
    const Bytes bytes = encode(recording);
    EXPECT_LT(bytes.size(), 64u + 5 * c.checkpoints + c.keys);
    const auto decoded = decode(bytes);
    if (!c.refused) {
      EXPECT_TRUE(std::holds_alternative<Recording>(decoded))
          << std::get<DecodeFailure>(decoded).detail;
    } else if (std::holds_alternative<DecodeFailure>(decoded)) {
      EXPECT_EQ(errorOf(decoded), *c.refused) << std::get<DecodeFailure>(decoded).detail;
    } else {
      ADD_FAILURE() << "taken";
    }
  }
}

}  // namespace
}  // namespace korvald
