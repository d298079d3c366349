#pragma once
// How a recording's parts are written as bytes (docs/recording-format.md): the tags of its
// events, its numbers, its header and its blocks. The recording's own pieces, shared by the
// encoder, the recorder and the readers.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "recording/recording.h"

namespace korvald::events {

inline constexpr std::string_view kMagic = "KVRC";
// The keys a game is mostly made of, each coded in the event's own tag. Version 1 had Enter
// as the twelfth, which the game never takes; from version 2 its tag is the checkpoint's.
inline constexpr std::array<std::string_view, 12> kCommonKeys = {" ", "4", "6", "1", "2", "3",
                                                                 "5", "p", "q", "c", "m", "\r"};
inline std::size_t commonKeys(std::uint32_t formatVersion) {
  return formatVersion == 1 ? kCommonKeys.size() : kCommonKeys.size() - 1;
}
enum Tag : unsigned {
  kCheckpoint = 11,  // from version 2: then the screen's checksum, 4 bytes
  kOtherKey = 12,    // then its length and bytes
  kClockRead = 13,
  kMark = 14,    // the block covers the game to here
  kEnding = 15,  // then the ending's fields
};
inline constexpr std::size_t kLongestKey = 8;
inline constexpr std::size_t kLongestVersion = 64;
inline constexpr std::size_t kLongestBlock = std::size_t{1} << 24;
inline constexpr std::int64_t kClockRange = 8'640'000;  // hundredths of a second in a day

void putVarint(Bytes& out, std::uint64_t value);
std::uint64_t zigzag(std::int64_t value);
std::int64_t unzigzag(std::uint64_t value);
void putCrc(Bytes& out, std::uint32_t crc);

// The events of one stretch of a recording, as a block's payload.
struct Events {
  const Recording& recording;
  std::size_t clockFrom, clockTo, keysFrom, keysTo, checkpointsFrom, checkpointsTo;
  std::uint64_t previousSteps;
};
// Appends the events' payload: clock reads, keys, checkpoints, then a mark at `steps` or, with
// `withEnding`, the recording's ending.
void putEvents(Bytes& out, const Events& events, std::uint64_t steps, bool withEnding);
// The header's bytes, with its checksum.
Bytes headerBytes(const RecordingHeader& header);
// Appends a block of `payload` to `file` (whose CRC so far is `crc`).
void putBlock(Bytes& file, std::uint32_t& crc, const Bytes& payload);

}  // namespace korvald::events
