#include "program/kept_games.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <utility>

#include "machine/decimal.h"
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
  using namespace std::chrono;
  const sys_time<milliseconds> time{milliseconds{unixMilliseconds}};
  const sys_days day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss clock{time - day};
  return decimal(static_cast<int>(date.year()), 4) + "-" +
         decimal(static_cast<unsigned>(date.month()), 2) + "-" +
         decimal(static_cast<unsigned>(date.day()), 2) + "T" + decimal(clock.hours().count(), 2) +
         "-" + decimal(clock.minutes().count(), 2) + "-" + decimal(clock.seconds().count(), 2) +
         "." + decimal(clock.subseconds().count(), 3) + "-" + decimal(pid) + "-" + decimal(serial) +
         ".kvr";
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
  // A game stays when fewer than `best` rank before it or fewer than `latest` are newer: a
  // count over the others, which are a few dozen at most.
  const auto playable = [](const StoredGame& game) {
    return game.facts.has_value() && isOwnName(game.name);
  };
  std::vector<std::string> removed;
  for (const StoredGame& game : games) {
    if (!playable(game)) continue;
    std::size_t better = 0;
    std::size_t newer = 0;
    for (const StoredGame& other : games) {
      if (&other == &game || !playable(other)) continue;
      if (ranksBefore(other, game)) ++better;
      if (other.name > game.name) ++newer;
    }
    if (better >= best && newer >= latest) removed.push_back(game.name);
  }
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

GameCells cellsOf(const ListedGame& listed) {
  const StoredGame& game = listed.game;
  GameCells cells;
  if (!game.facts) {
    cells.problem = game.problem;
    cells.check = "damaged";
    return cells;
  }
  const GameFacts& facts = *game.facts;
  cells.points = std::to_string(facts.points);
  cells.level = std::to_string(facts.level);
  cells.lives = std::to_string(facts.lives);
  cells.time = playedTimeText(facts.nanoseconds);
  cells.ended = !facts.ended        ? "interrupted"
                : facts.fromOutside ? "outside"
                : facts.status == 0 ? "by itself"
                                    : "error (" + std::to_string(facts.status) + ")";
  cells.check = listed.verifies ? "verifies" : "differs";
  return cells;
}

std::string gamesTable(const std::vector<ListedGame>& rankedGames) {
  char heading[160];
  std::snprintf(heading, sizeof heading, "%4s %7s %5s %5s %9s  %-14s %-16s  %s\n", "Rank", "Points",
                "Level", "Lives", "Time", "Ended", "When", "Check");
  std::string table = heading;
  int rank = 0;
  for (const ListedGame& listed : rankedGames) {
    const GameCells cells = cellsOf(listed);
    const std::string when = localTimeOfName(listed.game.name);
    char row[160];
    if (!listed.game.facts) {
      std::snprintf(row, sizeof row, "   -  %-43.43s %-16s  %s\n", cells.problem.c_str(),
                    when.c_str(), cells.check.c_str());
    } else {
      std::snprintf(row, sizeof row, "%4d %7s %5s %5s %9s  %-14.14s %-16s  %s\n", ++rank,
                    cells.points.c_str(), cells.level.c_str(), cells.lives.c_str(),
                    cells.time.c_str(), cells.ended.c_str(), when.c_str(), cells.check.c_str());
    }
    table += row;
  }
  return table;
}

}  // namespace korvald
