#include "program/kept_games.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <set>
#include <utility>

#include "program/session.h"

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

}  // namespace korvald
