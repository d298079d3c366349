#pragma once
// The games the page keeps in the browser, as the program knows them: read from the page once
// it has them (the first game starts meanwhile), told of each game kept, and asked each time
// which ones the player has removed from the list. They stay and rank by the rules the
// terminal's folder keeps.
#include <string>
#include <string_view>
#include <vector>

#include "platform/web/web_host.h"
#include "program/kept_games.h"
#include "recording/recording.h"

namespace korvald {

class PageGames final : public PendingWork {
 public:
  PageGames();

  // Brings the list up to what the page keeps: reads the games not read yet, removes the
  // ones the rules let go, and shows the rest; those another version checked last (or none)
  // are listed as being checked. The game kept as `spared` is never one that goes.
  void show(std::string_view spared = {});
  // Shows them once the page has read them (never waits): true once shown.
  bool showIfRead();
  // Shows them once read, then checks one of those waiting for a check at each call, so that
  // the game plays on between checks: true once all are checked.
  bool doneNow() override;
  // Keeps a game that has ended (or was interrupted), its recording and the recording's
  // bytes: "A new best: ..." when it beats every game kept, else "". The page must have read
  // its games (page::waitForKeptGames()).
  std::string keep(const Recording& recording, const Bytes& bytes);

 private:
  ListedGame* find(const std::string& name);
  bool waitsForCheck(const std::string& name) const;
  std::vector<StoredGame> storedGames() const;
  ListedGame read(std::string name);

  // The games read that wait for a check by this version.
  std::vector<std::string> unchecked_;

  long tab_;  // this page's number among the pages that keep games in the same browser
  unsigned serial_ = 0;
  bool shown_ = false;
  std::vector<ListedGame> games_;
};

}  // namespace korvald
