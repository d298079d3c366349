// The kept games: their names, their ranking and pruning (tables of cases), and the folder
// on a temporary disk: two writers that never take one name, and nothing there that is not
// the program's own ever touched.
#include "program/game_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "program/session.h"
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
  GameFacts facts = *game(9, 450, 4, 0).facts;
  facts.nanoseconds = 182'410'000'000;
  EXPECT_EQ(newBestText(facts), "A new best: 450 points, level 4, 3:02.41 played");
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
  std::vector<std::string> kept;
  for (int i = 0; i < 5; ++i) kept.push_back(keep(store, 10 * i));
  // The best is the last one; of five, keep one best and one latest: one is kept in all.
  const std::vector<std::string> removed = store.prune(1, 1);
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
