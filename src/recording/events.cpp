/*
 * Turns a stretch of a recording into bytes: putEvents packs each event's tag and number into
 * varints, numbers mostly as differences from the one before, and putBlock frames that payload
 * with its length and a running checksum.
 */
#include "recording/events.h"

namespace korvald::events {

// Seven bits a byte, lowest first, the high bit set while more follow: 300 becomes AC 02.
void putVarint(Bytes& out, std::uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}
// Folds the sign into the lowest bit so that small negative differences stay short: 0, -1, 1, -2
// become 0, 1, 2, 3.
std::uint64_t zigzag(std::int64_t value) {
  return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}
std::int64_t unzigzag(std::uint64_t value) {
  return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}
void putCrc(Bytes& out, std::uint32_t crc) {
  // Lowest byte first, at a fixed four bytes.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((crc >> (8 * i)) & 0xFF));
}

void putEvents(Bytes& out, const Events& events, std::uint64_t steps, bool withEnding) {
  const MachineInput& input = events.recording.input;
  const std::size_t common = commonKeys(events.recording.header.formatVersion);
  // Clock reads and keys are two streams the game takes in on its own; each is in order.
  std::int64_t clock = events.clockFrom == 0 ? 0 : input.clockReads[events.clockFrom - 1];
  // Differences carry on from the last read before this stretch, as the reader's running clock
  // does across blocks.
  for (std::size_t i = events.clockFrom; i < events.clockTo; ++i) {
    // The low four bits hold the tag: a clock 5 further on gives 10 << 4 | 13 = 173.
    putVarint(out, zigzag(input.clockReads[i] - clock) << 4 | kClockRead);
    clock = input.clockReads[i];
  }
  std::uint64_t reads = events.keysFrom == 0 ? 0 : input.keys[events.keysFrom - 1].keyReads;
  for (std::size_t i = events.keysFrom; i < events.keysTo; ++i) {
    const RecordedKey& key = input.keys[i];
    unsigned tag = kOtherKey;
    // From version 2 the search stops before "\r", whose tag now means a checkpoint, so Enter is
    // spelt out as another key.
    for (unsigned k = 0; k < common; ++k) {
      if (key.key == kCommonKeys[k]) tag = k;
    }
    // Unsigned, so keyReads must never fall from one key to the next.
    putVarint(out, (key.keyReads - reads) << 4 | tag);
    if (tag == kOtherKey) {
      putVarint(out, key.key.size());
      out += key.key;
    }
    reads = key.keyReads;
  }
  // Checkpoints are a third stream, in their own order.
  for (std::size_t i = events.checkpointsFrom; i < events.checkpointsTo; ++i) {
    putVarint(out, kCheckpoint);
    putCrc(out, events.recording.checkpoints[i]);
  }
  const std::uint64_t stepsDelta = steps - events.previousSteps;
  if (!withEnding) {
    putVarint(out, stepsDelta << 4 | kMark);
    return;
  }
  // withEnding requires the recording to have its ending already.
  const RecordedEnding& ending = *events.recording.ending;
  putVarint(out, stepsDelta << 4 | kEnding);
  putVarint(out, ending.fromOutside ? 1 : 0);
  putVarint(out, zigzag(ending.status));
  putVarint(out, static_cast<std::uint64_t>(ending.emulatedNanoseconds));
  putVarint(out, zigzag(ending.points));
  putVarint(out, zigzag(ending.level));
  putVarint(out, zigzag(ending.lives));
  putVarint(out, ending.screenChecksum);
}

Bytes headerBytes(const RecordingHeader& header) {
  Bytes out(kMagic);
  putVarint(out, header.formatVersion);
  putVarint(out, header.programVersion.size());
  out += header.programVersion;
  putVarint(out, static_cast<std::uint64_t>(header.costs.perCell));
  putVarint(out, static_cast<std::uint64_t>(header.costs.perCall));
  putVarint(out, static_cast<std::uint64_t>(header.costs.perCount));
  putCrc(out, crc32(out));
  return out;
}

void putBlock(Bytes& file, std::uint32_t& crc, const Bytes& payload) {
  // Straight into the file: a recorder that reuses its room allocates nothing here.
  const std::size_t start = file.size();
  putVarint(file, payload.size());
  file += payload;
  // Continues from the earlier blocks' value over this length and payload, leaving out the
  // checksum bytes themselves.
  crc = crc32(std::string_view(file).substr(start), crc);
  putCrc(file, crc);
}

}  // namespace korvald::events
