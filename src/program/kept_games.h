#pragma once
// The games a player has kept, on any face: what each one's recording says of it, how they
// rank, which of them stay (the ten best and the twenty latest), and the names they are kept
// under, which sort by the time each game began.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  // The last key recorded: "4" when the game was quit from the menu, "1" from the quit
  // question (the only keys that end it by itself).
  std::string lastKey;
  bool cut = false;  // cut inside a block: bytes at its end were lost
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
  // A word or two for the problem ("corrupted", "too large"); "" when there is none.
  std::string problemWord = {};
  // Not read at all (too large for a game, or it cannot be opened), so not known damaged.
  bool unread = false;
};

// The word or two for each reason bytes are no playable recording: "corrupted".
std::string problemWordOf(DecodeError error);
// The game kept as `name` from its bytes, read as readRecording() reads them (at most
// `mostBytes`): its facts and its recording, or why it does not play (without its name).
StoredGame storedGameOf(std::string name, Bytes bytes, std::size_t mostBytes);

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
// `latest` newest, in the order of `games`: the ones to remove. A damaged file, or one cut
// inside a block, is never among them, nor `spared` (the game just kept).
std::vector<std::string> namesToRemove(const std::vector<StoredGame>& games, std::size_t best = 10,
                                       std::size_t latest = 20, std::string_view spared = {});

// Whether a game of `game` scored and beats every playable one of `others` (and there is
// one): a game of no points is never a new best.
bool beatsTheBest(const GameFacts& game, const std::vector<StoredGame>& others);
// "A new best: 450 points, level 4, 3:02.41 played".
std::string newBestText(const GameFacts& game);

// A kept game as the table shows it: the file's facts and whether it verifies.
struct ListedGame {
  StoredGame game;
  bool verifies = false;
  std::string checkLine = {};  // what the check said ("... differs: ..."), for --verbose
};
// How a game ended, in the game's words: "quit (menu)", "quit (question)", "Ctrl+C",
// "window closed", "signal TERM", "error (5)", "interrupted". At most 15 characters.
std::string endedText(const GameFacts& facts);
// What each column of a list of kept games says of one: a playable game's points, level,
// lives, time played ("3:02.41"; none of the four for an interrupted one, which recorded
// none), how it ended (endedText); a damaged one's problem, whole; for both the check
// ("verifies", "differs", "damaged", "not read"). The column of when it began comes from
// its name (localTimeOfName).
struct GameCells {
  std::string points, level, lives, time, ended, problem, check;
};
GameCells cellsOf(const ListedGame& listed);
// The table `korvald --games` prints, best first; every line under 80 columns, whatever
// the values (a number too wide for its column is written short, as "-2.1e9"). A file
// that does not play gets a word or two for why; `verbose` adds below it (and below a
// game that differs) the whole reason.
std::string gamesTable(const std::vector<ListedGame>& rankedGames, bool verbose = false);

}  // namespace korvald
