#include "program/game_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>
#include <utility>

#include "machine/decimal.h"
#include "program/session.h"
#include "recording/reading.h"

namespace korvald {
namespace {

std::string errorText(int error) {
  return std::strerror(error);
}

// Opens the folder `name` in `parent` (AT_FDCWD or a folder), making it 0700 when missing
// and `make`; never through a link when `noFollow`. -1 with errno set when it cannot.
int openLevel(int parent, const std::string& name, bool make, bool noFollow) {
  // Only a way through: a level above may let its user pass without reading it.
#ifdef O_PATH
  constexpr int kWayThrough = O_PATH;
#else
  constexpr int kWayThrough = O_RDONLY;
#endif
  const int flags = kWayThrough | O_DIRECTORY | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0);
  int folder = ::openat(parent, name.c_str(), flags);
  if (folder < 0 && errno == ENOENT && make) {
    if (::mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST) return -1;
    folder = ::openat(parent, name.c_str(), flags);
  }
  return folder;
}

}  // namespace

GamesFolder gamesFolderOf(const char* xdgDataHome, const char* home) {
  // A relative XDG_DATA_HOME is to be ignored, as the XDG base directories say.
  if (xdgDataHome != nullptr && xdgDataHome[0] == '/') {
    return {std::string(xdgDataHome) + "/korvald/games", ""};
  }
  if (home == nullptr || home[0] != '/') {
    return {"", home == nullptr || home[0] == '\0' ? "HOME is not set"
                                                   : "HOME is not an absolute path"};
  }
  return {std::string(home) + "/.local/share/korvald/games", ""};
}

GameStore::GameStore(const std::string& path, bool make, OpenAtCall openAt)
    : path_(path), openAt_(std::move(openAt)) {
  if (!openAt_) {
    openAt_ = [](int folder, const char* name, int flags) { return ::openat(folder, name, flags); };
  }
  if (path.empty() || path.front() != '/') {
    problem_ = "the folder " + printableName(path) + " is not an absolute path";
    return;
  }
  // Every level from the root: the ones above korvald/ as the user set them (a data folder
  // may be a link to another disk), korvald/ and games/ never through a link.
  std::vector<std::string> levels;
  for (std::size_t at = 1; at <= path.size();) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    if (end > at) levels.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  int folder = openLevel(AT_FDCWD, "/", false, false);
  for (std::size_t i = 0; i < levels.size() && folder >= 0; ++i) {
    const bool ours = i + 2 >= levels.size();
    const int next = openLevel(folder, levels[i], make, ours);
    const int error = errno;
    ::close(folder);
    folder = next;
    errno = error;
  }
  if (folder < 0) {
    missing_ = errno == ENOENT;
    problem_ = printableName(path) + ": " +
               (errno == ELOOP || errno == ENOTDIR ? std::string("not a folder (or a link to one)")
                                                   : errorText(errno));
    return;
  }
  if (make && ::faccessat(folder, ".", W_OK, AT_EACCESS) != 0) {
    problem_ = printableName(path) + ": " + errorText(errno);
    ::close(folder);
    return;
  }
  folder_ = folder;
}

GameStore::~GameStore() {
  if (folder_ >= 0) ::close(folder_);
}

std::unique_ptr<RecordingFile> GameStore::create(const Bytes& header, std::string& problem) {
  if (folder_ < 0) {
    problem = problem_;
    return nullptr;
  }
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const std::int64_t milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  // Another process has another id; within this one, another serial. A name taken anyway
  // (a file put there) is passed over.
  for (int tries = 0; tries < 100; ++tries) {
    const std::string name = ownName(milliseconds, static_cast<long>(::getpid()), ++serial_);
    auto file = std::make_unique<RecordingFile>(name, header, std::chrono::seconds(1), ::pwrite,
                                                RecordingPlace{folder_, false});
    if (file->made()) {
      lastCreated_ = name;
      return file;
    }
    struct stat there {};
    const bool taken =
        ::fstatat(folder_, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 ||
        ::fstatat(folder_, (name + ".part").c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0;
    if (!taken) {
      problem = file->problem();
      return nullptr;
    }
  }
  problem = "korvald: cannot make a new name in " + printableName(path_);
  return nullptr;
}

GamesListing GameStore::list() const {
  GamesListing listing;
  if (folder_ < 0) {
    listing.problem = problem_;
    return listing;
  }
  // A folder that cannot be read looks empty to readdir's callers: said, never taken for one.
  const int listed = openAt_(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* folder = listed < 0 ? nullptr : ::fdopendir(listed);
  if (folder == nullptr) {
    listing.problem = printableName(path_) + ": " + errorText(errno);
    if (listed >= 0) ::close(listed);
    return listing;
  }
  std::vector<std::string> names;
  const std::string writing = lastCreated_.empty() ? "" : lastCreated_ + ".part";
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(folder);
    if (entry == nullptr) break;
    const std::string_view name = entry->d_name;
    const bool part = name.ends_with(".part");
    if (isOwnName(part ? name.substr(0, name.size() - 5) : name) && name != writing) {
      names.emplace_back(name);
    }
  }
  const int error = errno;
  ::closedir(folder);
  if (error != 0) {
    listing.problem = printableName(path_) + ": " + errorText(error);
    return listing;
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    StoredGame game;
    if (readGame(name, game)) listing.games.push_back(std::move(game));
  }
  // Kept for the pruning at the game's end, without the recordings, which a game of hours
  // makes large: only a game about to be removed is read again, to be verified.
  listed_ = listing;
  for (StoredGame& game : listed_->games) game.recording.reset();
  return listing;
}

int GameStore::openGame(const std::string& name, std::uint64_t& size) const {
  // Never through a link, never a device or a fifo someone put there (which would hang).
  const int descriptor =
      openAt_(folder_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return -1;
  struct stat there {};
  if (::fstat(descriptor, &there) != 0 || !S_ISREG(there.st_mode)) {
    ::close(descriptor);
    errno = 0;
    return -1;
  }
  size = static_cast<std::uint64_t>(there.st_size);
  return descriptor;
}

bool GameStore::readGame(const std::string& name, StoredGame& game) const {
  game = {name, std::nullopt, ""};
  std::uint64_t size = 0;
  const int descriptor = openGame(name, size);
  if (descriptor < 0) {
    if (errno == ELOOP || errno == 0) return false;  // a link or no file: not ours to list
    game.problem = errorText(errno);
    game.problemWord = "unreadable";
    game.unread = true;
    return true;
  }
  if (size > kMostKeptBytes) {
    ::close(descriptor);
    game.problem = "too large for a game kept (" + decimal(static_cast<long long>(size)) +
                   " bytes; at most " + decimal(static_cast<long long>(kMostKeptBytes)) + ")";
    game.problemWord = "too large";
    game.unread = true;
    return true;
  }
  Bytes bytes;
  if (!readDescriptor(descriptor, bytes, game.problem, kMostKeptBytes)) {
    game.problemWord = "unreadable";
    game.unread = true;
    return true;
  }
  game = storedGameOf(name, std::move(bytes), kMostKeptBytes);
  return true;
}

Pruning GameStore::prune(std::size_t best, std::size_t latest) const {
  Pruning pruning;
  GamesListing listing;
  if (listed_) {
    listing = *listed_;
    std::erase_if(listing.games, [&](const StoredGame& game) { return game.name == lastCreated_; });
    StoredGame last;
    if (!lastCreated_.empty() && readGame(lastCreated_, last)) listing.games.push_back(last);
  } else {
    listing = list();
  }
  if (!listing.problem.empty()) {
    pruning.problem = listing.problem;
    return pruning;
  }
  for (const std::string& name : namesToRemove(listing.games, best, latest, lastCreated_)) {
    const auto game = std::find_if(listing.games.begin(), listing.games.end(),
                                   [&](const StoredGame& each) { return each.name == name; });
    if (game == listing.games.end()) continue;
    StoredGame again;
    const StoredGame* read = &*game;
    if (!game->recording) {
      if (!readGame(name, again)) continue;
      read = &again;
    }
    // Only a game that plays back as it was recorded, to its last byte, is given up.
    if (!read->recording || read->recording->cutBytes != 0 || !verify(*read->recording).matches) {
      continue;
    }
    // It was read as a regular file; a name is removed, never what a link points to.
    struct stat there {};
    if (::fstatat(folder_, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(there.st_mode)) {
      continue;
    }
    if (::unlinkat(folder_, name.c_str(), 0) == 0) pruning.removed.push_back(name);
  }
  return pruning;
}

}  // namespace korvald
