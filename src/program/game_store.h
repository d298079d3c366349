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
