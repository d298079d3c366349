// Recordings: the format's round trip and its checks, exact playback on any host, the
// playback's controls, interrupted games and files that cannot be written.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "fake_host.h"
#include "machine/host_console.h"
#include "program/recording_file.h"
#include "program/session.h"
#include "recording/reading.h"
#include "recording/recording.h"

namespace korvald {
namespace {

constexpr std::int64_t kSecond = 1'000'000'000;

using test_support::FakeHost;

void key(FakeHost& host, double seconds, std::string text) {
  host.key(seconds, std::move(text));
}

// A real game through the real console: colour, the menu, a minute of moving and firing,
// then the quit question and DOS.
void scriptAGame(FakeHost& host) {
  key(host, 1.0, "c");
  key(host, 3.5, " ");
  key(host, 5.0, "1");
  double t = 7.0;
  for (int i = 0; i < 300; ++i, t += 0.2) key(host, t, i % 7 < 3 ? "4" : i % 7 < 5 ? " " : "6");
  key(host, t + 1, "q");
  key(host, t + 2, "1");
}

Recording recordAGame(int fps = 60) {
  FakeHost host(fps);
  scriptAGame(host);
  Recorder recorder(thisProgramsHeader());
  Session session;
  session.recorder = &recorder;
  const Ending ending = playSession(host, session);
  EXPECT_EQ(ending.status, 0);
  return recorder.recording();
}

TEST(Recording, AScriptedGameRoundTripsVerifiesAndRecordsItsPlaybackIdentically) {
  const Recording recording = recordAGame();
  ASSERT_TRUE(recording.ending.has_value());
  EXPECT_FALSE(recording.ending->fromOutside);
  EXPECT_GT(recording.input.keys.size(), 250u);
  EXPECT_GE(recording.input.clockReads.size(), 1u);

  const Bytes bytes = encode(recording);
  auto decoded = decode(bytes);
  ASSERT_TRUE(std::holds_alternative<Recording>(decoded));
  EXPECT_EQ(std::get<Recording>(decoded), recording);
  // Well under the page's link and 2 KB a minute.
  EXPECT_LT(bytes.size(), 2048u * (recording.ending->emulatedNanoseconds / (60 * kSecond) + 1));

  const VerifyResult result = verify(recording);
  EXPECT_TRUE(result.matches) << result.line;

  // Played back on a host of another refresh, and recorded again: the same game.
  FakeHost other(70);
  Recorder again(thisProgramsHeader());
  Session session;
  session.recorder = &again;
  session.playback = &recording;
  playSession(other, session);
  EXPECT_EQ(again.recording(), recording);
  EXPECT_EQ(encode(again.recording()), bytes);
}

// Version 1 coded Enter in the tag that is version 2's checkpoint, and no golden game of
// version 1 has one: a game with Enter typed, recorded in version 1, verifies as read whole
// (decode) and as read where it is kept (readRecording, as --verify reads it).
TEST(Recording, AVersion1GameWithEnterTypedVerifiesReadEitherWay) {
  FakeHost host;
  key(host, 1.0, "\r");  // at the colour question, where only c and m count
  key(host, 1.5, "c");
  key(host, 3.5, " ");
  key(host, 5.0, "\r");  // at the menu: a wrong key, a tone
  key(host, 5.5, "1");
  for (double t = 7.0; t < 20.0; t += 0.5) key(host, t, t < 12.0 ? "4" : t < 16.0 ? " " : "6");
  key(host, 20.5, "q");
  key(host, 21.0, "\r");  // at the quit question, which waits for 1, 2 or 3
  key(host, 21.5, "1");
  RecordingHeader header = thisProgramsHeader();
  header.formatVersion = 1;
  Recorder recorder(header);
  Session session;
  session.recorder = &recorder;
  ASSERT_EQ(playSession(host, session).status, 0);
  const Recording& recording = recorder.recording();
  ASSERT_EQ(std::count_if(recording.input.keys.begin(), recording.input.keys.end(),
                          [](const RecordedKey& k) { return k.key == "\r"; }),
            3);
  const Bytes bytes = encode(recording);
  auto whole = decode(bytes);
  ASSERT_TRUE(std::holds_alternative<Recording>(whole));
  EXPECT_EQ(std::get<Recording>(whole), recording);
  const VerifyResult readWhole = verify(std::get<Recording>(whole));
  EXPECT_TRUE(readWhole.matches) << readWhole.line;
  auto kept = readRecording("enter.kvr", bytes, kMostFileBytes);
  ASSERT_TRUE(std::holds_alternative<Recording>(kept));
  ASSERT_NE(std::get<Recording>(kept).kept, nullptr);
  const VerifyResult readKept = verify(std::get<Recording>(kept));
  EXPECT_TRUE(readKept.matches) << readKept.line;
  EXPECT_EQ(readKept.line, readWhole.line);
}

// The page's check at the end of a playback on a host: the same words as verify().
TEST(Recording, APlaybackOnAHostIsCheckedAgainstItsRecordingUnlessStopped) {
  const Recording recording = recordAGame();
  Recording changed = recording;
  changed.ending->lives += 1;
  struct Case {
    const Recording* played;
    bool stop;
    const char* says;  // "" for no check at all
  };
  for (const Case& c :
       {Case{&recording, false, ": matches"}, Case{&changed, false, "differs: its lives are"},
        Case{&recording, true, ""}}) {
    FakeHost host(70);
    if (c.stop) key(host, 20.0, "q");
    VerifyResult checked;
    Session session;
    session.playback = c.played;
    session.checked = &checked;
    playSession(host, session);
    if (*c.says == 0) {
      EXPECT_TRUE(checked.line.empty()) << checked.line;
    } else {
      EXPECT_EQ(checked.matches, c.played == &recording);
      EXPECT_EQ(checked.line, verify(*c.played).line);
      EXPECT_NE(checked.line.find(c.says), std::string::npos) << checked.line;
    }
  }
}

// The page's link: "#r=" and the recording packed by the browser's deflate (zlib's raw
// deflate at its default level, as CompressionStream("deflate-raw") packs) in base64url.
std::size_t pageLinkLength(const Bytes& bytes) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY),
            Z_OK);
  std::string packed(deflateBound(&stream, bytes.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  const std::size_t size = stream.total_out;
  deflateEnd(&stream);
  const std::string_view address = "https://korvald.example.org/play/#r=";
  return address.size() + (size * 4 + 2) / 3;
}

TEST(Recording, AThreeMinuteGameOfManyKeysFitsALinkOfUnder2000Characters) {
  // A busy player: moves and shots at random, 3 to 20 keys a second for three minutes, then
  // the quit question and DOS.
  FakeHost host;
  key(host, 1.0, "c");
  key(host, 3.5, " ");
  key(host, 5.0, "1");
  std::mt19937 random(1);
  std::uniform_real_distribution<double> gap(0.05, 0.33);
  const char* keys[] = {"4", "6", " ", "4", "6", " ", "p"};
  double t = 7.0;
  for (; t < 187.0; t += gap(random)) key(host, t, keys[random() % 7]);
  key(host, t + 1, "q");
  key(host, t + 2, "1");
  Recorder recorder(thisProgramsHeader());
  Session session;
  session.recorder = &recorder;
  ASSERT_EQ(playSession(host, session).status, 0);
  const Recording& recording = recorder.recording();
  ASSERT_TRUE(recording.ending.has_value());
  EXPECT_GE(recording.ending->emulatedNanoseconds, 180 * kSecond);
  EXPECT_GT(recording.input.keys.size(), 900u);
  const Bytes bytes = encode(recording);
  EXPECT_LT(bytes.size(), 3 * 2048u);
  const std::size_t link = pageLinkLength(bytes);
  EXPECT_LT(link, 2000u);
  std::printf("three minutes, %zu keys: %zu bytes, a link of %zu characters\n",
              recording.input.keys.size(), bytes.size(), link);
}

TEST(Recording, AGameEndedFromOutsideEndsAtTheSameStepInPlayback) {
  FakeHost host;
  scriptAGame(host);
  host.arriving.resize(100);
  host.arrive(40 * kSecond, HostEvent::end(143));
  Recorder recorder(thisProgramsHeader());
  Session session;
  session.recorder = &recorder;
  EXPECT_EQ(playSession(host, session).status, 143);
  const Recording& recording = recorder.recording();
  ASSERT_TRUE(recording.ending && recording.ending->fromOutside);
  EXPECT_EQ(recording.ending->status, 143);
  EXPECT_TRUE(verify(recording).matches) << verify(recording).line;
  // A changed ending is seen.
  Recording changed = recording;
  changed.ending->points += 10;
  const VerifyResult result = verify(changed);
  EXPECT_FALSE(result.matches);
  EXPECT_NE(result.line.find("points"), std::string::npos) << result.line;
}

TEST(Recording, AnInterruptedRecordingPlaysToItsEndAndSaysSo) {
  FakeHost host;
  scriptAGame(host);
  Recorder recorder(thisProgramsHeader());
  Bytes file = recorder.header();
  Bytes cut;
  Session session;
  session.recorder = &recorder;
  session.atFrame = [&](Recorder& r, std::uint64_t steps) {
    file += r.takeBlock(steps);
    if (cut.empty() && host.now > 20 * kSecond) cut = file;  // the process dies here
  };
  playSession(host, session);
  file += recorder.takeBlock(0);  // the ending, as the file's writer adds it at the end
  ASSERT_FALSE(cut.empty());
  auto decoded = decode(cut);
  ASSERT_TRUE(std::holds_alternative<Recording>(decoded));
  const Recording& interrupted = std::get<Recording>(decoded);
  EXPECT_FALSE(interrupted.ending.has_value());
  const VerifyResult result = verify(interrupted);
  EXPECT_TRUE(result.matches) << result.line;
  EXPECT_NE(result.line.find("interrupted"), std::string::npos);

  FakeHost player;
  Session playback;
  playback.playback = &interrupted;
  const Ending ending = playSession(player, playback);
  EXPECT_EQ(ending.playbackEnded, PlaybackEnded::Why::kRanOut);
  EXPECT_NE(ending.message.find("interrupted"), std::string::npos);
  // The whole streamed file is the same game as the compact one.
  auto whole = decode(file);
  ASSERT_TRUE(std::holds_alternative<Recording>(whole));
  EXPECT_EQ(std::get<Recording>(whole), recorder.recording());
}

TEST(Recording, ThePlayersKeysSteerThePlaybackNotTheGame) {
  const Recording recording = recordAGame();
  const std::int64_t played = recording.ending->emulatedNanoseconds;
  struct Case {
    std::vector<std::pair<double, std::string>> keys;
    double realShare;  // real time against emulated time
    const char* lastStatus;
  };
  const Case cases[] = {
      {{}, 1.0, nullptr},
      {{{0.0, "+"}}, 0.5, "x2"},
      {{{0.0, "+"}, {0.0, "+"}, {0.0, "+"}, {0.0, "-"}}, 0.25, "x4"},
      {{{0.0, "-"}}, 2.0, "x1/2"},
      {{{0.0, "4"}, {1.0, "6"}}, 1.0, nullptr},  // the game's keys do nothing here
  };
  for (const Case& c : cases) {
    FakeHost host;
    for (const auto& [at, text] : c.keys) key(host, at, text);
    Session session;
    session.playback = &recording;
    const Ending ending = playSession(host, session);
    EXPECT_EQ(ending.status, 0);
    EXPECT_NEAR(static_cast<double>(host.now), c.realShare * static_cast<double>(played),
                0.02 * static_cast<double>(played))
        << (c.lastStatus ? c.lastStatus : "x1");
    // The speed stays shown to the end, and goes with the playback.
    ASSERT_FALSE(host.statuses.empty());
    EXPECT_EQ(host.statuses.back(), "");
    if (c.lastStatus) {
      ASSERT_GE(host.statuses.size(), 2u);
      EXPECT_EQ(host.statuses[host.statuses.size() - 2], c.lastStatus);
    }
  }
  // A pause of ten seconds adds ten seconds; q stops.
  FakeHost paused;
  key(paused, 2.0, " ");
  key(paused, 12.0, " ");
  Session session;
  session.playback = &recording;
  playSession(paused, session);
  EXPECT_NEAR(static_cast<double>(paused.now), static_cast<double>(played + 10 * kSecond),
              0.02 * static_cast<double>(played));
  ASSERT_GE(paused.statuses.size(), 2u);
  EXPECT_EQ(paused.statuses[0], "paused");
  FakeHost stopped;
  key(stopped, 3.0, "q");
  EXPECT_EQ(playSession(stopped, session).playbackEnded, PlaybackEnded::Why::kStopped);
  EXPECT_LT(stopped.now, 4 * kSecond);
}

TEST(Recording, BrokenFilesAreRefusedEachWithItsReason) {
  const Recording recording = recordAGame();
  const Bytes good = encode(recording);
  Recording otherMachine = recording;
  otherMachine.header.costs.perCall += 1;
  Bytes newer = good;
  newer[4] = static_cast<char>(RecordingHeader::kFormatVersion + 1);
  Bytes flipped = good;
  flipped[good.size() - 10] ^= 0x20;
  Bytes afterEnd = good + good.substr(good.size() - 8);
  const struct {
    const char* name;
    Bytes bytes;
    DecodeError error;
  } cases[] = {
      {"empty", "", DecodeError::kTruncated},
      {"text", "hello, world\n", DecodeError::kNotARecording},
      {"cut in the header", good.substr(0, 7), DecodeError::kTruncated},
      {"cut in its header's checksum",
       good.substr(0, Recorder(recording.header).header().size() - 2), DecodeError::kTruncated},
      {"a byte changed", flipped, DecodeError::kCorrupted},
      {"newer format", newer, DecodeError::kNewerFormat},
      {"other machine", encode(otherMachine), DecodeError::kOtherMachine},
      {"bytes after its ending", afterEnd, DecodeError::kCorrupted},
  };
  for (const auto& c : cases) {
    auto decoded = decode(c.bytes);
    ASSERT_TRUE(std::holds_alternative<DecodeFailure>(decoded)) << c.name;
    const DecodeFailure& failure = std::get<DecodeFailure>(decoded);
    EXPECT_EQ(failure.error, c.error) << c.name << ": " << failure.detail;
    // Read as a file or a link is, the same problem in one line that names it.
    auto read = readRecording("game.kvr", c.bytes, kMostFileBytes);
    ASSERT_TRUE(std::holds_alternative<ReadFailure>(read)) << c.name;
    EXPECT_EQ(std::get<ReadFailure>(read).error, c.error) << c.name;
    const std::string& line = std::get<ReadFailure>(read).line;
    EXPECT_EQ(line, "game.kvr: " + recordingProblemText(failure));
    EXPECT_EQ(line.find('\n'), std::string::npos);
  }
}

// The one reading every face uses: past its cap a recording is refused before any decoding,
// in the words of a file that cannot be read, and its exit status is that one's (3).
TEST(Recording, ARecordingPastItsCapIsRefusedAsTooLarge) {
  const Bytes good = encode(recordAGame());
  for (const std::size_t cap : {good.size(), good.size() - 1, std::size_t{0}}) {
    auto read = readRecording("game.kvr", good, cap);
    if (cap >= good.size()) {
      EXPECT_TRUE(std::holds_alternative<Recording>(read));
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<ReadFailure>(read)) << cap;
    EXPECT_EQ(std::get<ReadFailure>(read).error, DecodeError::kTooLarge);
    EXPECT_EQ(std::get<ReadFailure>(read).line,
              "cannot read the recording game.kvr: too large for a recording");
  }
}

TEST(Recording, RandomMutationsAreRefusedOrDecodeToTheSameRecording) {
  const Recording recording = recordAGame();
  const Bytes good = encode(recording);
  std::mt19937 random(19);
  for (int mutation = 0; mutation < 2000; ++mutation) {
    Bytes bytes = good;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int c = 0; c < changes; ++c) {
      const std::size_t at = random() % bytes.size();
      switch (random() % 4) {
        case 0:
          bytes[at] = static_cast<char>(random());
          break;
        case 1:
          bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8)));
          break;
        case 2:
          bytes.erase(at, 1 + random() % 3);
          break;
        default:
          bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       static_cast<char>(random()));
      }
      if (bytes.empty()) bytes.assign(1, 'K');
    }
    auto decoded = decode(bytes);
    if (const auto* accepted = std::get_if<Recording>(&decoded)) {
      if (accepted->cutBytes == 0) {
        EXPECT_EQ(*accepted, recording) << "mutation " << mutation;
      } else {  // cut inside its one block: the game to before it, which is nothing
        EXPECT_EQ(accepted->input, MachineInput{}) << "mutation " << mutation;
        EXPECT_FALSE(accepted->ending.has_value()) << "mutation " << mutation;
      }
    }
  }
}

}  // namespace
}  // namespace korvald
