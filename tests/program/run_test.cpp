// The program with recordings, short of the terminal: the exit status of each recording that
// cannot be played, and of one whose game goes another way; which games are kept, and which
// kept game plays back.
#include "program/run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "fake_host.h"
#include "program/kept_games.h"
#include "program/recording_file.h"
#include "program/session.h"
#include "scratch_folder.h"

namespace korvald {
namespace {

namespace fs = std::filesystem;

// A folder of the test's own for the files it plays.
class RecordedRun : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.made()); }

  std::string write(const std::string& name, const Bytes& bytes) const {
    const fs::path path = folder_.path(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  std::string path(const std::string& name) const { return folder_.path(name).string(); }

  // The shortest game kept in tests/recordings: the menu, the quit question, the end.
  static Recording golden() {
    Bytes bytes;
    std::string problem;
    const fs::path file = fs::path(KORVALD_SOURCE_DIR) / "tests/recordings/quit-question.kvr";
    EXPECT_TRUE(readWholeFile(file.string(), bytes, problem)) << problem;
    auto decoded = decode(bytes);
    EXPECT_TRUE(std::holds_alternative<Recording>(decoded));
    return std::holds_alternative<Recording>(decoded) ? std::get<Recording>(decoded) : Recording{};
  }

  // The place of a program that keeps its games in this folder's games/.
  RunPlace keeping() const {
    RunPlace place;
    place.games = GamesFolder{path("games"), ""};
    place.terminalHost = false;
    return place;
  }
  // What games/ holds, by name (nothing when it is not there).
  std::vector<std::string> kept() const {
    std::vector<std::string> names;
    std::error_code missing;
    for (const auto& entry : fs::directory_iterator(path("games"), missing)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Puts a golden recording into games/ under `name`.
  void keep(const std::string& name, const std::string& golden) const {
    fs::create_directories(path("games"));
    fs::copy_file(fs::path(KORVALD_SOURCE_DIR) / "tests/recordings" / golden,
                  path("games/" + name));
  }
  // The verdict on a file, as --verify gives it.
  static VerifyResult verified(const std::string& file) {
    Bytes bytes;
    VerifyResult unplayable;
    if (!readWholeFile(file, bytes, unplayable.line)) return unplayable;
    auto decoded = decode(bytes);
    if (const auto* failure = std::get_if<DecodeFailure>(&decoded)) {
      unplayable.line = failure->detail;
      return unplayable;
    }
    return verify(std::get<Recording>(decoded));
  }

  // Plays the line's recording; no host may be opened for it.
  static int runWithoutAHost(const CommandLine& line) {
    return runProgram(line, []() -> std::unique_ptr<Host> {
      ADD_FAILURE() << "a host was opened";
      throw HostUnavailable("no host in this test");
    });
  }

 private:
  const test_support::ScratchFolder folder_{"korvald-run"};
};

// Decided from the file alone, before any host opens, with --verify or without.
TEST_F(RecordedRun, EachFileThatIsNoPlayableRecordingEndsWithItsStatus) {
  const Recording recording = golden();
  const Bytes good = encode(recording);
  Bytes flipped = good;
  flipped[good.size() - 6] ^= 0x10;
  Bytes newer = good;
  newer[4] = static_cast<char>(RecordingHeader::kFormatVersion + 1);  // just after the magic
  Recording otherMachine = recording;
  otherMachine.header.costs.perCount += 1;
  fs::create_directories(path("a folder"));
  const struct {
    std::string file;
    int status;  // as the help lists it
  } cases[] = {
      {write("text.kvr", "hello, world\n"), 4},
      {write("cut.kvr", good.substr(0, 7)), 6},  // inside its header
      {write("flipped.kvr", flipped), 6},
      {write("newer.kvr", newer), 7},
      {write("other.kvr", encode(otherMachine)), 7},
      {path("missing.kvr"), 3},
      {path("a folder"), 3},
  };
  for (const auto& c : cases) {
    for (const bool verify : {false, true}) {
      SCOPED_TRACE(c.file + (verify ? " --verify" : ""));
      CommandLine line;
      line.replay = c.file;
      line.verify = verify;
      EXPECT_EQ(runWithoutAHost(line), c.status);
    }
  }
}

// A recording whose game goes on where it ended, or reads the clock once more than was
// recorded: the playback ends there with status 1, on a host and checked with no display.
TEST_F(RecordedRun, APlaybackThatGoesAnotherWayEndsWithStatusOne) {
  const Recording recording = golden();
  ASSERT_TRUE(recording.ending.has_value());
  ASSERT_FALSE(recording.input.clockReads.empty());
  Recording endsEarlier = recording;
  endsEarlier.input.steps -= 1000;
  Recording clockReadFewer = recording;
  clockReadFewer.input.clockReads.pop_back();
  const struct {
    const char* name;
    const Recording* played;
    const char* says;
  } cases[] = {
      {"ends earlier", &endsEarlier, "goes on past its recorded ending"},
      {"a clock read fewer", &clockReadFewer, "reads the clock more often than recorded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::FakeHost host;
    VerifyResult checked;
    Session session;
    session.playback = c.played;
    session.checked = &checked;
    const Ending ending = playSession(host, session);
    EXPECT_EQ(ending.playbackEnded, PlaybackEnded::Why::kDiverged);
    EXPECT_EQ(ending.status, 1);
    EXPECT_FALSE(checked.matches);
    const VerifyResult result = verify(*c.played);
    EXPECT_FALSE(result.matches);
    EXPECT_NE(result.line.find(c.says), std::string::npos) << result.line;
    EXPECT_EQ(checked.line, result.line);

    // The same through the program: played on a host, and with --verify.
    CommandLine line;
    line.replay = write("diverges.kvr", encode(*c.played));
    EXPECT_EQ(runProgram(line, [] { return std::make_unique<test_support::FakeHost>(); }), 1);
    line.verify = true;
    EXPECT_EQ(runWithoutAHost(line), 1);
  }
}

// A playback on a host that plays to its end but not as recorded (another ending, or a
// screen at a checkpoint that was another) ends with --verify's status and, last, its line,
// which names where it first differs; one that matches says nothing.
TEST_F(RecordedRun, APlaybackThatDiffersSaysWhereInVerifysLineAndEndsWithOne) {
  const Recording recording = golden();
  ASSERT_TRUE(recording.ending.has_value());
  Recording otherLives = recording;
  otherLives.ending->lives += 1;
  Recording otherScreen = recording;
  otherScreen.header.formatVersion = RecordingHeader::kFormatVersion;
  otherScreen.checkpoints = {0x12345678};  // the screen at 0:10
  const struct {
    const char* name;
    const Recording* played;
    int status;
    const char* says;  // "" for nothing said
  } cases[] = {
      {"as recorded", &recording, 0, ""},
      {"other lives", &otherLives, 1, ": differs: its lives are"},
      {"other screen", &otherScreen, 1, ": differs from 0:00.00 on: the screen at 0:10."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CommandLine line;
    line.replay = write("played.kvr", encode(*c.played));
    testing::internal::CaptureStderr();
    const int status = runProgram(line, [] { return std::make_unique<test_support::FakeHost>(); });
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status);
    if (*c.says == 0) {
      EXPECT_EQ(said, "");
    } else {
      EXPECT_EQ(said, "korvald: " + line.replay + ": " + verify(*c.played).line + "\n");
      EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
  }
}

// A recording that cannot be made is said before any host opens, with status 3.
TEST_F(RecordedRun, ARecordingThatCannotBeMadeIsRefusedBeforeTheGame) {
  fs::create_directories(path("a folder"));
  for (const std::string& name : {path("missing/game.kvr"), path("a folder")}) {
    SCOPED_TRACE(name);
    CommandLine line;
    line.record = name;
    testing::internal::CaptureStderr();
    EXPECT_EQ(runWithoutAHost(line), 3);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("korvald: cannot write the recording ", 0), 0u) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
  }
}

// The kept games' folder, listed and played back from: one that cannot be listed is said
// with status 3, never taken for an empty one (whoever runs the test: the store's way of
// opening stands in for the permissions); a damaged file's reason is a word in the table
// and whole with --verbose.
TEST_F(RecordedRun, TheKeptGamesAreListedOrTheFolderThatCannotBeIsSaid) {
  fs::create_directories(path("data/korvald/games"));
  const Bytes good = encode(golden());
  Bytes flipped = good;
  flipped[good.size() - 6] ^= 0x10;
  write("data/korvald/games/" + ownName(1'800'000'000'000, 1, 1), good);
  write("data/korvald/games/" + ownName(1'800'000'060'000, 1, 1), flipped);
  RunPlace place;
  place.games = GamesFolder{path("data/korvald/games"), ""};
  const auto run = [&](const CommandLine& line, std::string& out, std::string& said) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = runProgram(
        line,
        []() -> std::unique_ptr<Host> {
          ADD_FAILURE() << "a host was opened";
          throw HostUnavailable("no host in this test");
        },
        place);
    said = testing::internal::GetCapturedStderr();
    out = testing::internal::GetCapturedStdout();
    return status;
  };
  CommandLine list;
  list.listGames = true;
  CommandLine verbose = list;
  verbose.verbose = true;
  CommandLine best;
  best.replayKept = CommandLine::Kept::kBest;
  best.verify = true;
  std::string out, said;
  EXPECT_EQ(run(list, out, said), 0);
  EXPECT_NE(out.find(" corrupted "), std::string::npos) << out;
  EXPECT_EQ(out.find("checksum"), std::string::npos) << out;
  EXPECT_EQ(run(verbose, out, said), 0);
  EXPECT_NE(out.find("\n      corrupted recording: the checksum of block "), std::string::npos)
      << out;
  EXPECT_EQ(run(best, out, said), 0);
  EXPECT_NE(out.find(": matches"), std::string::npos) << out;

  place.openGames = [](int folder, const char* name, int flags) {
    if (std::string_view(name) == ".") {
      errno = EACCES;
      return -1;
    }
    return ::openat(folder, name, flags);
  };
  const std::string cannot = "korvald: cannot read the kept games: " + path("data/korvald/games") +
                             ": " + std::strerror(EACCES) + "\n";
  for (const CommandLine& line : {list, best}) {
    EXPECT_EQ(run(line, out, said), 3);
    EXPECT_EQ(said, cannot);
    EXPECT_EQ(out, "");
  }
  // A game played there is kept, and its end says that the games are not pruned.
  testing::internal::CaptureStderr();
  const int status = runProgram(
      {},
      [] {
        auto host = std::make_unique<test_support::FakeHost>();
        test_support::scriptMovesAndQuit(*host, 2, 7.0);
        return host;
      },
      place);
  said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(said, "korvald: games kept are not pruned: " + path("data/korvald/games") + ": " +
                      std::strerror(EACCES) + "\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(path("data/korvald/games")), {}), 3);
}

// A game is kept only once the player has reached play, unless --no-keep; and the player's
// own --record file is written whatever happened, even at the first prompt.
TEST_F(RecordedRun, AGameIsKeptOnceItReachedPlayAndARecordingAlways) {
  using test_support::FakeHost;
  const struct {
    const char* name;
    void (*script)(FakeHost&);
    bool noKeep;
    bool record;
    int status;
    bool kept;
  } cases[] = {
      {"Ctrl+C at the prompt",
       [](FakeHost& host) { host.arrive(500'000'000, HostEvent::end(130)); }, false, false, 130,
       false},
      {"quit from the menu",
       [](FakeHost& host) {
         host.key(1.0, "c");
         host.key(3.5, " ");
         host.key(5.0, "4");
       },
       false, false, 0, false},
      {"played", [](FakeHost& host) { test_support::scriptMovesAndQuit(host, 6, 9.0); }, false,
       false, 0, true},
      {"played, --no-keep", [](FakeHost& host) { test_support::scriptMovesAndQuit(host, 6, 9.0); },
       true, false, 0, false},
      {"Ctrl+C at the prompt, --record",
       [](FakeHost& host) { host.arrive(500'000'000, HostEvent::end(130)); }, false, true, 130,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(path("games"));
    fs::remove(path("recorded.kvr"));
    CommandLine line;
    line.noKeep = c.noKeep;
    if (c.record) line.record = path("recorded.kvr");
    const int status = runProgram(
        line,
        [&] {
          auto host = std::make_unique<FakeHost>();
          c.script(*host);
          return host;
        },
        keeping());
    EXPECT_EQ(status, c.status);
    const std::vector<std::string> names = kept();
    if (c.kept) {
      ASSERT_EQ(names.size(), 1u);
      EXPECT_TRUE(isOwnName(names[0])) << names[0];
      EXPECT_TRUE(verified(path("games/" + names[0])).matches);
    } else {
      EXPECT_EQ(names, std::vector<std::string>{}) << "no game, no .part";
    }
    if (c.record) {
      const VerifyResult recorded = verified(path("recorded.kvr"));
      EXPECT_TRUE(recorded.matches) << recorded.line;
      EXPECT_NE(recorded.line.find("ended from outside (130)"), std::string::npos) << recorded.line;
    }
  }
}

// Three kept games: the oldest, the best and the last are three different ones, and each
// option plays back its own.
TEST_F(RecordedRun, EachKeptGameAskedForIsTheOnePlayedBack) {
  const std::string oldest = "2026-06-01T10-00-00.000-7-1.kvr";
  const std::string best = "2026-06-01T11-00-00.000-7-1.kvr";
  const std::string last = "2026-06-01T12-00-00.000-7-1.kvr";
  keep(oldest, "minute-of-play.kvr");  // 150 points
  keep(best, "long-game.kvr");         // 1130 points
  keep(last, "lost-to-bombs.kvr");     // 600 points
  const struct {
    CommandLine::Kept kept;
    int rank;
    const std::string& name;
  } cases[] = {
      {CommandLine::Kept::kLast, 0, last},
      {CommandLine::Kept::kBest, 0, best},
      {CommandLine::Kept::kRank, 3, oldest},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CommandLine line;
    line.replayKept = c.kept;
    line.replayRank = c.rank;
    line.verify = true;
    testing::internal::CaptureStdout();
    const int status = runProgram(
        line, [] { return std::make_unique<test_support::FakeHost>(); }, keeping());
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(said.rfind(path("games/" + c.name) + ": ended by itself", 0), 0u) << said;
  }
}

// A kept game played back is not kept again. Taken over, it is a game of its own, kept from
// its start and written as it goes from there (its .part verifies before the end), beside
// a --record file of the playback or not; both are the same game.
TEST_F(RecordedRun, APlaybackIsKeptOnlyOnceTakenOverAndThenAsItGoes) {
  const std::string game = "2026-06-01T10-00-00.000-7-1.kvr";
  keep(game, "minute-of-play.kvr");
  const struct {
    const char* name;
    bool takenOver;
    bool record;
  } cases[] = {{"played back", false, false},
               {"taken over", true, false},
               {"taken over, --record", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> names = kept();
    for (const std::string& name : names) {
      if (name != game) fs::remove(path("games/" + name));
    }
    fs::remove(path("recorded.kvr"));
    CommandLine line;
    line.replayKept = CommandLine::Kept::kLast;
    if (c.record) line.record = path("recorded.kvr");
    VerifyResult written;  // the kept game's .part, two seconds after the take-over
    const int status = runProgram(
        line,
        [&] {
          auto host = std::make_unique<test_support::FakeHost>();
          if (c.takenOver) {
            host->key(30.0, "t");  // in play
            host->arrive(33'000'000'000, HostEvent::end(130));
            host->waited = [&, &fake = *host] {
              if (fake.now < 32'000'000'000 || !written.line.empty()) return;
              for (const std::string& name : kept()) {
                if (name.ends_with(".part")) written = verified(path("games/" + name));
              }
              if (written.line.empty()) written.line = "no .part";
            };
          }
          return host;
        },
        keeping());
    names = kept();
    if (!c.takenOver) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(names, std::vector<std::string>{game});
      continue;
    }
    EXPECT_EQ(status, 130);
    EXPECT_TRUE(written.matches) << written.line;
    EXPECT_NE(written.line.find("interrupted"), std::string::npos) << written.line;
    EXPECT_NE(written.line.find("0:31."), std::string::npos) << "played to the take-over and on";
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], game);
    const VerifyResult taken = verified(path("games/" + names[1]));
    EXPECT_TRUE(taken.matches) << taken.line;
    EXPECT_NE(taken.line.find("ended from outside (130)"), std::string::npos) << taken.line;
    if (c.record) {
      Bytes recorded, keptBytes;
      std::string problem;
      ASSERT_TRUE(readWholeFile(path("recorded.kvr"), recorded, problem)) << problem;
      ASSERT_TRUE(readWholeFile(path("games/" + names[1]), keptBytes, problem)) << problem;
      EXPECT_TRUE(recorded == keptBytes) << "the same game";
    }
  }
}

}  // namespace
}  // namespace korvald
