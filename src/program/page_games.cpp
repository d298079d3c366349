#include "program/page_games.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <variant>

#include "platform/web/page.h"
#include "program/session.h"
#include "recording/reading.h"

namespace korvald {
namespace {

const std::string& version() {
  static const std::string ours = thisProgramsHeader().programVersion;
  return ours;
}

}  // namespace

PageGames::PageGames() : tab_(page::pageNumber()) {}

bool PageGames::showIfRead() {
  if (!shown_ && page::keptGamesRead()) show();
  return shown_;
}

void PageGames::show() {
  shown_ = true;
  std::vector<ListedGame> games;
  for (std::string& name : page::keptNames()) {
    if (ListedGame* known = find(name)) {
      games.push_back(std::move(*known));
    } else {
      games.push_back(read(std::move(name)));
    }
  }
  games_ = std::move(games);
  for (const std::string& name : namesToRemove(storedGames())) {
    page::forget(name);
    std::erase_if(games_, [&](const ListedGame& game) { return game.game.name == name; });
  }
  std::vector<ListedGame> rankedGames = games_;
  std::sort(rankedGames.begin(), rankedGames.end(),
            [](const ListedGame& a, const ListedGame& b) { return ranksBefore(a.game, b.game); });
  std::string rows;
  for (const ListedGame& game : rankedGames) {
    const GameCells cells = cellsOf(game);
    rows += game.game.name + "\t" + (game.game.facts ? "1" : "0");
    for (const std::string* cell : {&cells.points, &cells.level, &cells.lives, &cells.time,
                                    &cells.ended, &cells.problem, &cells.check}) {
      rows += "\t" + *cell;
    }
    rows += "\n";
  }
  page::showGames(rows);
}

std::string PageGames::keep(const Recording& recording, const Bytes& bytes) {
  const GameFacts facts = factsOf(recording);
  const std::string best =
      facts.ended && beatsTheBest(facts, storedGames()) ? newBestText(facts) : "";
  const bool verifies = verify(recording).matches;
  const auto milliseconds = static_cast<std::int64_t>(page::unixMilliseconds());
  for (int tries = 0; tries < 100; ++tries) {
    if (page::keep(ownName(milliseconds, tab_, ++serial_), bytes, version(), verifies)) break;
  }
  show();
  return best;
}

ListedGame* PageGames::find(const std::string& name) {
  for (ListedGame& game : games_) {
    if (game.game.name == name) return &game;
  }
  return nullptr;
}

std::vector<StoredGame> PageGames::storedGames() const {
  std::vector<StoredGame> stored;
  for (const ListedGame& game : games_) stored.push_back(game.game);
  return stored;
}

ListedGame PageGames::read(std::string name) {
  page::KeptGame kept = page::keptGame(name);
  auto recording = readRecording(name, std::move(kept.bytes), kMostPageBytes);
  if (const auto* failure = std::get_if<ReadFailure>(&recording)) {
    std::string why = failure->line;
    if (why.starts_with(name + ": ")) why.erase(0, name.size() + 2);
    return {{std::move(name), std::nullopt, std::move(why)}, false};
  }
  const Recording& game = std::get<Recording>(recording);
  if (kept.checkedBy != version()) {
    kept.verifies = verify(game).matches;
    page::markChecked(name, version(), kept.verifies);
  }
  return {{std::move(name), factsOf(game), ""}, kept.verifies};
}

}  // namespace korvald
