// The kept games: their names, their ranking and pruning (tables of cases), and the folder
// on a temporary disk: two writers that never take one name, and nothing there that is not
// the program's own ever touched.
#include "program/game_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "program/session.h"
#include "recording/reading.h"
#include "scratch_folder.h"

namespace korvald {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kSecond = 1'000'000'000;

// A game of `points`, `level` and `seconds` played, kept under the name made at `minute`.
StoredGame game(int minute, std::int64_t points, std::int64_t level, std::int64_t seconds) {
  GameFacts facts;
  facts.points = points;
  facts.level = level;
  facts.nanoseconds = seconds * kSecond;
  facts.ended = true;
  return {ownName(1'800'000'000'000 + minute * 60'000, 100, 1), facts, ""};
}

StoredGame damaged(int minute) {
  return {ownName(1'800'000'000'000 + minute * 60'000, 100, 1), std::nullopt, "corrupted"};
}

TEST(GameStoreNames, SortByTimeAndAreTheOnlyOnesTakenForOwn) {
  EXPECT_EQ(ownName(1'798'741'205'123, 4242, 1), "2026-12-31T18-20-05.123-4242-1.kvr");
  EXPECT_LT(ownName(1'798'741'205'123, 99999, 7), ownName(1'798'741'205'124, 1, 1));
  EXPECT_TRUE(isOwnName("2026-12-31T18-20-05.123-4242-1.kvr"));
  for (const char* other :
       {"2026-12-31T18-20-05.123-4242-1.kvr.part", "2026-12-31T18-20-05.123-4242-1.kvr.a1b2c3d4",
        "game.kvr", "2026-12-31T18-20-05.123--1.kvr", "2026-12-31T18-20-05.123-4242-.kvr",
        "2026-12-31 18-20-05.123-4242-1.kvr", "2026-12-31T18-20-05.123-4242-1.kvrx",
        "x2026-12-31T18-20-05.123-4242-1.kvr", ""}) {
    EXPECT_FALSE(isOwnName(other)) << other;
  }
}

TEST(GameStoreRanking, PointsThenLevelThenTheShorterTimeDamagedLast) {
  struct Case {
    const char* what;
    StoredGame better;
    StoredGame worse;
  } cases[] = {
      {"more points", game(1, 100, 1, 500), game(2, 90, 9, 10)},
      {"same points, higher level", game(1, 100, 3, 500), game(2, 100, 2, 10)},
      {"same points and level, shorter time", game(2, 100, 3, 60), game(1, 100, 3, 61)},
      {"all alike: the earlier", game(1, 100, 3, 60), game(2, 100, 3, 60)},
      {"a playable one before a damaged one", game(2, 0, 0, 1), damaged(1)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(ranksBefore(c.better, c.worse)) << c.what;
    EXPECT_FALSE(ranksBefore(c.worse, c.better)) << c.what;
  }
  GameFacts interrupted;
  interrupted.points = 100;
  interrupted.level = 3;
  EXPECT_TRUE(ranksBefore(game(2, 100, 3, 60), {ownName(0, 1, 1), interrupted, ""}))
      << "a whole game before an interrupted one of the same points";
}

TEST(GameStorePruning, KeepsTheTenBestAndTheTwentyLatestAndNeverADamagedOne) {
  struct Case {
    const char* what;
    std::vector<StoredGame> games;
    std::size_t best;
    std::size_t latest;
    std::set<int> removedMinutes;
  } cases[] = {
      {"fewer than either: all stay", {game(1, 5, 1, 9), game(2, 1, 1, 9)}, 10, 20, {}},
      // Minutes 1..5, the points rising: the best is the latest.
      {"the best and the latest",
       {game(1, 1, 1, 9), game(2, 2, 1, 9), game(3, 3, 1, 9), game(4, 4, 1, 9), game(5, 5, 1, 9)},
       1,
       2,
       {1, 2, 3}},
      {"an old best stays",
       {game(1, 50, 1, 9), game(2, 2, 1, 9), game(3, 3, 1, 9), game(4, 4, 1, 9)},
       1,
       2,
       {2}},
      {"damaged ones are neither counted nor removed",
       {damaged(1), game(2, 2, 1, 9), damaged(3), game(4, 4, 1, 9), damaged(5)},
       1,
       0,
       {2}},
      {"another name is never removed",
       {{"game.kvr", GameFacts{}, ""}, game(2, 2, 1, 9), game(3, 3, 1, 9)},
       1,
       0,
       {2}},
  };
  for (const Case& c : cases) {
    std::set<std::string> want;
    for (const int minute : c.removedMinutes) want.insert(game(minute, 0, 0, 0).name);
    const std::vector<std::string> removed = namesToRemove(c.games, c.best, c.latest);
    EXPECT_EQ(std::set<std::string>(removed.begin(), removed.end()), want) << c.what;
  }
  // The defaults, on 40 games whose points fall with time: the first ten and the last twenty.
  std::vector<StoredGame> forty;
  for (int minute = 0; minute < 40; ++minute) forty.push_back(game(minute, 100 - minute, 1, 9));
  const std::vector<std::string> removed = namesToRemove(forty);
  ASSERT_EQ(removed.size(), 10u);
  EXPECT_EQ(removed.front(), forty[10].name);
  EXPECT_EQ(removed.back(), forty[19].name);
}

TEST(GameStoreRanking, ANewBestBeatsEveryPlayableGameAndATieIsNone) {
  const std::vector<StoredGame> kept = {game(1, 100, 3, 60), damaged(2), game(3, 20, 1, 9)};
  EXPECT_TRUE(beatsTheBest(*game(9, 101, 1, 900).facts, kept));
  EXPECT_TRUE(beatsTheBest(*game(9, 100, 3, 59).facts, kept));
  EXPECT_FALSE(beatsTheBest(*game(9, 100, 3, 60).facts, kept));
  EXPECT_FALSE(beatsTheBest(*game(9, 99, 9, 1).facts, kept));
  EXPECT_FALSE(beatsTheBest(*game(9, 5, 1, 1).facts, {damaged(1)})) << "nothing to beat";
  // Only taken to the menu, and quicker than the game before it: nothing was scored.
  EXPECT_FALSE(beatsTheBest(*game(9, 0, 0, 5).facts, {game(1, 0, 0, 60)}));
  GameFacts facts = *game(9, 450, 4, 0).facts;
  facts.nanoseconds = 182'410'000'000;
  EXPECT_EQ(newBestText(facts), "A new best: 450 points, level 4, 3:02.41 played");
}

// How each game ended, in the words of the game: what its recording's ending holds, and for
// a game that ended by itself the key that ended it.
TEST(GameStoreTable, SaysHowEachGameEndedInTheGamesWords) {
  const auto ended = [](bool fromOutside, int status, std::string lastKey = "") {
    GameFacts facts;
    facts.ended = true;
    facts.fromOutside = fromOutside;
    facts.status = status;
    facts.lastKey = std::move(lastKey);
    return facts;
  };
  const struct {
    GameFacts facts;
    const char* says;
  } cases[] = {
      {ended(false, 0, "4"), "quit (menu)"}, {ended(false, 0, "1"), "quit (question)"},
      {ended(false, 5, "q"), "error (5)"},   {ended(true, 130), "Ctrl+C"},
      {ended(true, 0), "window closed"},     {ended(true, 143), "signal TERM"},
      {ended(true, 129), "signal HUP"},      {ended(true, 138), "signal 10"},
      {GameFacts{}, "interrupted"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(endedText(c.facts), c.says);
    EXPECT_LE(endedText(c.facts).size(), 15u);
  }
  // The golden games, as the store reads them: their input left in their bytes.
  for (const auto& [file, says] : {std::pair{"quit-question.kvr", "quit (question)"},
                                   {"lost-to-bombs.kvr", "quit (menu)"},
                                   {"interrupted.kvr.part", "interrupted"}}) {
    Bytes bytes;
    std::string problem;
    ASSERT_TRUE(readWholeFile(std::string(KORVALD_SOURCE_DIR) + "/tests/recordings/" + file, bytes,
                              problem));
    auto read = readRecording(file, std::move(bytes), kMostFileBytes);
    ASSERT_TRUE(std::holds_alternative<Recording>(read)) << file;
    EXPECT_EQ(endedText(factsOf(std::get<Recording>(read))), says) << file;
  }
}

// The lines of a table.
std::vector<std::string> linesOf(const std::string& table) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < table.size();) {
    const std::size_t end = table.find('\n', at);
    lines.push_back(table.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// Whatever a recording says of its game, and however long the reason a file does not play,
// every line stays under 80 columns; the reason is a word in the table and whole with
// --verbose.
TEST(GameStoreTable, EveryLineStaysUnder80ColumnsWhateverTheValues) {
  constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  const auto played = [](std::int64_t points, std::int64_t level, std::int64_t lives,
                         std::int64_t seconds, int status) {
    StoredGame kept = game(1, points, level, seconds);
    kept.facts->lives = lives;
    kept.facts->fromOutside = true;
    kept.facts->status = status;
    return ListedGame{kept, false, ""};
  };
  const std::string reason =
      "corrupted recording: the checksum of block 3 is wrong, and much more besides that";
  StoredGame broken = damaged(2);
  broken.problem = reason;
  broken.problemWord = "corrupted";
  StoredGame quit = game(3, 1130, 11, 199);
  quit.facts->lastKey = "1";
  const ListedGame quitFromTheQuestion{quit, true, ""};
  const struct {
    const char* what;
    std::vector<ListedGame> games;
  } cases[] = {
      {"the tester's lives and minutes", {played(1130, 11, -2147483648LL, 60'000, 143)}},
      {"every number at its widest", {played(kLeast, kLeast, kLeast, 360'000, 130)}},
      {"the largest ones", {played(kMost, kMost, kMost, 359'999, 129)}},
      {"a damaged one among them", {played(-1, kMost, 0, 1, 0), {broken, false, ""}}},
      {"a game of 100 hours beside one quit from the question",
       {played(kMost, kMost, kMost, 360'000, 255), quitFromTheQuestion}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool verbose : {false, true}) {
      const std::string table = gamesTable(c.games, verbose);
      for (const std::string& line : linesOf(table)) EXPECT_LT(line.size(), 80u) << line;
    }
  }
  // The numbers give way before any word does: each row's check is whole.
  const std::vector<std::string> beside = linesOf(gamesTable(cases[4].games));
  ASSERT_EQ(beside.size(), 3u);
  EXPECT_TRUE(beside[1].ends_with(" differs")) << beside[1];
  EXPECT_NE(beside[2].find(" quit (question) "), std::string::npos) << beside[2];
  EXPECT_TRUE(beside[2].ends_with(" verifies")) << beside[2];
  // A number is cut only when it must be: the tester's lives are whole.
  const std::vector<std::string> tester = linesOf(gamesTable(cases[0].games));
  ASSERT_EQ(tester.size(), 2u);
  EXPECT_NE(tester[1].find(" -2147483648 "), std::string::npos) << tester[1];
  EXPECT_NE(tester[1].find("1000:00.00"), std::string::npos) << tester[1];
  const std::vector<std::string> widest = linesOf(gamesTable(cases[1].games));
  EXPECT_EQ(widest[1].substr(5, 9), "-9.223e18") << widest[1];
  // The damaged file: a word in its row, the whole reason below it with --verbose.
  const std::vector<std::string> plain = linesOf(gamesTable(cases[3].games));
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_NE(plain[2].find(" corrupted "), std::string::npos) << plain[2];
  EXPECT_NE(plain[2].find("damaged"), std::string::npos) << plain[2];
  EXPECT_EQ(plain[2].find("checksum"), std::string::npos) << plain[2];
  std::string said;
  for (const std::string& line : linesOf(gamesTable(cases[3].games, true))) {
    const std::size_t words = line.find_first_not_of(' ');
    if (words == 6) said += (said.empty() ? "" : " ") + line.substr(words);
  }
  EXPECT_EQ(said, reason);
}

TEST(GameStoreFolder, FromXdgDataHomeOrHomeAndNeverARelativeOne) {
  EXPECT_EQ(gamesFolderOf("/d", "/h").path, "/d/korvald/games");
  EXPECT_EQ(gamesFolderOf(nullptr, "/h").path, "/h/.local/share/korvald/games");
  EXPECT_EQ(gamesFolderOf("relative", "/h").path, "/h/.local/share/korvald/games");
  EXPECT_EQ(gamesFolderOf("", "/h").path, "/h/.local/share/korvald/games");
  EXPECT_EQ(gamesFolderOf(nullptr, nullptr).path, "");
  EXPECT_EQ(gamesFolderOf(nullptr, nullptr).problem, "HOME is not set");
  EXPECT_EQ(gamesFolderOf("x", "h").path, "");
}

// A golden recording's bytes.
Bytes golden(const std::string& file) {
  Bytes bytes;
  std::string problem;
  EXPECT_TRUE(
      readWholeFile(std::string(KORVALD_SOURCE_DIR) + "/tests/recordings/" + file, bytes, problem))
      << problem;
  return bytes;
}

// `bytes` kept by `store` as a game that just ended: its .part made when it began, the
// folder listed at its end (for a new best), then the file named.
std::string endAGame(GameStore& store, const Bytes& bytes) {
  std::string problem;
  auto file = store.create(Recorder(thisProgramsHeader()).header(), problem);
  EXPECT_NE(file, nullptr) << problem;
  if (!file) return {};
  store.list();
  file->finish(bytes, "");
  EXPECT_EQ(file->problem(), "");
  return store.lastCreated();
}

// A temporary folder of the test's own, removed at the end.
class KeptGames : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scratch_.made()); }
  // The folder a test may have made read-only, made removable again.
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(root_ / "data", fs::perms::owner_all, ignored);
  }
  std::string folder() const { return (root_ / "data" / "korvald" / "games").string(); }

  // A game of `points` kept in `store` as the program keeps one.
  static std::string keep(GameStore& store, std::int64_t points) {
    Recorder recorder(thisProgramsHeader());
    RecordedEnding ending;
    ending.points = points;
    ending.level = 1;
    ending.emulatedNanoseconds = kSecond;
    recorder.finish(0, ending);
    std::string problem;
    auto file = store.create(recorder.header(), problem);
    EXPECT_NE(file, nullptr) << problem;
    if (!file) return {};
    file->finish(recorder);
    EXPECT_EQ(file->problem(), "");
    return store.lastCreated();
  }

  const test_support::ScratchFolder scratch_{"korvald-store"};
  const fs::path& root_ = scratch_.path();
};

TEST_F(KeptGames, TheFoldersAreMadePrivateAndTheGamesReadBack) {
  GameStore missing(folder(), false);
  EXPECT_FALSE(missing.opened());
  EXPECT_TRUE(missing.missing());
  GameStore store(folder(), true);
  ASSERT_TRUE(store.opened()) << store.problem();
  for (const fs::path& level : {root_ / "data", root_ / "data/korvald", fs::path(folder())}) {
    EXPECT_EQ(fs::status(level).permissions() & fs::perms::all, fs::perms::owner_all) << level;
  }
  const std::string name = keep(store, 120);
  const std::vector<StoredGame> games = store.games();
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].name, name);
  ASSERT_TRUE(games[0].facts);
  EXPECT_EQ(games[0].facts->points, 120);
  EXPECT_FALSE(fs::exists(folder() + "/" + name + ".part"));
}

TEST_F(KeptGames, TwoWritersInOneSecondNeverTakeOneName) {
  // Two stores in this process and a second process, all at once: every name its own.
  GameStore first(folder(), true);
  GameStore second(folder(), true);
  const pid_t child = ::fork();
  if (child == 0) {
    GameStore theirs(folder(), true);
    bool all = true;
    for (int i = 0; i < 20; ++i) all = !keep(theirs, i).empty() && all;
    ::_exit(all ? 0 : 1);
  }
  std::set<std::string> names;
  for (int i = 0; i < 20; ++i) {
    names.insert(keep(first, i));
    names.insert(keep(second, i));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(names.size(), 40u);
  EXPECT_EQ(first.games().size(), 60u);
}

TEST_F(KeptGames, PruningTouchesNothingButItsOwnRecordings) {
  GameStore store(folder(), true);
  ASSERT_TRUE(store.opened());
  const fs::path games = folder();
  // What is not the program's: a foreign file, a file under an own-looking name that is no
  // recording, a link under an own name to a recording outside, a folder under an own name.
  std::ofstream(games / "notes.txt") << "mine";
  const std::string junkName = ownName(1, 1, 1);
  std::ofstream(games / junkName) << "not a recording";
  Recorder outside(thisProgramsHeader());
  outside.finish(0, {});
  std::ofstream(root_ / "outside.kvr") << encode(outside.recording());
  const std::string linkName = ownName(2, 1, 1);
  fs::create_symlink(root_ / "outside.kvr", games / linkName);
  fs::create_directory(games / ownName(3, 1, 1));
  // Five real games, the points rising: the best is the last one; of five, keep one best
  // and one latest: one is kept in all.
  std::vector<std::string> kept;
  for (const char* file : {"quit-question.kvr", "monochrome-menu-pause.kvr", "minute-of-play.kvr",
                           "lost-to-bombs.kvr", "long-game.kvr"}) {
    kept.push_back(endAGame(store, golden(file)));
  }
  const std::vector<std::string> removed = store.prune(1, 1).removed;
  EXPECT_EQ(removed, (std::vector<std::string>{kept[0], kept[1], kept[2], kept[3]}));
  EXPECT_TRUE(fs::exists(games / kept[4]));
  EXPECT_TRUE(fs::exists(games / "notes.txt"));
  EXPECT_TRUE(fs::exists(games / junkName));
  EXPECT_TRUE(fs::is_symlink(games / linkName));
  EXPECT_TRUE(fs::exists(root_ / "outside.kvr"));
  EXPECT_TRUE(fs::is_directory(games / ownName(3, 1, 1)));
  // The junk is listed as damaged; the link and the folder are not listed at all.
  const std::vector<StoredGame> listed = store.games();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].name, junkName);
  EXPECT_FALSE(listed[0].facts);
  EXPECT_NE(listed[0].problem, "");
  EXPECT_EQ(listed[1].name, kept[4]);
}

TEST_F(KeptGames, AFolderThatCannotBeOneIsSaidAndALinkIsNotFollowed) {
  fs::create_directories(root_ / "data");
  // A file where korvald/ should be: as root, where permissions do not bind, this still fails.
  std::ofstream(root_ / "data" / "korvald") << "";
  GameStore onAFile(folder(), true);
  EXPECT_FALSE(onAFile.opened());
  EXPECT_NE(onAFile.problem().find("not a folder"), std::string::npos) << onAFile.problem();
  fs::remove(root_ / "data" / "korvald");
  // A link at korvald/ to a folder elsewhere: not followed, nothing made there.
  fs::create_directories(root_ / "elsewhere");
  fs::create_directory_symlink(root_ / "elsewhere", root_ / "data" / "korvald");
  GameStore throughALink(folder(), true);
  EXPECT_FALSE(throughALink.opened());
  EXPECT_TRUE(fs::is_empty(root_ / "elsewhere"));
  fs::remove(root_ / "data" / "korvald");
  // A folder that cannot be written (where permissions bind).
  fs::permissions(root_ / "data", fs::perms::owner_read | fs::perms::owner_exec);
  if (::access((root_ / "data").c_str(), W_OK) != 0) {
    GameStore readOnly(folder(), true);
    EXPECT_FALSE(readOnly.opened());
    EXPECT_NE(readOnly.problem(), "");
  }
}

TEST_F(KeptGames, TheTableListsBestFirstUnder80ColumnsWithTheDamagedOnes) {
  GameStore store(folder(), true);
  keep(store, 5);
  keep(store, 450);
  std::ofstream(fs::path(folder()) / ownName(1, 1, 1)) << "KVR?";
  std::vector<ListedGame> listed;
  for (StoredGame& each : ranked(store.games())) listed.push_back({each, each.facts.has_value()});
  const std::string table = gamesTable(listed);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < table.size();) {
    const std::size_t end = table.find('\n', at);
    lines.push_back(table.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(lines.size(), 4u) << table;
  for (const std::string& line : lines) EXPECT_LT(line.size(), 80u) << line;
  EXPECT_EQ(lines[1].substr(0, 12), "   1     450");
  EXPECT_NE(lines[1].find("verifies"), std::string::npos);
  EXPECT_EQ(lines[2].substr(0, 12), "   2       5");
  EXPECT_NE(lines[3].find("damaged"), std::string::npos);
}

}  // namespace
}  // namespace korvald

namespace korvald {
namespace {

// Games of the golden recordings kept in a folder of the test's own.
class KeptGoldens : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.made());
    ASSERT_TRUE(store_.opened()) << store_.problem();
  }
  std::string folder() const { return scratch_.path("games").string(); }

  // `bytes` put under `name`, as another run of the program left them.
  void put(const std::string& name, const Bytes& bytes) const {
    std::ofstream(scratch_.path("games") / name, std::ios::binary) << bytes;
  }
  // A name of `minutes` from the test's start on (before it, when negative).
  std::string nameIn(int minutes, unsigned serial = 1) const {
    return ownName(start_ + std::int64_t{minutes} * 60'000, 1, serial);
  }
  bool there(const std::string& name) const { return fs::exists(scratch_.path("games") / name); }

  const test_support::ScratchFolder scratch_{"korvald-kept"};
  GameStore store_{folder(), true};
  const std::int64_t start_ = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
};

// With the clock set back, every game kept before is dated later than a new one.
TEST_F(KeptGoldens, TheGameJustEndedIsNeverTheOneItsPruningRemoves) {
  const Bytes better = golden("long-game.kvr");
  for (unsigned i = 0; i < 30; ++i) put(nameIn(365 * 24 * 60, i + 1), better);
  const std::string first = endAGame(store_, golden("quit-question.kvr"));
  const Pruning pruning = store_.prune();
  EXPECT_EQ(pruning.problem, "");
  EXPECT_EQ(pruning.removed, std::vector<std::string>{});
  EXPECT_TRUE(there(first));
  // The next game's pruning goes by the rule again: the first is neither best nor latest.
  const std::string second = endAGame(store_, golden("quit-question.kvr"));
  EXPECT_EQ(store_.prune().removed, std::vector<std::string>{first});
  EXPECT_TRUE(there(second));
}

// The oldest of 31, outside the best and the latest: only the one that plays back as it
// was recorded, to its last byte, is removed. One too long to check is no damaged one: it
// is listed as too long, and stays.
TEST_F(KeptGoldens, AFileThatDoesNotVerifyWholeIsNeverRemoved) {
  Bytes lengthChanged = golden("minute-of-play.kvr");
  lengthChanged[24] = '\x9f';  // the first block's length
  auto decoded = decode(golden("quit-question.kvr"));
  ASSERT_TRUE(std::holds_alternative<Recording>(decoded));
  Recording otherLives = std::get<Recording>(decoded);
  otherLives.ending->lives += 1;
  // As a game that waited at a pause for half an hour ends: more steps than a check takes.
  Recording tooLong = std::get<Recording>(decoded);
  tooLong.input.steps = kMostClockSteps + 1;
  tooLong.ending->emulatedNanoseconds = std::int64_t{1800} * 1'000'000'000;
  const Bytes whole = golden("quit-question.kvr");
  const Bytes cut = whole.substr(0, whole.size() - 3);
  put(nameIn(-60, 1), lengthChanged);
  put(nameIn(-60, 2), encode(otherLives));
  put(nameIn(-60, 3), cut);
  put(nameIn(-60, 5), encode(tooLong));
  put(nameIn(-60, 4), whole);
  const Bytes better = golden("long-game.kvr");
  for (unsigned i = 0; i < 29; ++i) put(nameIn(-30, i + 1), better);
  endAGame(store_, better);
  EXPECT_EQ(store_.prune().removed, std::vector<std::string>{nameIn(-60, 4)});
  for (const unsigned serial : {1u, 2u, 3u, 5u}) EXPECT_TRUE(there(nameIn(-60, serial))) << serial;
  const std::vector<StoredGame> games = store_.games();
  const auto listed = std::find_if(games.begin(), games.end(),
                                   [&](const StoredGame& g) { return g.name == nameIn(-60, 5); });
  ASSERT_NE(listed, games.end());
  EXPECT_EQ(listed->problemWord, "too long");
  EXPECT_EQ(cellsOf({*listed}).check, "not checked");
  EXPECT_EQ(listed->problem.find("too long to check: more than 24 million clock steps"), 0u)
      << listed->problem;
}

// A file under one of the store's names larger than any game it keeps is listed as too
// large, never read, never removed; the end of a game reads no file but the one it named
// and those it removes.
TEST_F(KeptGoldens, AFileTooLargeForAGameIsLeftUnreadAndEachFileIsReadOncePerEnd) {
  const std::string large = nameIn(-120);
  { std::ofstream(scratch_.path("games") / large) << ""; }
  fs::resize_file(scratch_.path("games") / large, kMostKeptBytes + 1);  // zeros: no recording
  for (unsigned i = 0; i < 3; ++i) put(nameIn(-60, i + 1), golden("quit-question.kvr"));
  std::map<std::string, int> opened;
  GameStore store(folder(), true, [&](int folder, const char* name, int flags) {
    ++opened[name];
    return ::openat(folder, name, flags);
  });
  const std::string kept = endAGame(store, golden("long-game.kvr"));
  const Pruning pruning = store.prune(1, 1);
  EXPECT_EQ(pruning.removed.size(), 3u);
  EXPECT_TRUE(there(large));
  // Once listed as the game ended; the ones removed once more, checked before they go.
  for (const auto& [name, times] : opened) {
    const bool removed =
        std::find(pruning.removed.begin(), pruning.removed.end(), name) != pruning.removed.end();
    if (name != ".") {
      EXPECT_EQ(times, removed ? 2 : 1) << name;
    }
  }
  EXPECT_EQ(opened[kept], 1);
  const std::vector<StoredGame> games = store.games();
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0].name, large);
  EXPECT_FALSE(games[0].facts);
  EXPECT_TRUE(games[0].unread);
  EXPECT_EQ(games[0].problemWord, "too large");
  EXPECT_EQ(cellsOf({games[0]}).check, "not read");
}

// A game killed on the way leaves its .part: listed as an interrupted game, never removed;
// the .part of the game this store is playing is not among them.
TEST_F(KeptGoldens, AGameThatDiedOnTheWayIsListedAsInterrupted) {
  const std::string died = nameIn(-60) + ".part";
  put(died, golden("interrupted.kvr.part"));
  put("game.kvr.part", golden("interrupted.kvr.part"));
  std::string problem;
  auto playing = store_.create(Recorder(thisProgramsHeader()).header(), problem);
  ASSERT_NE(playing, nullptr) << problem;
  const std::vector<StoredGame> games = store_.games();
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].name, died);
  ASSERT_TRUE(games[0].facts);
  EXPECT_EQ(endedText(*games[0].facts), "interrupted");
  const std::vector<std::string> table = linesOf(gamesTable({{games[0], true}}));
  ASSERT_EQ(table.size(), 2u);
  EXPECT_NE(table[1].find("interrupted"), std::string::npos) << table[1];
  EXPECT_EQ(table[1].find(" 0 "), std::string::npos) << "it recorded no points: " << table[1];
  EXPECT_NE(table[1].find(localTimeOfName(nameIn(-60))), std::string::npos) << table[1];
  EXPECT_EQ(store_.prune(0, 0).removed, std::vector<std::string>{});
  EXPECT_TRUE(there(died));
}

// A folder that cannot be listed is said, never taken for an empty one: through the
// store's way of opening (as root, which no permission stops), and for real where the
// permissions bind.
TEST_F(KeptGoldens, AFolderThatCannotBeListedIsSaidAsSuch) {
  put(nameIn(-60), golden("quit-question.kvr"));
  GameStore denied(folder(), false, [](int folder, const char* name, int flags) {
    if (std::string_view(name) == ".") {
      errno = EACCES;
      return -1;
    }
    return ::openat(folder, name, flags);
  });
  ASSERT_TRUE(denied.opened());
  const std::string said = folder() + ": " + std::strerror(EACCES);
  EXPECT_EQ(denied.list().problem, said);
  EXPECT_EQ(denied.list().games.size(), 0u);
  EXPECT_EQ(denied.prune(0, 0).problem, said);
  for (const fs::perms mode : {fs::perms::none, fs::perms::owner_write | fs::perms::owner_exec}) {
    fs::permissions(folder(), mode);
    if (::access(folder().c_str(), R_OK) != 0) {
      const GameStore unreadable(folder(), false);
      EXPECT_EQ(unreadable.opened() ? unreadable.list().problem : unreadable.problem(), said);
    }
    fs::permissions(folder(), fs::perms::owner_all);
  }
}

}  // namespace
}  // namespace korvald
