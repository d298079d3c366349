/*
 * Keeps games_ in step with the games the page holds and checks their recordings one at a time.
 * showIfRead(), doneNow() and keep() all lead to show(), which rebuilds games_ from the page's
 * names, drops what the rules let go and sends the rows to the page. On the way, read() queues in
 * unchecked_ each readable game that this version has not checked; doneNow() takes one name off
 * per call and replays it. keep() compares a new game with games_, so an earlier show() must have
 * filled it.
 */
#include "program/page_games.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/web/page.h"
#include "program/session.h"
#include "recording/reading.h"

namespace korvald {
namespace {

const std::string& version() {
  static const std::string ours = thisProgramsHeader().programVersion;
  return ours;
}

// A check gives the browser its turn every few milliseconds, so that the page never freezes
// however long a recording takes to check.
class TakingTurns final : public QuietHost {
 public:
  void wait(std::int64_t, std::vector<HostEvent>&) override {
    if (page::monotonicMilliseconds() - lastTurn_ < kMillisecondsBetweenTurns) return;
    page::sleep(0);
    // Read again after the sleep, so that the time the browser took does not count towards the
    // next 10 ms.
    lastTurn_ = page::monotonicMilliseconds();
  }

 private:
  static constexpr double kMillisecondsBetweenTurns = 10;
  double lastTurn_ = page::monotonicMilliseconds();
};

bool verifies(const Recording& recording) {
  TakingTurns host;
  return verify(recording, host).matches;
}

}  // namespace

PageGames::PageGames() : tab_(page::pageNumber()) {}

bool PageGames::showIfRead() {
  if (!shown_ && page::keptGamesRead()) show();
  return shown_;
}

bool PageGames::doneNow() {
  if (!showIfRead()) return false;
  if (unchecked_.empty()) return true;
  const std::string name = unchecked_.back();
  // Off the queue before show() runs: waitsForCheck() is then false, so the row carries the result
  // and the rules may let the game go.
  unchecked_.pop_back();
  ListedGame* game = find(name);
  // Gone meanwhile (removed from the list, or let go by the rules), or damaged: no check.
  if (game != nullptr && game->game.recording != nullptr) {
    game->verifies = verifies(*game->game.recording);
    page::markChecked(name, version(), game->verifies);
  }
  show();
  // Asked again after show(), which may have read new games and queued them.
  return unchecked_.empty();
}

void PageGames::show(std::string_view spared) {
  shown_ = true;
  std::vector<ListedGame> games;
  for (std::string& name : page::keptNames()) {
    if (ListedGame* known = find(name)) {
      // Moving the known entry keeps its check result and saves reading it again; entries the page
      // no longer names vanish when games_ is replaced below.
      games.push_back(std::move(*known));
    } else {
      games.push_back(read(std::move(name)));
    }
  }
  games_ = std::move(games);
  for (const std::string& name : namesToRemove(storedGames(), 10, 20, spared)) {
    // Only a game that this version found to play back as it was recorded is given up.
    const ListedGame* going = find(name);
    if (going == nullptr || !going->verifies || waitsForCheck(name)) continue;
    page::forget(name);
    std::erase_if(games_, [&](const ListedGame& game) { return game.game.name == name; });
  }
  // A copy is sorted, so games_ stays in the page's order.
  std::vector<ListedGame> rankedGames = games_;
  std::sort(rankedGames.begin(), rankedGames.end(),
            [](const ListedGame& a, const ListedGame& b) { return ranksBefore(a.game, b.game); });
  std::string rows;
  for (const ListedGame& game : rankedGames) {
    GameCells cells = cellsOf(game);
    if (waitsForCheck(game.game.name)) cells.check = "checking";
    // Nine fields a row, parted by tabs: the name, 1 or 0 for whether the game has facts, then the
    // seven cells.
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
  // Worked out before show() adds the new game to games_, or it would be compared with itself.
  const std::string best =
      facts.ended && beatsTheBest(facts, storedGames()) ? newBestText(facts) : "";
  const bool verified = verifies(recording);
  const auto milliseconds = static_cast<std::int64_t>(page::unixMilliseconds());
  std::string name;
  for (int tries = 0; tries < 100; ++tries) {
    // Each try takes a new serial number, so a name that was refused is not offered again.
    name = ownName(milliseconds, tab_, ++serial_);
    if (page::keep(name, bytes, version(), verified)) break;
  }
  show(name);
  return best;
}

bool PageGames::waitsForCheck(const std::string& name) const {
  return std::find(unchecked_.begin(), unchecked_.end(), name) != unchecked_.end();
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
  StoredGame game = storedGameOf(name, std::move(kept.bytes), kMostPageBytes);
  // A game without facts is listed but never queued, as there is nothing to play back.
  if (!game.facts) return {std::move(game), false};
  if (kept.checkedBy != version()) unchecked_.push_back(game.name);
  return {std::move(game), kept.verifies};
}

}  // namespace korvald
