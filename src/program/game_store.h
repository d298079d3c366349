#pragma once
// The games the terminal and the window keep: each game played, recorded as --record
// records it, in the user's data folder ($XDG_DATA_HOME/korvald/games, by default
// ~/.local/share/korvald/games), under a name of its own that sorts by the time it began.
// The ten best and the twenty latest stay; the others this program wrote are removed.
// Nothing else in the folder is ever removed, followed or written over: a link, a file of
// another name, a damaged recording, one that does not verify, one cut short or too large
// to be a game all stay as they are. A game that died on the way leaves its NAME.part,
// listed as an interrupted game.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "program/kept_games.h"
#include "program/recording_file.h"
#include "recording/recording.h"

namespace korvald {

// Where the games are kept, from the environment's XDG_DATA_HOME and HOME (null when
// unset): the folder, or "" and why not.
struct GamesFolder {
  std::string path;
  std::string problem;
};
GamesFolder gamesFolderOf(const char* xdgDataHome, const char* home);

// The most bytes a game this program keeps can take, from what a recording may hold
// (recording.h): each key read and each clock read is a clock step of its own, and a key the
// game takes or a read of the clock a step later is one byte, so kMostClockSteps bytes for
// them; a block at most once a second of the longest play (kMostPlayNanoseconds), its
// length, mark and checksum 14 bytes at most, which leaves room for the keys the game does
// not take (longer ones, as fast as a keyboard repeats); a checkpoint of five bytes every
// ten seconds; the header. About 29 MB. A file larger than that under one of the store's
// names is no game it kept: it is listed as too large, and never read.
inline constexpr std::uint64_t kMostKeptBytes =
    64 + kMostClockSteps + static_cast<std::uint64_t>(kMostPlayNanoseconds / 1'000'000'000) * 14 +
    static_cast<std::uint64_t>(kMostPlayNanoseconds / kCheckpointNanoseconds) * 5;

// How the store opens what is in its folder, the folder itself to list it included:
// ::openat, or a test's stand-in (a folder that cannot be listed, whoever runs the test).
using OpenAtCall = std::function<int(int folder, const char* name, int flags)>;

// What the folder holds, or why it cannot be listed.
struct GamesListing {
  std::vector<StoredGame> games;
  std::string problem;  // "" when it was listed: "PATH: Permission denied"
};

// What a pruning removed, or why it could not look.
struct Pruning {
  std::vector<std::string> removed;
  std::string problem;  // "" when the folder was listed
};

class GameStore {
 public:
  // Opens the folder at `path`, making the missing levels (mode 0700) when `make`; the
  // korvald/ and games/ levels are never followed through a link. made() says whether it
  // could; problem() says why not ("no such file or directory" when it is not there).
  GameStore(const std::string& path, bool make, OpenAtCall openAt = nullptr);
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

  // Every regular file under an own name or an own name's .part (but the one this store is
  // writing), each read once (not verified): links and other names are passed over, and a
  // file larger than kMostKeptBytes is listed as too large without being read.
  GamesListing list() const;
  // The games of list(); none when the folder cannot be listed.
  std::vector<StoredGame> games() const { return list().games; }
  // Removes what namesToRemove() names, sparing the game this store created last (the game
  // that just ended, whatever the clock said when it began) and any that does not verify
  // whole. It goes by the last listing, if there is one (made before that game or since), with
  // that game read anew: the end of a game reads no other file but one it removes.
  Pruning prune(std::size_t best = 10, std::size_t latest = 20) const;

 private:
  std::string path_;
  int folder_ = -1;
  std::string problem_;
  bool missing_ = false;
  unsigned serial_ = 0;
  std::string lastCreated_;
  OpenAtCall openAt_;
  // The last listing, for prune(): the games' facts, not their recordings.
  mutable std::optional<GamesListing> listed_;

  // The regular file `name`, opened to be read, and its size; -1 when it is none (errno 0)
  // or cannot be opened (errno ELOOP for a link).
  int openGame(const std::string& name, std::uint64_t& size) const;
  // The game under `name` as list() gives it; false when it is no regular file.
  bool readGame(const std::string& name, StoredGame& game) const;
};

}  // namespace korvald
