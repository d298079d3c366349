#include "program/game_store.h"

#include "program/session.h"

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

constexpr std::string_view kExtension = ".kvr";

bool digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return false;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

// The number of digits from `at` on, at least one and at most `most`; 0 when none.
std::size_t run(std::string_view text, std::size_t at, std::size_t most) {
  std::size_t count = 0;
  while (at + count < text.size() && count < most && text[at + count] >= '0' &&
         text[at + count] <= '9') {
    ++count;
  }
  return count;
}

int number(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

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

GameFacts factsOf(const Recording& recording) {
  GameFacts facts;
  if (const auto& ending = recording.ending) {
    facts.ended = true;
    facts.points = ending->points;
    facts.level = ending->level;
    facts.lives = ending->lives;
    facts.nanoseconds = ending->emulatedNanoseconds;
    facts.fromOutside = ending->fromOutside;
    facts.status = ending->status;
  }
  return facts;
}

std::string ownName(std::int64_t unixMilliseconds, long pid, unsigned serial) {
  const std::time_t seconds = static_cast<std::time_t>(unixMilliseconds / 1000);
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d-%02d-%02d.%03d-%ld-%u.kvr",
                utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
                utc.tm_sec, static_cast<int>(unixMilliseconds % 1000), pid, serial);
  return text;
}

bool isOwnName(std::string_view name) {
  // YYYY-MM-DDTHH-MM-SS.mmm-PID-N.kvr
  const auto at = [&](std::size_t i, char c) { return i < name.size() && name[i] == c; };
  if (!digits(name, 0, 4) || !at(4, '-') || !digits(name, 5, 2) || !at(7, '-') ||
      !digits(name, 8, 2) || !at(10, 'T') || !digits(name, 11, 2) || !at(13, '-') ||
      !digits(name, 14, 2) || !at(16, '-') || !digits(name, 17, 2) || !at(19, '.') ||
      !digits(name, 20, 3) || !at(23, '-')) {
    return false;
  }
  const std::size_t pid = run(name, 24, 10);
  if (pid == 0 || !at(24 + pid, '-')) return false;
  const std::size_t serial = run(name, 25 + pid, 10);
  return serial != 0 && name.substr(25 + pid + serial) == kExtension;
}

std::string localTimeOfName(std::string_view name) {
  if (!isOwnName(name)) return {};
  std::tm utc{};
  utc.tm_year = number(name, 0, 4) - 1900;
  utc.tm_mon = number(name, 5, 2) - 1;
  utc.tm_mday = number(name, 8, 2);
  utc.tm_hour = number(name, 11, 2);
  utc.tm_min = number(name, 14, 2);
  utc.tm_sec = number(name, 17, 2);
  const std::time_t seconds = ::timegm(&utc);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

bool ranksBefore(const StoredGame& a, const StoredGame& b) {
  if (a.facts.has_value() != b.facts.has_value()) return a.facts.has_value();
  if (a.facts) {
    const GameFacts& x = *a.facts;
    const GameFacts& y = *b.facts;
    if (x.points != y.points) return x.points > y.points;
    if (x.level != y.level) return x.level > y.level;
    if (x.ended != y.ended) return x.ended;  // a whole game before one interrupted
    if (x.nanoseconds != y.nanoseconds) return x.nanoseconds < y.nanoseconds;
  }
  return a.name < b.name;
}

std::vector<StoredGame> ranked(std::vector<StoredGame> games) {
  std::sort(games.begin(), games.end(), ranksBefore);
  return games;
}

const StoredGame* latest(const std::vector<StoredGame>& games) {
  const StoredGame* last = nullptr;
  for (const StoredGame& game : games) {
    if (game.facts && (last == nullptr || game.name > last->name)) last = &game;
  }
  return last;
}

std::vector<std::string> namesToRemove(const std::vector<StoredGame>& games, std::size_t best,
                                       std::size_t latest) {
  std::vector<const StoredGame*> playable;
  for (const StoredGame& game : games) {
    if (game.facts && isOwnName(game.name)) playable.push_back(&game);
  }
  std::set<std::string> kept;
  std::sort(playable.begin(), playable.end(),
            [](const StoredGame* a, const StoredGame* b) { return ranksBefore(*a, *b); });
  for (std::size_t i = 0; i < playable.size() && i < best; ++i) kept.insert(playable[i]->name);
  std::sort(playable.begin(), playable.end(),
            [](const StoredGame* a, const StoredGame* b) { return a->name > b->name; });
  for (std::size_t i = 0; i < playable.size() && i < latest; ++i) kept.insert(playable[i]->name);
  std::vector<std::string> removed;
  for (const StoredGame* game : playable) {
    if (!kept.contains(game->name)) removed.push_back(game->name);
  }
  std::sort(removed.begin(), removed.end());
  return removed;
}

bool beatsTheBest(const GameFacts& game, const std::vector<StoredGame>& others) {
  const StoredGame candidate{"", game, ""};
  bool any = false;
  for (const StoredGame& other : others) {
    if (!other.facts) continue;
    any = true;
    // Ties go to the game kept before.
    if (!ranksBefore(candidate, StoredGame{"", other.facts, ""})) return false;
    if (other.facts->points == game.points && other.facts->level == game.level &&
        other.facts->nanoseconds == game.nanoseconds) {
      return false;
    }
  }
  return any;
}

std::string newBestText(const GameFacts& game) {
  return "A new best: " + std::to_string(game.points) + (game.points == 1 ? " point" : " points") +
         ", level " + std::to_string(game.level) + ", " + playedTimeText(game.nanoseconds) +
         " played";
}

std::string gamesTable(const std::vector<ListedGame>& rankedGames) {
  char heading[160];
  std::snprintf(heading, sizeof heading, "%4s %7s %5s %5s %9s  %-14s %-16s  %s\n", "Rank", "Points",
                "Level", "Lives", "Time", "Ended", "When", "Check");
  std::string table = heading;
  int rank = 0;
  for (const ListedGame& listed : rankedGames) {
    const StoredGame& game = listed.game;
    char row[160];
    const std::string when = localTimeOfName(game.name);
    if (!game.facts) {
      std::snprintf(row, sizeof row, "   -  %-43.43s %-16s  damaged\n", game.problem.c_str(),
                    when.c_str());
    } else {
      const GameFacts& facts = *game.facts;
      const char* how = !facts.ended        ? "interrupted"
                        : facts.fromOutside ? "outside"
                        : facts.status == 0 ? "by itself"
                                            : "error";
      char ended[24];
      if (facts.ended && facts.status != 0) {
        std::snprintf(ended, sizeof ended, "%s (%d)", how, facts.status);
      } else {
        std::snprintf(ended, sizeof ended, "%s", how);
      }
      std::snprintf(row, sizeof row, "%4d %7lld %5lld %5lld %9s  %-14.14s %-16s  %s\n", ++rank,
                    static_cast<long long>(facts.points), static_cast<long long>(facts.level),
                    static_cast<long long>(facts.lives), playedTimeText(facts.nanoseconds).c_str(),
                    ended, when.c_str(), listed.verifies ? "verifies" : "differs");
    }
    table += row;
  }
  return table;
}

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
