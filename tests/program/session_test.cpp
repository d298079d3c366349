// The session every game plays through: a recording played back on a host and checked with
// no display go through the same console and see the same screens; a playback that goes
// astray is named from the ten seconds where its screen first differs; a host that sets a
// game aside leaves it interrupted.
#include "program/session.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>

#include "fake_host.h"
#include "machine/exit_status.h"
#include "machine/pc_keys.h"
#include "program/recording_file.h"
#include "recording/reading.h"

namespace korvald {
namespace {

using test_support::FakeHost;

std::vector<std::filesystem::path> goldenFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(KORVALD_SOURCE_DIR) / "tests/recordings")) {
    if (entry.path().extension() == ".kvr") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

Recording readGolden(const std::filesystem::path& file) {
  Bytes bytes;
  std::string problem;
  EXPECT_TRUE(readWholeFile(file.string(), bytes, problem)) << problem;
  auto read = readRecording(file.filename().string(), bytes, kMostFileBytes);
  if (const auto* failure = std::get_if<ReadFailure>(&read)) ADD_FAILURE() << failure->line;
  return std::get_if<Recording>(&read) ? std::get<Recording>(read) : Recording{};
}

// The golden played back on a host at the period pace, and recorded again in the newest
// format: the screens at its checkpoints are the host's.
Recording playedBackOnAHost(const Recording& golden) {
  FakeHost host(70);
  RecordingHeader header = golden.header;
  header.formatVersion = RecordingHeader::kFormatVersion;
  Recorder recorder(header);
  Session session;
  session.playback = &golden;
  session.recorder = &recorder;
  const Ending ending = playSession(host, session);
  EXPECT_FALSE(ending.playbackEnded.has_value());
  return recorder.recording();
}

TEST(Session, EveryGoldenShowsTheSameScreensPlayedBackOnAHostAndChecked) {
  const std::vector<std::filesystem::path> files = goldenFiles();
  ASSERT_GE(files.size(), 5u);
  bool sawVersion2 = false;
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    // As every face reads it, its input left in its bytes; and decoded whole.
    const Recording golden = readGolden(file);
    ASSERT_TRUE(golden.ending.has_value());
    ASSERT_TRUE(golden.kept != nullptr);
    auto whole = decode(golden.kept->bytes);
    ASSERT_TRUE(std::holds_alternative<Recording>(whole));
    const Recording onHost = playedBackOnAHost(golden);
    EXPECT_EQ(onHost.input, std::get<Recording>(whole).input);
    EXPECT_EQ(onHost.ending, golden.ending);
    // A screen every ten seconds of play.
    EXPECT_EQ(static_cast<std::int64_t>(onHost.checkpoints.size()),
              golden.ending->emulatedNanoseconds / kCheckpointNanoseconds);
    if (golden.header.formatVersion >= 2) {
      sawVersion2 = true;
      EXPECT_EQ(onHost.checkpoints, golden.checkpoints);
    }
    // The checkpoints cost at most a quarter more bytes than the same game in version 1.
    Recording version1 = onHost;
    version1.header.formatVersion = 1;
    version1.checkpoints.clear();
    const std::size_t before = encode(version1).size();
    const std::size_t after = encode(onHost).size();
    EXPECT_LE(after * 4, before * 5);
    std::printf("%s: %zu bytes in version 1, %zu in version 2 (%.0f and %.0f a minute)\n",
                file.filename().c_str(), before, after,
                static_cast<double>(before) * 60e9 /
                    static_cast<double>(golden.ending->emulatedNanoseconds),
                static_cast<double>(after) * 60e9 /
                    static_cast<double>(golden.ending->emulatedNanoseconds));
    // Checked with no display, it meets the host's screens at every checkpoint.
    const VerifyResult checked = verify(onHost);
    EXPECT_TRUE(checked.matches) << checked.line;
    EXPECT_EQ(checked.line, verify(golden).line);
    EXPECT_EQ(checked.line, verify(std::get<Recording>(whole)).line);
  }
  EXPECT_TRUE(sawVersion2) << "no golden recording of format version 2";
}

TEST(Session, APlaybackThatGoesAstrayIsNamedFromTheTenSecondsWhereItsScreenFirstDiffers) {
  const Recording golden = readGolden(goldenFiles().front());
  Recording astray = playedBackOnAHost(golden);
  ASSERT_GE(astray.checkpoints.size(), 8u);
  astray.checkpoints[5] ^= 1;  // the screen at 1:00 was another; the ending is as recorded
  auto decoded = decode(encode(astray));
  ASSERT_TRUE(std::holds_alternative<Recording>(decoded));
  const VerifyResult result = verify(std::get<Recording>(decoded));
  EXPECT_FALSE(result.matches);
  // "... played: differs from 0:50.01 on: the screen at 1:00.01 is not the one recorded"
  const std::size_t from = result.line.find(": differs from 0:50.");
  ASSERT_NE(from, std::string::npos) << result.line;
  EXPECT_EQ(result.line.substr(from + 22, 24), " on: the screen at 1:00.") << result.line;
  EXPECT_TRUE(result.line.ends_with(" is not the one recorded")) << result.line;
  // A playback on a host ends with the same line, as the page and the terminal show it.
  FakeHost host;
  VerifyResult checked;
  Session session;
  session.playback = &astray;
  session.checked = &checked;
  playSession(host, session);
  EXPECT_EQ(checked.line, result.line);
  // The first checkpoint wrong: from the start on.
  astray.checkpoints[0] ^= 1;
  EXPECT_NE(verify(astray).line.find("differs from 0:00.00 on: the screen at 0:10."),
            std::string::npos)
      << verify(astray).line;
}

TEST(Session, AGameTheHostSetsAsideIsLeftInterruptedAndUnchecked) {
  const Recording golden = readGolden(goldenFiles().front());
  for (const bool playback : {false, true}) {
    SCOPED_TRACE(playback ? "a playback" : "a game");
    FakeHost host;
    if (!playback) {
      host.key(1.0, "c");
      host.key(3.5, " ");
      host.key(5.0, "1");
    }
    host.arrive(20'000'000'000, HostEvent::setAside());
    Recorder recorder(thisProgramsHeader());
    VerifyResult checked;
    Session session;
    session.recorder = &recorder;
    if (playback) session.playback = &golden;
    session.checked = &checked;
    const Ending ending = playSession(host, session);
    EXPECT_TRUE(ending.setAside);
    EXPECT_EQ(ending.status, 0);
    EXPECT_EQ(ending.message, "");
    EXPECT_EQ(checked.line, "") << "no check of a playback that made way";
    const Recording& kept = recorder.recording();
    EXPECT_FALSE(kept.ending.has_value()) << "an interrupted recording, not one ended by 130";
    EXPECT_GE(kept.checkpoints.size(), 1u);
    const VerifyResult result = verify(kept);
    EXPECT_TRUE(result.matches) << result.line;
  }
}

TEST(Session, ThePlayersKeysMeanThePlaybacksCommands) {
  const struct {
    const char* key;
    PlaybackCommand command;
  } cases[] = {
      {" ", PlaybackCommand::kPauseOrGoOn}, {"+", PlaybackCommand::kFaster},
      {"-", PlaybackCommand::kSlower},      {"\x1b", PlaybackCommand::kStop},
      {"q", PlaybackCommand::kStop},        {"Q", PlaybackCommand::kStop},
      {"4", PlaybackCommand::kNone},        {"\r", PlaybackCommand::kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(playbackCommandOf(c.key), c.command) << c.key;
}

// A file cut inside a block, as a game that died while writing it leaves it: it plays and
// verifies to its last whole block, and says that its tail was cut.
TEST(Session, ARecordingCutInsideABlockPlaysItsWholeBlocksAndSaysSo) {
  FakeHost host;
  test_support::scriptMovesAndQuit(host, 40, 30.0);
  Recorder recorder(thisProgramsHeader());
  Bytes file = recorder.header();
  std::size_t lastWhole = 0;
  Bytes cut;
  Session session;
  session.recorder = &recorder;
  session.atFrame = [&](Recorder& r, std::uint64_t steps) {
    const Bytes block = r.takeBlock(steps);
    if (cut.empty() && host.now > 15'000'000'000 && block.size() > 4) {
      lastWhole = file.size();
      cut = file + block.substr(0, block.size() / 2);  // the process dies in the write
    }
    file += block;
  };
  playSession(host, session);
  ASSERT_FALSE(cut.empty());
  auto decoded = decode(cut);
  ASSERT_TRUE(std::holds_alternative<Recording>(decoded))
      << std::get<DecodeFailure>(decoded).detail;
  const Recording& played = std::get<Recording>(decoded);
  EXPECT_EQ(played.cutBytes, cut.size() - lastWhole);
  EXPECT_FALSE(played.ending.has_value());
  const std::string saysCut = "its last " + std::to_string(played.cutBytes) + " bytes were cut off";
  const VerifyResult result = verify(played);
  EXPECT_TRUE(result.matches) << result.line;
  EXPECT_TRUE(result.line.starts_with("interrupted (no ending recorded; " + saysCut + ")"))
      << result.line;
  FakeHost player;
  Session playback;
  playback.playback = &played;
  const Ending ending = playSession(player, playback);
  EXPECT_EQ(ending.playbackEnded, PlaybackEnded::Why::kRanOut);
  EXPECT_NE(ending.message.find(saysCut), std::string::npos) << ending.message;
}

std::string arrow(int scanCode) {
  return extendedKey(scanCode);
}

// Events that arrive at given seconds of real time.
using TimedEvents = std::vector<std::pair<double, HostEvent>>;

// A recording played back on `host`, `events` arriving, recorded again and checked, its
// restarts counted.
struct PlayedBack {
  Ending ending;
  Recording recorded;
  VerifyResult checked;
  int restarts = 0;
};
PlayedBack playBack(FakeHost& host, const Recording& recording, const TimedEvents& events = {}) {
  for (const auto& [at, event] : events) host.arrive(static_cast<std::int64_t>(at * 1e9), event);
  PlayedBack played;
  Recorder recorder(recording.header);
  Session session;
  session.playback = &recording;
  session.recorder = &recorder;
  session.checked = &played.checked;
  session.restarted = [&] { ++played.restarts; };
  played.ending = playSession(host, session);
  played.recorded = recorder.recording();
  return played;
}

// Left and Right jump ten seconds back and on, Home and End to the start and the last
// screen, the page's timeline anywhere: the part jumped over plays with no display, a jump
// back plays again from the start, and the game is the same to its end, recorded again the
// same too.
TEST(Session, APlaybackJumpsBackAndOnAndPlaysTheSameGame) {
  const Recording golden = readGolden(goldenFiles().front());
  ASSERT_TRUE(golden.ending.has_value());
  const double played = static_cast<double>(golden.ending->emulatedNanoseconds) * 1e-9;
  const auto key = [](int scanCode) { return HostEvent::key(arrow(scanCode)); };
  const auto seek = [](double seconds) {
    return HostEvent::seek(static_cast<std::int64_t>(seconds * 1e9));
  };
  const struct {
    const char* name;
    TimedEvents events;
    double realSeconds;  // how long the playback takes
  } cases[] = {
      {"as it is", {}, played},
      {"ten seconds on", {{5.0, key(scan::kRight)}}, played - 10},
      {"thirty seconds on",
       {{5.0, key(scan::kRight)}, {5.1, key(scan::kRight)}, {5.2, key(scan::kRight)}},
       played - 30},
      {"ten seconds back", {{30.0, key(scan::kLeft)}}, played + 10},
      {"back past the start", {{4.0, key(scan::kLeft)}}, played + 4},
      {"to the start", {{30.0, key(scan::kHome)}}, played + 30},
      // The last screen stays until the player leaves it.
      {"to the end", {{5.0, key(scan::kEnd)}, {6.0, HostEvent::key("q")}}, 6},
      {"sought on", {{5.0, seek(40.0)}}, played - 35},
      {"sought back", {{30.0, seek(12.0)}}, played + 18},
      {"sought past the end", {{5.0, seek(played + 100)}, {6.0, HostEvent::key("q")}}, 6},
      {"dragged back and on",
       {{30.0, seek(20.0)}, {30.1, seek(10.0)}, {30.2, seek(25.0)}},
       played + 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host(70);
    const auto [ending, recorded, checked, restarts] = playBack(host, golden, c.events);
    EXPECT_FALSE(ending.playbackEnded.has_value());
    EXPECT_TRUE(checked.matches) << checked.line;
    EXPECT_EQ(checked.line, verify(golden).line);
    EXPECT_NEAR(static_cast<double>(host.now) * 1e-9, c.realSeconds, 0.5);
    auto whole = decode(golden.kept->bytes);
    ASSERT_TRUE(std::holds_alternative<Recording>(whole));
    EXPECT_EQ(recorded, std::get<Recording>(whole)) << "recorded again";
    EXPECT_EQ(restarts > 0, c.realSeconds > played);
  }
}

// A playback the player stops is no game that went another way: it ends with the stop's
// status (a key or a closed window 0, Ctrl+Break 130, a signal 128 + n), unchecked, and says
// where it stood.
TEST(Session, APlaybackThePlayerStopsEndsWithTheStopsStatusAndSaysWhere) {
  const Recording golden = readGolden(goldenFiles().front());
  const std::string length = playedTimeText(golden.ending->emulatedNanoseconds);
  const struct {
    const char* name;
    HostEvent stop;
    int status;
  } cases[] = {
      {"q", HostEvent::key("q"), 0},
      {"Ctrl+C", HostEvent::end(exit_status::kCtrlBreak), 130},
      {"SIGTERM", HostEvent::end(exit_status::ofSignal(SIGTERM)), 143},
      {"SIGHUP", HostEvent::end(exit_status::ofSignal(SIGHUP)), 129},
      {"the window closed", HostEvent::end(0), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host;
    host.arrive(2'000'000'000, c.stop);
    const auto [ending, recorded, checked, restarts] = playBack(host, golden);
    EXPECT_EQ(ending.playbackEnded, PlaybackEnded::Why::kStopped);
    EXPECT_EQ(ending.status, c.status);
    EXPECT_EQ(checked.line, "") << "not checked: it did not play to its end";
    EXPECT_TRUE(ending.message.starts_with("korvald: the playback was stopped at 0:02."))
        << ending.message;
    EXPECT_TRUE(ending.message.ends_with(" of " + length)) << ending.message;
    EXPECT_FALSE(recorded.ending.has_value()) << "what was played, interrupted";
  }
}

// End goes to the last screen and stays there with the verdict, paused, until the player
// leaves it; from there Home and Left play again, and T is no game to take over when the
// recorded one ended by itself.
TEST(Session, EndStaysAtTheLastScreenWithTheVerdictUntilThePlayerLeavesIt) {
  const Recording golden = readGolden(goldenFiles().front());
  const double played = static_cast<double>(golden.ending->emulatedNanoseconds) * 1e-9;
  const HostEvent end = HostEvent::key(arrow(scan::kEnd));
  const struct {
    const char* name;
    TimedEvents events;
    double realSeconds;
    int status;
    int restarts;
  } cases[] = {
      {"q", {{5.0, end}, {9.0, HostEvent::key("q")}}, 9, 0, 0},
      {"Esc", {{5.0, end}, {9.0, HostEvent::key("\x1b")}}, 9, 0, 0},
      {"Ctrl+C", {{5.0, end}, {9.0, HostEvent::end(130)}}, 9, 130, 0},
      {"the window closed", {{5.0, end}, {9.0, HostEvent::end(0)}}, 9, 0, 0},
      {"T and q", {{5.0, end}, {6.0, HostEvent::key("t")}, {7.0, HostEvent::key("q")}}, 7, 0, 0},
      {"Home", {{5.0, end}, {6.0, HostEvent::key(arrow(scan::kHome))}}, 6 + played, 0, 1},
      {"Left", {{5.0, end}, {6.0, HostEvent::key(arrow(scan::kLeft))}}, 6 + 10, 0, 1},
      {"the timeline",
       {{5.0, end}, {6.0, HostEvent::seek(static_cast<std::int64_t>((played - 20) * 1e9))}},
       6 + 20,
       0,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host(70);
    const auto [ending, recorded, checked, restarts] = playBack(host, golden, c.events);
    EXPECT_EQ(ending.status, c.status);
    EXPECT_FALSE(ending.takenOver);
    EXPECT_EQ(restarts, c.restarts);
    EXPECT_NEAR(static_cast<double>(host.now) * 1e-9, c.realSeconds, 0.5);
    EXPECT_TRUE(checked.matches) << checked.line;
    EXPECT_EQ(checked.line, verify(golden).line);
    EXPECT_EQ(recorded.ending, golden.ending);
    // At the last screen: where it stands, and its verdict; both go as it ends.
    const auto shown = std::find(host.statuses.begin(), host.statuses.end(), "at the end: matches");
    EXPECT_NE(shown, host.statuses.end());
    EXPECT_NE(std::find(host.positions.begin(), host.positions.end(),
                        std::make_pair(golden.ending->emulatedNanoseconds,
                                       golden.ending->emulatedNanoseconds)),
              host.positions.end());
    EXPECT_EQ(host.statuses.back(), "");
    EXPECT_EQ(host.positions.back().first, -1);
    // The verdict stands beside the last screen only: played again, it is gone.
    for (std::size_t at = 0; at < host.positions.size(); ++at) {
      if (host.positions[at].first == golden.ending->emulatedNanoseconds) continue;
      EXPECT_NE(host.statusesAtPositions[at], "at the end: matches")
          << "at " << host.positions[at].first;
    }
  }
}

// A recording that stops before its game did (killed as it was played) goes to its last
// screen too, never back to its start; T there takes the game over where the recording
// stops, and the game goes on, a game of its own whose start is the whole recording. So
// does a game recorded up to its Ctrl+C.
TEST(Session, EndOnAnInterruptedRecordingGoesToItsLastScreenAndTTakesTheGameOverThere) {
  const Recording interrupted = readGolden(std::filesystem::path(KORVALD_SOURCE_DIR) /
                                           "tests/recordings/interrupted.kvr.part");
  ASSERT_FALSE(interrupted.ending.has_value());
  auto decoded = decode(interrupted.kept->bytes);
  ASSERT_TRUE(std::holds_alternative<Recording>(decoded));
  Recording endedByCtrlC;
  {
    FakeHost player;
    player.key(1.0, "c");
    player.key(3.5, " ");
    player.key(5.0, "1");  // play
    for (int i = 0; i < 20; ++i) player.key(6.0 + 0.25 * i, i % 2 == 0 ? "4" : " ");
    player.arrive(15'000'000'000, HostEvent::end(exit_status::kCtrlBreak));
    Recorder recorder(thisProgramsHeader());
    Session session;
    session.recorder = &recorder;
    playSession(player, session);
    endedByCtrlC = recorder.recording();
    ASSERT_TRUE(endedByCtrlC.ending && endedByCtrlC.ending->fromOutside);
  }
  const struct {
    const char* name;
    const Recording* played;
    const Recording* whole;  // its input held whole
    bool takeOver;
  } cases[] = {
      {"interrupted, left", &interrupted, &std::get<Recording>(decoded), false},
      {"interrupted, taken over", &interrupted, &std::get<Recording>(decoded), true},
      {"ended by Ctrl+C, taken over", &endedByCtrlC, &endedByCtrlC, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Recording& whole = *c.whole;
    FakeHost host(70);
    host.key(2.0, arrow(scan::kEnd));
    if (c.takeOver) {
      host.key(3.0, "t");
      host.arrive(6'000'000'000, HostEvent::end(130));
    } else {
      host.key(3.0, "q");
    }
    const auto [ending, game, checked, restarts] = playBack(host, *c.played);
    ASSERT_NE(std::find(host.statuses.begin(), host.statuses.end(), "at the end: matches"),
              host.statuses.end())
        << "never at the last screen";
    EXPECT_EQ(restarts, c.takeOver ? 1 : 0);
    if (!c.takeOver) {
      EXPECT_EQ(ending.playbackEnded, PlaybackEnded::Why::kRanOut);
      EXPECT_NEAR(static_cast<double>(host.now) * 1e-9, 3.0, 0.1);
      EXPECT_TRUE(checked.matches) << checked.line;
      EXPECT_EQ(game.input, whole.input);
      continue;
    }
    EXPECT_TRUE(ending.takenOver);
    EXPECT_EQ(ending.status, 130);
    ASSERT_TRUE(game.ending.has_value());
    EXPECT_TRUE(game.ending->fromOutside);
    // Played on for the three seconds from the take-over, past where the recording stops
    // (the farthest position shown).
    const std::int64_t stops =
        std::max_element(host.positions.begin(), host.positions.end())->first;
    EXPECT_GT(stops, 14'000'000'000);
    EXPECT_NEAR(static_cast<double>(game.ending->emulatedNanoseconds - stops) * 1e-9, 3.0, 0.1);
    EXPECT_GT(game.input.steps, whole.input.steps);
    ASSERT_GE(game.input.keys.size(), whole.input.keys.size());
    EXPECT_TRUE(
        std::equal(whole.input.keys.begin(), whole.input.keys.end(), game.input.keys.begin()));
    EXPECT_TRUE(std::equal(whole.input.clockReads.begin(), whole.input.clockReads.end(),
                           game.input.clockReads.begin()));
    const VerifyResult result = verify(game);
    EXPECT_TRUE(result.matches) << result.line;
  }
}

// T hands the game to the player: from there the host's keys reach the game, and the game
// is one of its own, recorded whole from the start: it verifies, and up to the take-over its
// input is the recording's.
TEST(Session, TakingAPlaybackOverPlaysOnWithTheHostsKeysAndRecordsTheWholeGame) {
  const Recording golden = readGolden(goldenFiles().front());
  auto decoded = decode(golden.kept->bytes);
  ASSERT_TRUE(std::holds_alternative<Recording>(decoded));
  const Recording& whole = std::get<Recording>(decoded);
  FakeHost host(70);
  host.key(12.0, arrow(scan::kRight));  // on to 0:22
  host.key(15.0, "t");
  host.key(16.0, "q");  // the quit question, and DOS: the golden never did that at 0:26
  host.key(17.0, "1");
  Recorder recorder(golden.header);
  VerifyResult checked;
  Session session;
  session.playback = &golden;
  session.recorder = &recorder;
  session.checked = &checked;
  const Ending ending = playSession(host, session);
  EXPECT_TRUE(ending.takenOver);
  EXPECT_FALSE(ending.playbackEnded.has_value());
  EXPECT_EQ(ending.status, 0);
  EXPECT_EQ(checked.line, "") << "a game of its own is not checked against the playback";
  const Recording& game = recorder.recording();
  ASSERT_TRUE(game.ending.has_value());
  EXPECT_FALSE(game.ending->fromOutside);
  EXPECT_LT(game.ending->emulatedNanoseconds, golden.ending->emulatedNanoseconds);
  EXPECT_NEAR(static_cast<double>(game.ending->emulatedNanoseconds) * 1e-9, 27.0, 1.0);
  // Its first part is the recording's: the keys up to the take-over, the first clock reads.
  ASSERT_GE(game.input.keys.size(), 2u);
  const std::size_t before = game.input.keys.size() - 2;  // all but the player's q and 1
  ASSERT_LE(before, whole.input.keys.size());
  EXPECT_TRUE(std::equal(game.input.keys.begin(), game.input.keys.begin() + before,
                         whole.input.keys.begin()));
  EXPECT_EQ(game.input.keys[before].key, "q");
  ASSERT_FALSE(game.input.clockReads.empty());
  EXPECT_EQ(game.input.clockReads.front(), whole.input.clockReads.front());
  const VerifyResult result = verify(game);
  EXPECT_TRUE(result.matches) << result.line;
}

// Where a playback stands is told each second, with its length, and at once after a jump.
TEST(Session, APlaybackTellsWhereItStandsEachSecondAndAfterAJump) {
  const Recording golden = readGolden(goldenFiles().front());
  FakeHost host(70);
  host.key(5.0, arrow(scan::kRight));
  Session session;
  session.playback = &golden;
  playSession(host, session);
  ASSERT_GT(host.positions.size(), 100u);
  // At its end, the position goes with the playback.
  EXPECT_EQ(host.positions.back(), std::make_pair(std::int64_t{-1}, std::int64_t{0}));
  constexpr std::int64_t kSecond = 1'000'000'000;
  bool jumped = false;
  for (std::size_t i = 1; i + 1 < host.positions.size(); ++i) {
    const auto [at, length] = host.positions[i];
    EXPECT_EQ(length, golden.ending->emulatedNanoseconds);
    const std::int64_t step = at / kSecond - host.positions[i - 1].first / kSecond;
    if (step > 1) {
      EXPECT_FALSE(jumped) << "one jump";
      EXPECT_GE(step, 10);
      EXPECT_LE(step, 11);
      jumped = true;
    } else {
      EXPECT_EQ(step, 1) << i;
    }
  }
  EXPECT_TRUE(jumped);
}

}  // namespace
}  // namespace korvald
