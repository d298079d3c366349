#pragma once
// A recorded game: what came in from outside the machine (machine/playback.h), the
// machine it ran on, and how it ended. Encoded in a compact binary form of its own
// (docs/recording-format.md), as bytes in memory: files and links are the callers' business.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "machine/machine_costs.h"
#include "machine/playback.h"
#include "machine/screen.h"

namespace korvald {

struct RecordingHeader {
  // 2 adds the screen's checksum at each checkpoint; version 1 files still play.
  static constexpr std::uint32_t kFormatVersion = 2;
  std::uint32_t formatVersion = kFormatVersion;
  std::string programVersion;  // "1.1.0": the program that made it
  MachineCosts costs = kPeriodMachine;
  friend bool operator==(const RecordingHeader& a, const RecordingHeader& b) {
    return a.formatVersion == b.formatVersion && a.programVersion == b.programVersion &&
           a.costs.perCell == b.costs.perCell && a.costs.perCall == b.costs.perCall &&
           a.costs.perCount == b.costs.perCount;
  }
};

// How the recorded program ended, and what it had come to.
struct RecordedEnding {
  bool fromOutside = false;  // ended by the host (Ctrl+C, a signal, a closed window)
  int status = 0;            // the exit status
  std::int64_t emulatedNanoseconds = 0;
  std::int64_t points = 0;
  std::int64_t level = 0;
  std::int64_t lives = 0;
  std::uint32_t screenChecksum = 0;  // screenChecksum() of the last screen
  friend bool operator==(const RecordedEnding&, const RecordedEnding&) = default;
};

// A recording's input left in the bytes it was read from (decodeInPlace), to be read as it
// plays: a file's worth of memory, where the input held whole takes dozens of times more.
struct KeptInput {
  std::string bytes;             // the whole file, checked
  std::size_t firstBlock = 0;    // where its blocks start
  std::size_t wholeEnd = 0;      // where its last whole block ends
  std::uint64_t clockReads = 0;  // how many there are
  std::uint32_t formatVersion = 0;
};

// The longest play a recording may hold.
inline constexpr std::int64_t kMostPlayNanoseconds = std::int64_t{100} * 3600 * 1'000'000'000;
// The most clock steps a recording may hold for this program to check or play it back, which
// bounds the work of doing so: a playback with no display takes under 50 ns a step, reading its
// file included, so that the check of any recording decode() takes lasts about a second at
// most. Play takes 750 to 1,900 steps a second (the golden games of three minutes 1,500 to
// 1,900; half an hour of it that reached level 59 770): over 3 hours of it fit. A game waiting
// for a key (paused, at the menu, at a question) takes 16,700 steps a second, at about 14 ns a
// step: 24 minutes of waiting fill it, and 3 hours of it would take 2.6 s to check, so that no
// bound of a second holds them. A recording with more steps is no damage, and is said as what
// it is: too long to check (DecodeError::kTooLong).
inline constexpr std::uint64_t kMostClockSteps = 24'000'000;

struct Recording {
  RecordingHeader header;
  MachineInput input;
  // screenChecksum() of the screen at each checkpoint (MachineObserver::checkpoint) the
  // input covers; none in a version 1 recording.
  std::vector<std::uint32_t> checkpoints;
  std::optional<RecordedEnding> ending;  // none: the game was interrupted
  // A file cut inside a block (a game that died while writing it): the bytes after the last
  // whole block, which are left out.
  std::uint64_t cutBytes = 0;
  // Set when the input is kept in its bytes (decodeInPlace): `input` then holds its steps
  // alone, and playbackOf() reads the rest from here.
  std::shared_ptr<const KeptInput> kept = nullptr;
  friend bool operator==(const Recording&, const Recording&) = default;
};

using Bytes = std::string;  // raw bytes, any value

// CRC-32 (the one of zip and PNG), continued from `crc` (0 to start).
std::uint32_t crc32(std::string_view bytes, std::uint32_t crc = 0);
// CRC-32 of the screen's cells, row by row: code, foreground, background, blink.
std::uint32_t screenChecksum(const Screen& screen);

// The whole recording as one block.
Bytes encode(const Recording& recording);

// Why bytes are no recording this program can play.
enum class DecodeError {
  kNotARecording,  // it does not start as a recording does
  kTruncated,      // it stops inside a part
  kCorrupted,      // a checksum or a value is wrong
  kNewerFormat,    // a later format version than this program reads
  kOtherMachine,   // made with other machine costs
  kTooLarge,       // more bytes than this program reads (readRecording)
  kTooLong,        // sound, but more clock steps than a check may take (kMostClockSteps)
};
struct DecodeFailure {
  DecodeError error;
  std::string detail;  // one phrase: "the checksum of block 3 is wrong"
};
// Reads and checks all of `bytes` before giving anything back; `costs` are the machine
// this program plays on.
std::variant<Recording, DecodeFailure> decode(std::string_view bytes,
                                              MachineCosts costs = kPeriodMachine);
// Checks all of `bytes` as decode() does, but leaves the input in them (Recording::kept),
// so that the recording takes no more memory than its file: for playing it back.
std::variant<Recording, DecodeFailure> decodeInPlace(std::string bytes,
                                                     MachineCosts costs = kPeriodMachine);

// A Playback of the recording: it ends as the recorded game did, or runs out where an
// interrupted one does.
Playback playbackOf(const Recording& recording);

// Records a game from the console's reports. The whole recording is kept in memory
// (recording()); a file is written block by block as the game goes (header(),
// takeBlock()), each block a valid end of the file.
class Recorder final : public MachineObserver {
 public:
  explicit Recorder(RecordingHeader header);

  void clockRead(std::int64_t centiseconds) override;
  void keyQueued(std::uint64_t keyReads, const std::string& key) override;
  void endedFromOutside(std::uint64_t steps, int status) override;
  void checkpoint(std::int64_t emulatedNanoseconds, const Screen& screen) override;

  // The ending, once the program has ended: `steps` is the console's steps() then, and
  // `ending.fromOutside` is filled in from what the console reported.
  void finish(std::uint64_t steps, RecordedEnding ending);

  // Starts again with nothing recorded but the header, as a game played again from its
  // start (a playback sent back in time) is recorded anew.
  void restart();

  const Recording& recording() const { return recording_; }
  // The header's bytes, to start a file with.
  Bytes header() const;
  // The events since the last block, as a block that ends the file so far: covers the
  // game up to clock step `steps` (or its ending, once finished). Empty when there is
  // nothing new. The bytes stay as they are until the next call.
  const Bytes& takeBlock(std::uint64_t steps);

 private:
  Recording recording_;
  std::optional<int> outsideStatus_;
  std::uint64_t outsideSteps_ = 0;
  std::size_t clockWritten_ = 0;
  std::size_t keysWritten_ = 0;
  std::size_t checkpointsWritten_ = 0;
  bool endingWritten_ = false;
  std::uint64_t stepsWritten_ = 0;
  std::uint32_t crc_ = 0;  // of every byte handed out so far
  bool started_ = false;
  Bytes payload_;  // the room takeBlock() works in
  Bytes block_;
};

}  // namespace korvald
