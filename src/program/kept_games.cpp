#include "program/kept_games.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <utility>
#include <variant>

#include "machine/decimal.h"
#include "machine/exit_status.h"
#include "program/session.h"
#include "recording/kept_input.h"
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
    // Which quit ended a game by itself shows only in the key that did it.
    if (!ending->fromOutside && ending->status == 0) {
      if (recording.kept) {
        const std::unique_ptr<InputSource> keys = readKeptInput(recording.kept);
        while (const RecordedKey* key = keys->nextKey()) {
          facts.lastKey = key->key;
          keys->takeKey();
        }
      } else if (!recording.input.keys.empty()) {
        facts.lastKey = recording.input.keys.back().key;
      }
    }
  }
  facts.cut = recording.cutBytes != 0;
  return facts;
}

std::string problemWordOf(DecodeError error) {
  switch (error) {
    case DecodeError::kNotARecording:
      return "not a recording";
    case DecodeError::kTruncated:
      return "truncated";
    case DecodeError::kCorrupted:
      return "corrupted";
    case DecodeError::kNewerFormat:
      return "newer format";
    case DecodeError::kOtherMachine:
      return "other machine";
    case DecodeError::kTooLarge:
      return "too large";
    case DecodeError::kTooLong:
      return "too long";
  }
  return "damaged";
}

StoredGame storedGameOf(std::string name, Bytes bytes, std::size_t mostBytes) {
  auto read = readRecording(name, std::move(bytes), mostBytes);
  StoredGame game{std::move(name), std::nullopt, ""};
  if (const auto* failure = std::get_if<ReadFailure>(&read)) {
    game.problem = failure->line;
    if (const std::string prefix = game.name + ": "; game.problem.starts_with(prefix)) {
      game.problem.erase(0, prefix.size());
    }
    game.problemWord = problemWordOf(failure->error);
    return game;
  }
  auto recording = std::make_shared<const Recording>(std::move(std::get<Recording>(read)));
  game.facts = factsOf(*recording);
  game.recording = std::move(recording);
  return game;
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
                                       std::size_t latest, std::string_view spared) {
  // A game stays when fewer than `best` rank before it or fewer than `latest` are newer: a
  // count over the others, which are a few dozen at most.
  const auto playable = [](const StoredGame& game) {
    return game.facts.has_value() && isOwnName(game.name);
  };
  std::vector<std::string> removed;
  for (const StoredGame& game : games) {
    // A cut file lost what was played last: what is left stays as it is, as a damaged one.
    if (!playable(game) || game.facts->cut || game.name == spared) continue;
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
  if (game.points <= 0) return false;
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

std::string endedText(const GameFacts& facts) {
  if (!facts.ended) return "interrupted";
  if (facts.fromOutside) {
    // The window ends with 0 when it is closed; Ctrl+C is the machine's Ctrl+Break.
    if (facts.status == exit_status::kSuccess) return "window closed";
    if (facts.status == exit_status::kCtrlBreak) return "Ctrl+C";
    switch (facts.status - exit_status::kSignalBase) {
      case 1:
        return "signal HUP";
      case 3:
        return "signal QUIT";
      case 15:
        return "signal TERM";
      default:
        break;
    }
    if (facts.status > exit_status::kSignalBase && facts.status < exit_status::kSignalBase + 65) {
      return "signal " + std::to_string(facts.status - exit_status::kSignalBase);
    }
    return "stopped (" + decimal(facts.status) + ")";
  }
  if (facts.status != exit_status::kSuccess) return "error (" + decimal(facts.status) + ")";
  if (facts.lastKey == "4") return "quit (menu)";
  if (facts.lastKey == "1") return "quit (question)";
  return "quit";
}

GameCells cellsOf(const ListedGame& listed) {
  const StoredGame& game = listed.game;
  GameCells cells;
  if (!game.facts) {
    cells.problem = game.problem;
    // A recording too long to check is no damage: it is only not checked.
    cells.check = game.unread                                                ? "not read"
                  : game.problemWord == problemWordOf(DecodeError::kTooLong) ? "not checked"
                                                                             : "damaged";
    return cells;
  }
  const GameFacts& facts = *game.facts;
  // An interrupted recording holds no ending, so none of what the game had come to.
  if (facts.ended) {
    cells.points = decimal(facts.points);
    cells.level = decimal(facts.level);
    cells.lives = decimal(facts.lives);
    cells.time = playedTimeText(facts.nanoseconds);
  }
  cells.ended = endedText(facts);
  cells.check = listed.verifies ? "verifies" : "differs";
  return cells;
}

namespace {

constexpr std::size_t kWidest = 79;  // every line of the table is under 80 columns

// `text` right-aligned (or left-aligned) in `width` columns, cut when longer.
std::string padded(const std::string& text, std::size_t width, bool right) {
  if (text.size() >= width) return text.substr(0, width);
  const std::string blanks(width - text.size(), ' ');
  return right ? blanks + text : text + blanks;
}

// A number in at most `width` columns: whole when it fits, else its first digits and its
// power of ten ("-2.1e9"). Columns are never narrower than five.
std::string shortNumber(const std::string& number, std::size_t width) {
  if (number.size() <= width) return number;
  const bool negative = number.front() == '-';
  const std::string digits = number.substr(negative ? 1 : 0);
  const std::string power = "e" + decimal(static_cast<long long>(digits.size() - 1));
  const std::size_t room = width - power.size() - (negative ? 1 : 0);
  std::string mantissa = digits.substr(0, 1);
  if (room >= 3) mantissa += "." + digits.substr(1, room - 2);
  return (negative ? "-" : "") + mantissa + power;
}

// `text` in lines of at most kWidest columns, each indented by `indent`, broken at blanks.
std::string wrapped(const std::string& text, std::size_t indent) {
  std::string lines;
  std::string line(indent, ' ');
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end + 1;
    if (line.size() > indent && line.size() + 1 + word.size() > kWidest) {
      lines += line + "\n";
      line.assign(indent, ' ');
    }
    if (line.size() > indent) line += ' ';
    // A word longer than a line is cut into lines of its own.
    while (line.size() + word.size() > kWidest) {
      const std::size_t room = kWidest - line.size();
      lines += line + word.substr(0, room) + "\n";
      word.erase(0, room);
      line.assign(indent, ' ');
    }
    line += word;
  }
  return lines + line + "\n";
}

}  // namespace

std::string gamesTable(const std::vector<ListedGame>& rankedGames, bool verbose) {
  struct Row {
    GameCells cells;
    std::string rank, when, word, reason;
  };
  std::vector<Row> rows;
  std::size_t rank = 0;
  for (const ListedGame& listed : rankedGames) {
    // A game that died on the way left its name's .part: it began when the name says.
    std::string_view name = listed.game.name;
    if (name.ends_with(".part")) name.remove_suffix(5);
    Row row{cellsOf(listed), "-", localTimeOfName(name), "", ""};
    if (listed.game.facts) {
      row.rank = decimal(static_cast<long long>(++rank));
      if (!listed.verifies) row.reason = listed.checkLine;
    } else {
      row.word = listed.game.problemWord.empty() ? row.cells.check : listed.game.problemWord;
      row.reason = row.cells.problem;
    }
    rows.push_back(std::move(row));
  }
  // Each column as wide as its heading or its widest value; the numbers give way when the
  // line would not fit.
  enum Column { kRank, kPoints, kLevel, kLives, kTime, kEnded, kWhen, kCheck, kColumns };
  const std::string headings[kColumns] = {"Rank", "Points", "Level", "Lives",
                                          "Time", "Ended",  "When",  "Check"};
  const std::size_t gaps[kColumns] = {0, 1, 1, 1, 1, 2, 1, 2};
  std::size_t widths[kColumns];
  for (int column = 0; column < kColumns; ++column) widths[column] = headings[column].size();
  const auto widen = [&](int column, const std::string& text) {
    widths[column] = std::max(widths[column], text.size());
  };
  for (const Row& row : rows) {
    const GameCells& cells = row.cells;
    widen(kRank, row.rank);
    widen(kPoints, cells.points);
    widen(kLevel, cells.level);
    widen(kLives, cells.lives);
    widen(kTime, cells.time);
    widen(kEnded, cells.ended);
    widen(kWhen, row.when);
    widen(kCheck, cells.check);
  }
  widths[kEnded] = std::min<std::size_t>(widths[kEnded], 15);
  const auto total = [&] {
    std::size_t sum = 0;
    for (int column = 0; column < kColumns; ++column) sum += gaps[column] + widths[column];
    return sum;
  };
  while (total() > kWidest) {
    // The widest of the numbers that can still give way, down to its heading.
    std::size_t* widest = nullptr;
    for (const int column : {kPoints, kLevel, kLives}) {
      if (widths[column] <= headings[column].size()) continue;
      if (widest == nullptr || widths[column] > *widest) widest = &widths[column];
    }
    if (widest == nullptr) break;
    --*widest;
  }
  // Where there is room, as wide as the usual values make them, so that the table keeps
  // its look from one list to the next.
  constexpr std::size_t kUsual[kColumns] = {4, 7, 5, 5, 9, 14, 16, 5};
  for (int column = 0; column < kColumns; ++column) {
    while (widths[column] < kUsual[column] && total() < kWidest) ++widths[column];
  }
  const auto line = [&](const std::string(&cells)[kColumns]) {
    std::string text;
    for (int column = 0; column < kColumns; ++column) {
      const bool right = column <= kTime;
      std::string cell = cells[column];
      if (column >= kPoints && column <= kLives) cell = shortNumber(cell, widths[column]);
      text += std::string(gaps[column], ' ');
      text += column == kCheck ? cell : padded(cell, widths[column], right);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text.substr(0, kWidest) + "\n";
  };
  std::string table = line(headings);
  for (const Row& row : rows) {
    const GameCells& cells = row.cells;
    if (row.word.empty()) {
      table += line({row.rank, cells.points, cells.level, cells.lives, cells.time, cells.ended,
                     row.when, cells.check});
    } else {
      // The word stands over the columns of the facts a damaged file does not have.
      std::size_t span = 0;
      for (int column = kPoints; column <= kEnded; ++column) span += gaps[column] + widths[column];
      std::string text = padded(row.rank, widths[kRank], true) + " " +
                         padded(row.word, span - 1, false) + std::string(gaps[kWhen], ' ') +
                         padded(row.when, widths[kWhen], false) + std::string(gaps[kCheck], ' ') +
                         cells.check;
      table += text.substr(0, kWidest) + "\n";
    }
    if (verbose && !row.reason.empty()) table += wrapped(row.reason, widths[kRank] + 2);
  }
  return table;
}

}  // namespace korvald
