#include "recording/recording.h"

#include "recording/events.h"
#include "recording/kept_input.h"

#include <array>
#include <optional>
#include <utility>

#include "machine/key_buffer.h"

namespace korvald {
namespace {

using namespace events;

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  std::size_t position() const { return at_; }
  bool atEnd() const { return at_ == bytes_.size(); }
  std::size_t left() const { return bytes_.size() - at_; }
  // False when the bytes end first or the number does not fit in 64 bits.
  bool varint(std::uint64_t& value, bool& truncated) {
    value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (atEnd()) {
        truncated = true;
        return false;
      }
      const auto byte = static_cast<unsigned char>(bytes_[at_++]);
      if (shift == 63 && byte > 1) return false;
      value |= std::uint64_t{byte & 0x7Fu} << shift;
      if ((byte & 0x80) == 0) return true;
    }
    return false;
  }
  std::string_view take(std::size_t count) {
    const std::string_view part = bytes_.substr(at_, count);
    at_ += part.size();
    return part;
  }
  // Four bytes, low first; the caller has seen that they are there.
  std::uint32_t crc() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      value |= std::uint32_t{static_cast<unsigned char>(bytes_[at_++])} << (8 * i);
    }
    return value;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

DecodeFailure failure(DecodeError error, std::string detail) {
  return {error, std::move(detail)};
}

// Reads one block's payload into `recording`; an empty string when it is sound.
// Where the reading of a recording's events stands: the last clock read and key moment,
// and how many of each there were. The events themselves are kept in the recording's input
// only when asked.
struct EventTotals {
  bool keep = true;
  std::int64_t clock = 0;
  std::uint64_t reads = 0;
  std::uint64_t clockReads = 0;
  std::uint64_t keys = 0;
};

// `ranOut` is set when the payload ends inside an event or before the block's end: as the
// part of a block a cut file holds may, where its other problems are damage.
std::string readEvents(std::string_view payload, Recording& recording, bool& ended,
                       EventTotals& totals, bool& ranOut) {
  Reader reader(payload);
  MachineInput& input = recording.input;
  std::int64_t& clock = totals.clock;
  std::uint64_t& reads = totals.reads;
  const std::size_t common = commonKeys(recording.header.formatVersion);
  bool truncated = false;
  ranOut = false;
  const auto cutOff = [&](const char* problem) {
    ranOut = true;
    return std::string(problem);
  };
  while (!reader.atEnd()) {
    std::uint64_t value = 0;
    if (!reader.varint(value, truncated)) {
      return truncated ? cutOff("a number in a block is cut off")
                       : "a number in a block is too long";
    }
    const unsigned tag = value & 15;
    const std::uint64_t argument = value >> 4;
    if (tag == kCheckpoint && common == kCheckpoint) {
      if (argument != 0) return "a checkpoint is damaged";
      if (reader.left() < 4) return cutOff("a checkpoint is cut off");
      recording.checkpoints.push_back(reader.crc());
    } else if (tag < common || tag == kOtherKey) {
      if (argument > UINT64_MAX - reads) return "a key's moment is out of range";
      reads += argument;
      std::string key;
      if (tag == kOtherKey) {
        std::uint64_t length = 0;
        if (!reader.varint(length, truncated)) {
          return truncated ? cutOff("a key is cut off") : "a key's length is wrong";
        }
        if (length == 0 || length > kLongestKey) return "a key's length is wrong";
        if (length > reader.left()) return cutOff("a key is cut off");
        key = reader.take(length);
      } else {
        key = kCommonKeys[tag];
      }
      ++totals.keys;
      if (totals.keep) input.keys.push_back({reads, std::move(key)});
    } else if (tag == kClockRead) {
      clock += unzigzag(argument);
      if (clock <= -kClockRange || clock >= kClockRange) return "a clock read is out of range";
      ++totals.clockReads;
      if (totals.keep) input.clockReads.push_back(clock);
    } else {
      if (argument > UINT64_MAX - input.steps) return "a step count is out of range";
      input.steps += argument;
      if (tag == kEnding) {
        RecordedEnding ending;
        std::uint64_t fields[7];
        for (std::uint64_t& field : fields) {
          if (!reader.varint(field, truncated)) {
            return truncated ? cutOff("the ending is cut off")
                             : "the ending's values are out of range";
          }
        }
        const auto fits = [](std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
        ending.fromOutside = fields[0] == 1;
        const std::int64_t status = unzigzag(fields[1]);
        ending.status = static_cast<int>(status);
        ending.emulatedNanoseconds = static_cast<std::int64_t>(fields[2]);
        ending.points = unzigzag(fields[3]);
        ending.level = unzigzag(fields[4]);
        ending.lives = unzigzag(fields[5]);
        ending.screenChecksum = static_cast<std::uint32_t>(fields[6]);
        if (fields[0] > 1 || !fits(status) || ending.emulatedNanoseconds < 0 ||
            fields[6] > UINT32_MAX) {
          return "the ending's values are out of range";
        }
        recording.ending = ending;
        ended = true;
      }
      if (!reader.atEnd()) return "a block goes on after its end";
      return {};
    }
  }
  return cutOff("a block has no end");
}

// What a recording too long to check has more of, in steps and in the player's terms: at
// 1,500 to 1,900 steps a second of play and 16,700 of waiting for a key.
static_assert(kMostClockSteps == 24'000'000, "the words of kMostClockSteps say 24 million");
constexpr const char* kMostClockStepsText =
    "more than 24 million clock steps (over 3 hours of play, or 24 minutes waiting at a pause, "
    "the menu or a question)";

// What a recording's steps, clock reads, keys and checkpoints cannot be, whatever its
// checksums say: the work of playing it back is bounded by its steps, and those by its
// length. Every clock step takes at least a console call's cost but the wait of a tone,
// which comes after the call that starts it; every clock read and every key read is a step
// of its own; a read takes one key out of the type-ahead queue, which holds a few (a key that
// finds it full is lost, and not recorded); a checkpoint is at most one each ten seconds of
// play. A recording that is none of these but holds more than kMostClockSteps is sound, and
// too long to check: told apart from damage, so that a long game is never called damaged.
std::optional<DecodeFailure> beyondWhatItHolds(const Recording& recording,
                                               const EventTotals& totals) {
  const MachineInput& input = recording.input;
  const auto corrupted = [](const char* why) {
    return std::optional(failure(DecodeError::kCorrupted, why));
  };
  std::int64_t played = kMostPlayNanoseconds;
  if (recording.ending) {
    if (recording.ending->emulatedNanoseconds > kMostPlayNanoseconds) {
      return corrupted("it lasts longer than a recording can (100 hours of play)");
    }
    played = recording.ending->emulatedNanoseconds;
  }
  const std::int64_t perCall = recording.header.costs.perCall;
  if (perCall > 0 && input.steps > 2 * static_cast<std::uint64_t>(played / perCall) + 2) {
    return corrupted(recording.ending ? "it has more clock steps than its time played allows"
                                      : "it has more clock steps than 100 hours of play");
  }
  if (totals.reads > input.steps || totals.clockReads > input.steps - totals.reads) {
    return corrupted("it has more clock and key reads than clock steps");
  }
  if (totals.keys > totals.reads + KeyBuffer::kCapacity) {
    return corrupted("it has more keys than the game's key reads take in");
  }
  if (recording.checkpoints.size() > static_cast<std::uint64_t>(played / kCheckpointNanoseconds)) {
    return corrupted("it has more checkpoints than its time played allows");
  }
  if (input.steps > kMostClockSteps) {
    return failure(DecodeError::kTooLong, kMostClockStepsText);
  }
  return std::nullopt;
}

}  // namespace

std::uint32_t crc32(std::string_view bytes, std::uint32_t crc) {
  static constexpr auto kTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    return table;
  }();
  crc = ~crc;
  for (const char byte : bytes) {
    crc = kTable[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
  }
  return ~crc;
}

std::uint32_t screenChecksum(const Screen& screen) {
  // A row at a time, on the stack: a recorder takes one at every checkpoint of play.
  std::uint32_t crc = 0;
  std::array<char, Screen::kColumns * 4> cells{};
  for (int row = 1; row <= Screen::kRows; ++row) {
    std::size_t at = 0;
    for (int column = 1; column <= Screen::kColumns; ++column) {
      const Cell& cell = screen.cell(row, column);
      cells[at++] = static_cast<char>(cell.code);
      cells[at++] = static_cast<char>(cell.foreground);
      cells[at++] = static_cast<char>(cell.background);
      cells[at++] = static_cast<char>(cell.blink ? 1 : 0);
    }
    crc = crc32(std::string_view(cells.data(), cells.size()), crc);
  }
  return crc;
}

Bytes encode(const Recording& recording) {
  Bytes file = headerBytes(recording.header);
  std::uint32_t crc = crc32(file);
  Bytes payload;
  putEvents(payload,
            {recording, 0, recording.input.clockReads.size(), 0, recording.input.keys.size(), 0,
             recording.checkpoints.size(), 0},
            recording.input.steps, recording.ending.has_value());
  putBlock(file, crc, payload);
  return file;
}

namespace {

// What is wrong with `which` block, at `start`, that runs past the end of the file (`reader`
// is just past its length): nothing when the bytes there can be the start of a block of that
// length, cut off as a game that died while writing it leaves it. A cut leaves no bytes after the
// block's end (its last event, a mark or the ending), and the checksum bytes it leaves are
// the checksum's; a length made larger by damage shows its block's end, its checksum and
// the blocks after it inside the block. The events there are read and left out.
std::string cutBlockProblem(const std::string& which, std::string_view bytes, std::size_t start,
                            const Reader& reader, std::uint64_t length, std::uint32_t crc,
                            const Recording& recording, const EventTotals& totals) {
  const std::size_t payloadStart = reader.position();
  const std::string_view there = bytes.substr(payloadStart, length);
  Recording scratch;
  scratch.header = recording.header;
  scratch.input.steps = recording.input.steps;
  EventTotals scratchTotals = totals;
  scratchTotals.keep = false;
  bool ended = false;
  bool ranOut = false;
  const std::string problem = readEvents(there, scratch, ended, scratchTotals, ranOut);
  if (there.size() < length) {
    return problem.empty() || !ranOut ? "the length of " + which + " is wrong" : std::string();
  }
  // The payload is whole, cut inside its checksum: what is left of that must be it.
  if (!problem.empty()) return which + ": " + problem;
  const std::uint32_t expected = crc32(bytes.substr(start, payloadStart + length - start), crc);
  const std::string_view kept = bytes.substr(payloadStart + length);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (static_cast<unsigned char>(kept[i]) != ((expected >> (8 * i)) & 0xFF)) {
      return "the checksum of " + which + " is wrong";
    }
  }
  return {};
}

// Reads and checks all of `bytes`; the input's events go into the recording's input when
// `totals.keep`, and are only counted otherwise. `firstBlock` is where the blocks start.
std::variant<Recording, DecodeFailure> readAll(std::string_view bytes, MachineCosts costs,
                                               EventTotals& totals, std::size_t& firstBlock) {
  Reader reader(bytes);
  if (bytes.substr(0, kMagic.size()) != kMagic) {
    if (bytes.size() < kMagic.size() && kMagic.substr(0, bytes.size()) == bytes) {
      return failure(DecodeError::kTruncated, "it ends inside its header");
    }
    return failure(DecodeError::kNotARecording, "it is not a recording");
  }
  reader.take(kMagic.size());
  Recording recording;
  bool truncated = false;
  const auto cutOrCorrupt = [&](const char* what) {
    return truncated ? failure(DecodeError::kTruncated, std::string("it ends inside ") + what)
                     : failure(DecodeError::kCorrupted, std::string(what) + " is damaged");
  };
  std::uint64_t version = 0;
  if (!reader.varint(version, truncated)) return cutOrCorrupt("its header");
  if (version > RecordingHeader::kFormatVersion) {
    return failure(DecodeError::kNewerFormat, "it has format version " + std::to_string(version) +
                                                  ", newer than this program reads (" +
                                                  std::to_string(RecordingHeader::kFormatVersion) +
                                                  ")");
  }
  if (version == 0) return failure(DecodeError::kCorrupted, "its header is damaged");
  recording.header.formatVersion = static_cast<std::uint32_t>(version);
  std::uint64_t length = 0;
  if (!reader.varint(length, truncated)) return cutOrCorrupt("its header");
  if (length > kLongestVersion) return failure(DecodeError::kCorrupted, "its header is damaged");
  if (length > reader.left()) return failure(DecodeError::kTruncated, "it ends inside its header");
  recording.header.programVersion = reader.take(length);
  std::uint64_t made[3];
  for (std::uint64_t& cost : made) {
    if (!reader.varint(cost, truncated)) return cutOrCorrupt("its header");
  }
  if (reader.left() < 4) return failure(DecodeError::kTruncated, "it ends inside its header");
  const std::size_t headerEnd = reader.position();
  if (reader.crc() != crc32(bytes.substr(0, headerEnd))) {
    return failure(DecodeError::kCorrupted, "the checksum of its header is wrong");
  }
  if (made[0] > INT64_MAX || made[1] > INT64_MAX || made[2] > INT64_MAX) {
    return failure(DecodeError::kCorrupted, "its header is damaged");
  }
  recording.header.costs = {static_cast<std::int64_t>(made[0]), static_cast<std::int64_t>(made[1]),
                            static_cast<std::int64_t>(made[2])};
  if (recording.header.costs.perCell != costs.perCell ||
      recording.header.costs.perCall != costs.perCall ||
      recording.header.costs.perCount != costs.perCount) {
    return failure(DecodeError::kOtherMachine, "it was made on a machine with other costs");
  }
  std::uint32_t crc = crc32(bytes.substr(0, headerEnd + 4));
  firstBlock = headerEnd + 4;
  bool ended = false;
  for (int block = 1; !reader.atEnd(); ++block) {
    const std::string which = "block " + std::to_string(block);
    if (ended) return failure(DecodeError::kCorrupted, "it goes on after its ending");
    const std::size_t start = reader.position();
    truncated = false;
    const bool lengthRead = reader.varint(length, truncated);
    if (!lengthRead && !truncated) return cutOrCorrupt(which.c_str());
    if (lengthRead && (length == 0 || length > kLongestBlock)) {
      return failure(DecodeError::kCorrupted, "the length of " + which + " is wrong");
    }
    if (!lengthRead || length + 4 > reader.left()) {
      // Cut inside a block, as a game that died while writing it leaves its file: the game
      // to the last whole block, with the cut said. Unless what there is of the block shows
      // that its length is wrong.
      if (lengthRead) {
        std::string problem =
            cutBlockProblem(which, bytes, start, reader, length, crc, recording, totals);
        if (!problem.empty()) return failure(DecodeError::kCorrupted, std::move(problem));
      }
      recording.cutBytes = bytes.size() - start;
      break;
    }
    const std::string_view payload = reader.take(length);
    crc = crc32(bytes.substr(start, reader.position() - start), crc);
    if (reader.crc() != crc) {
      return failure(DecodeError::kCorrupted, "the checksum of " + which + " is wrong");
    }
    bool ranOut = false;
    const std::string problem = readEvents(payload, recording, ended, totals, ranOut);
    if (!problem.empty()) return failure(DecodeError::kCorrupted, which + ": " + problem);
  }
  if (auto beyond = beyondWhatItHolds(recording, totals)) return std::move(*beyond);
  return recording;
}

}  // namespace

std::variant<Recording, DecodeFailure> decode(std::string_view bytes, MachineCosts costs) {
  EventTotals totals;
  std::size_t firstBlock = 0;
  return readAll(bytes, costs, totals, firstBlock);
}

std::variant<Recording, DecodeFailure> decodeInPlace(Bytes bytes, MachineCosts costs) {
  EventTotals totals;
  totals.keep = false;
  std::size_t firstBlock = 0;
  auto read = readAll(bytes, costs, totals, firstBlock);
  if (auto* recording = std::get_if<Recording>(&read)) {
    auto kept = std::make_shared<KeptInput>();
    kept->wholeEnd = bytes.size() - recording->cutBytes;
    kept->bytes = std::move(bytes);
    kept->firstBlock = firstBlock;
    kept->clockReads = totals.clockReads;
    kept->formatVersion = recording->header.formatVersion;
    recording->kept = std::move(kept);
  }
  return read;
}

Playback playbackOf(const Recording& recording) {
  const Playback::Stop stop = !recording.ending               ? Playback::Stop::kRunsOut
                              : recording.ending->fromOutside ? Playback::Stop::kFromOutside
                                                              : Playback::Stop::kByItself;
  const int status = recording.ending ? recording.ending->status : 0;
  if (recording.kept) {
    return Playback(readKeptInput(recording.kept), recording.input.steps, stop, status);
  }
  return Playback(recording.input, stop, status);
}

}  // namespace korvald
