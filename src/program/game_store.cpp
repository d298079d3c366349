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
#include <variant>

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

GameStore::GameStore(const std::string& path, bool make) : path_(path) {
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

std::vector<StoredGame> GameStore::games() const {
  std::vector<StoredGame> games;
  if (folder_ < 0) return games;
  const int listed = ::openat(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return games;
  DIR* folder = ::fdopendir(listed);
  if (folder == nullptr) {
    ::close(listed);
    return games;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(folder)) {
    if (isOwnName(entry->d_name)) names.emplace_back(entry->d_name);
  }
  ::closedir(folder);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    Bytes bytes;
    std::string problem;
    if (!read(name, bytes, problem)) {
      if (problem.empty()) continue;  // no regular file: not ours to list
      games.push_back({name, std::nullopt, problem});
      continue;
    }
    auto recording = readRecording(name, std::move(bytes), kMostFileBytes);
    if (const auto* failure = std::get_if<ReadFailure>(&recording)) {
      const std::string prefix = name + ": ";
      std::string why = failure->line;
      if (why.starts_with(prefix)) why.erase(0, prefix.size());
      games.push_back({name, std::nullopt, why});
    } else {
      auto read = std::make_shared<const Recording>(std::move(std::get<Recording>(recording)));
      games.push_back({name, factsOf(*read), "", std::move(read)});
    }
  }
  return games;
}

bool GameStore::read(const std::string& name, Bytes& bytes, std::string& problem) const {
  problem.clear();
  if (folder_ < 0) {
    problem = problem_;
    return false;
  }
  // Never through a link, never a device or a fifo someone put there (which would hang).
  const int descriptor =
      ::openat(folder_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    if (errno != ELOOP) problem = errorText(errno);
    return false;
  }
  struct stat there {};
  if (::fstat(descriptor, &there) != 0 || !S_ISREG(there.st_mode)) {
    ::close(descriptor);
    return false;
  }
  return readDescriptor(descriptor, bytes, problem);
}

std::vector<std::string> GameStore::prune(std::size_t best, std::size_t latest) const {
  std::vector<std::string> removed;
  if (folder_ < 0) return removed;
  for (const std::string& name : namesToRemove(games(), best, latest)) {
    // games() read it as a regular file; a name is removed, never what a link points to.
    struct stat there {};
    if (::fstatat(folder_, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(there.st_mode)) {
      continue;
    }
    if (::unlinkat(folder_, name.c_str(), 0) == 0) removed.push_back(name);
  }
  return removed;
}

}  // namespace korvald
