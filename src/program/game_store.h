#pragma once
// The games the terminal and the window keep: each game played, recorded as --record
// records it, in the user's data folder ($XDG_DATA_HOME/korvald/games, by default
// ~/.local/share/korvald/games), under a name of its own that sorts by the time it began.
// The ten best and the twenty latest stay; the others this program wrote are removed.
// Nothing else in the folder is ever removed, followed or written over: a link, a file of
// another name, a damaged recording all stay as they are.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "program/recording_file.h"
#include "recording/recording.h"

namespace korvald {

// What a kept game's recording says of it.
struct GameFacts {
  std::int64_t points = 0;
  std::int64_t level = 0;
  std::int64_t lives = 0;
  std::int64_t nanoseconds = 0;  // time played
  bool ended = false;            // it holds its ending (else it was interrupted)
  bool fromOutside = false;      // ended by Ctrl+C, a signal or a closed window
  int status = 0;
};

// The facts of a recording: its ending's, or those of an interrupted game.
GameFacts factsOf(const Recording& recording);

// One file of the folder under one of this program's names.
struct StoredGame {
  std::string name;
  std::optional<GameFacts> facts;  // none: no recording this program can play
  std::string problem;             // why, when there are no facts
  // The recording read, its input kept in its bytes; null with no facts.
  std::shared_ptr<const Recording> recording = nullptr;
};

// The name of a game begun at `unixMilliseconds` (UTC) by process `pid`, its `serial`th
// name there: "2026-12-31T18-20-05.123-4242-1.kvr". Names sort by the time they were made.
std::string ownName(std::int64_t unixMilliseconds, long pid, unsigned serial);
// Whether `name` is one ownName() makes: only such files are ever removed.
bool isOwnName(std::string_view name);
// The local date and time an own name was made at, "2026-12-31 19:20"; "" for another name.
std::string localTimeOfName(std::string_view name);

// Playable games first, the more points first, then the higher level, then the shorter
// time played, then the earlier; the damaged ones last, by name.
bool ranksBefore(const StoredGame& a, const StoredGame& b);
// The games best first.
std::vector<StoredGame> ranked(std::vector<StoredGame> games);
// The latest game first, by name: the last game played.
const StoredGame* latest(const std::vector<StoredGame>& games);

// The names of the playable games that are neither among the `best` first ranked nor the
// `latest` newest: the ones to remove. A damaged file is never among them.
std::vector<std::string> namesToRemove(const std::vector<StoredGame>& games, std::size_t best = 10,
                                       std::size_t latest = 20);

// Whether a game of `game` beats every playable one of `others` (and there is one).
bool beatsTheBest(const GameFacts& game, const std::vector<StoredGame>& others);
// "A new best: 450 points, level 4, 3:02.41 played".
std::string newBestText(const GameFacts& game);

// A kept game as the table shows it: the file's facts and whether it verifies.
struct ListedGame {
  StoredGame game;
  bool verifies = false;
};
// The table `korvald --games` prints, best first; every line under 80 columns.
std::string gamesTable(const std::vector<ListedGame>& rankedGames);

// Where the games are kept, from the environment's XDG_DATA_HOME and HOME (null when
// unset): the folder, or "" and why not.
struct GamesFolder {
  std::string path;
  std::string problem;
};
GamesFolder gamesFolderOf(const char* xdgDataHome, const char* home);

class GameStore {
 public:
  // Opens the folder at `path`, making the missing levels (mode 0700) when `make`; the
  // korvald/ and games/ levels are never followed through a link. made() says whether it
  // could; problem() says why not ("no such file or directory" when it is not there).
  GameStore(const std::string& path, bool make);
  ~GameStore();
  GameStore(const GameStore&) = delete;
  GameStore& operator=(const GameStore&) = delete;

  bool opened() const { return folder_ >= 0; }
  const std::string& problem() const { return problem_; }
  // Whether opening failed because the folder is not there.
  bool missing() const { return missing_; }
  const std::string& path() const { return path_; }

  // A recording of a new game under a new own name, made as --record makes one (a .part as
  // it goes, named at the end), never over anything there. Null, with `problem` set, when
  // none can be made.
  std::unique_ptr<RecordingFile> create(const Bytes& header, std::string& problem);
  // The name the last create() made, "" before.
  const std::string& lastCreated() const { return lastCreated_; }

  // Every regular file under an own name, read (not verified): links and other names are
  // passed over.
  std::vector<StoredGame> games() const;
  // The bytes of a kept game; false, with `problem` set, when it cannot be read.
  bool read(const std::string& name, Bytes& bytes, std::string& problem) const;
  // Removes what namesToRemove() names of games(); the names removed.
  std::vector<std::string> prune(std::size_t best = 10, std::size_t latest = 20) const;

 private:
  std::string path_;
  int folder_ = -1;
  std::string problem_;
  bool missing_ = false;
  unsigned serial_ = 0;
  std::string lastCreated_;
};

}  // namespace korvald
