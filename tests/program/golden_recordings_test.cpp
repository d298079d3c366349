// The games kept in tests/recordings, played back on the machine alone: each must end as it
// did when it was played. They change only when the game is meant to change. And the files
// a game leaves when it dies (cut anywhere) told apart from the files damage leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fake_host.h"
#include "program/recording_file.h"
#include "program/run.h"
#include "program/session.h"
#include "recording/reading.h"
#include "scratch_folder.h"

namespace korvald {
namespace {

namespace fs = std::filesystem;

const fs::path kFolder = fs::path(KORVALD_SOURCE_DIR) / "tests/recordings";

Bytes bytesOf(const fs::path& file) {
  Bytes bytes;
  std::string problem;
  EXPECT_TRUE(readWholeFile(file.string(), bytes, problem)) << problem;
  return bytes;
}

// The golden games, and the game killed on the way.
std::vector<fs::path> everyRecording() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(kFolder)) files.push_back(entry.path());
  return files;
}

TEST(GoldenRecordings, EachPlaysBackToTheEndingItWasRecordedWith) {
  int checked = 0;
  for (const fs::path& file : everyRecording()) {
    if (file.extension() != ".kvr") continue;
    auto decoded = decode(bytesOf(file));
    ASSERT_TRUE(std::holds_alternative<Recording>(decoded)) << file;
    const Recording& recording = std::get<Recording>(decoded);
    EXPECT_TRUE(recording.ending.has_value()) << file;
    const VerifyResult result = verify(recording);
    EXPECT_TRUE(result.matches) << file << ": " << result.line;
    ++checked;
  }
  EXPECT_GE(checked, 2);
}

// Where each block of a file starts, how many bytes its length takes, and where it ends.
struct BlockAt {
  std::size_t start;
  std::size_t lengthBytes;
  std::size_t end;
};
std::vector<BlockAt> blocksOf(const Bytes& bytes, std::size_t headerEnd) {
  std::vector<BlockAt> blocks;
  for (std::size_t at = headerEnd; at < bytes.size();) {
    std::uint64_t length = 0;
    std::size_t used = 0;
    for (int shift = 0;; shift += 7, ++used) {
      const auto byte = static_cast<unsigned char>(bytes[at + used]);
      length |= std::uint64_t{byte & 0x7Fu} << shift;
      if ((byte & 0x80) == 0) break;
    }
    blocks.push_back({at, used + 1, at + used + 1 + length + 4});
    at = blocks.back().end;
  }
  return blocks;
}

// A file cut anywhere after its header reads as the game up to its last whole block
// (interrupted, with the cut counted); the whole file as the game. Any byte of a block's
// length changed (its varint keeping its bytes), to a length that runs past the end of the
// file or not, reads as damaged: never as a file cut short. So does a file cut inside a
// block's checksum whose bytes there are not the checksum's.
TEST(GoldenRecordings, EveryCutReadsAsInterruptedAndEveryChangedLengthAsDamaged) {
  for (const fs::path& file : everyRecording()) {
    SCOPED_TRACE(file.filename().string());
    const Bytes good = bytesOf(file);
    auto decoded = decode(good);
    ASSERT_TRUE(std::holds_alternative<Recording>(decoded));
    const Recording& recording = std::get<Recording>(decoded);
    const std::size_t headerEnd = Recorder(recording.header).header().size();
    for (std::size_t size = headerEnd; size < good.size(); ++size) {
      auto cut = decode(good.substr(0, size));
      ASSERT_TRUE(std::holds_alternative<Recording>(cut))
          << "the first " << size << " bytes: " << std::get<DecodeFailure>(cut).detail;
      EXPECT_FALSE(std::get<Recording>(cut).ending.has_value()) << size;
    }
    const std::vector<BlockAt> blocks = blocksOf(good, headerEnd);
    ASSERT_FALSE(blocks.empty());
    int runPast = 0;
    for (const BlockAt& block : blocks) {
      for (std::size_t size = block.end - 3; size < block.end; ++size) {
        Bytes bytes = good.substr(0, size);
        bytes.back() = static_cast<char>(bytes.back() ^ 0x40);
        auto changed = decode(bytes);
        ASSERT_TRUE(std::holds_alternative<DecodeFailure>(changed)) << "cut at " << size;
        EXPECT_EQ(std::get<DecodeFailure>(changed).error, DecodeError::kCorrupted);
      }
      for (std::size_t i = 0; i < block.lengthBytes; ++i) {
        const bool last = i + 1 == block.lengthBytes;
        for (int value = last ? 0 : 0x80; value < (last ? 0x80 : 0x100); ++value) {
          Bytes bytes = good;
          if (bytes[block.start + i] == static_cast<char>(value)) continue;
          bytes[block.start + i] = static_cast<char>(value);
          auto changed = decode(bytes);
          ASSERT_TRUE(std::holds_alternative<DecodeFailure>(changed))
              << "block at " << block.start << ", byte " << i << " set to " << value
              << ": read with " << std::get<Recording>(changed).cutBytes << " bytes cut off";
          EXPECT_EQ(std::get<DecodeFailure>(changed).error, DecodeError::kCorrupted);
          if (std::get<DecodeFailure>(changed).detail.find("length") != std::string::npos) {
            ++runPast;
          }
        }
      }
    }
    EXPECT_GT(runPast, 0);
  }
}

// A real game, recorded through the session: the colour question, the title and Play, then
// paused for `minutes` (a game waiting for a key reads it at every clock step, some 16,700
// a second), then the quit question and DOS.
Bytes aGamePausedFor(int minutes) {
  test_support::FakeHost host;
  host.key(1.0, "c");
  host.key(3.5, " ");
  host.key(5.0, "1");
  host.key(6.0, "p");
  const double goesOn = 6.0 + 60.0 * minutes;
  host.key(goesOn, " ");
  host.key(goesOn + 1.0, "q");
  host.key(goesOn + 2.0, "1");
  Recorder recorder(thisProgramsHeader());
  Session session;
  session.recorder = &recorder;
  EXPECT_EQ(playSession(host, session).status, 0);
  return encode(recorder.recording());
}

// What --verify says of a file cut short, of one whose length runs past its end, of one
// with a sound block after its ending and of a real game longer than a recording holds: the
// cut ones play as interrupted; the damaged ones are said so (status 6), and the long one as
// too long to check (status 3, as a file too large), never as damaged; each of them at once.
TEST(GoldenRecordings, VerifyTellsACutFileFromADamagedOne) {
  const test_support::ScratchFolder folder("korvald-golden");
  ASSERT_TRUE(folder.made());
  const Bytes minute = bytesOf(kFolder / "minute-of-play.kvr");
  const Bytes killed = bytesOf(kFolder / "interrupted.kvr.part");
  Bytes longer = minute;
  ASSERT_EQ(longer[24], '\x8F');  // the first block's length: 399, in two bytes
  longer[24] = '\x9F';            // 415
  // A block of one mark after the ending, with the checksum it would have anywhere else:
  // the last block's carried on over its length and payload.
  std::uint32_t crc = 0;
  for (int i = 0; i < 4; ++i) {
    crc |= std::uint32_t{static_cast<unsigned char>(minute[minute.size() - 4 + i])} << (8 * i);
  }
  const Bytes mark = "\x01\x0E";  // a payload of one byte: a mark, no step on
  Bytes afterEnding = minute + mark;
  crc = crc32(mark, crc);
  for (int i = 0; i < 4; ++i) afterEnding.push_back(static_cast<char>((crc >> (8 * i)) & 0xFF));
  const struct {
    const char* name;
    Bytes bytes;
    int status;
    const char* says;
  } cases[] = {
      {"a game killed on the way", killed, 0, "interrupted (no ending recorded), "},
      {"cut inside its last block", killed.substr(0, killed.size() - 3), 0,
       "bytes were cut off), "},
      {"cut inside its one block", minute.substr(0, minute.size() - 10), 0,
       "its last 395 bytes were cut off), "},
      {"a block's length past the end", longer, 6,
       "corrupted recording: the length of block 1 is wrong"},
      {"a sound block after its ending", afterEnding, 6,
       "corrupted recording: it goes on after its ending"},
      {"a game paused for 25 minutes", aGamePausedFor(25), 3,
       "played.kvr: too long to check: more than 24 million clock steps (over 3 hours of play, "
       "or 24 minutes waiting at a pause, the menu or a question)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CommandLine line;
    line.replay = folder.path("played.kvr").string();
    line.verify = true;
    std::ofstream(line.replay, std::ios::binary | std::ios::trunc) << c.bytes;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = runProgram(line, []() -> std::unique_ptr<Host> {
      ADD_FAILURE() << "a host was opened";
      throw HostUnavailable("no host in this test");
    });
    const std::string said =
        testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status) << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace korvald
