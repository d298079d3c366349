#include "program/run.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "program/command_reply.h"
#include "program/exit_status.h"
#include "program/game_recording.h"
#include "program/game_store.h"
#include "program/recording_file.h"
#include "program/session.h"
#include "recording/reading.h"

namespace korvald {
namespace {

// The exit status for each reason a file is no playable recording.
int exitStatusOf(DecodeError error) {
  switch (error) {
    case DecodeError::kNotARecording:
      return exit_status::kNotARecording;
    case DecodeError::kTruncated:
    case DecodeError::kCorrupted:
      return exit_status::kDamagedRecording;
    case DecodeError::kNewerFormat:
    case DecodeError::kOtherMachine:
      return exit_status::kForeignRecording;
    case DecodeError::kTooLarge:
    case DecodeError::kTooLong:
      return exit_status::kUnreadableRecording;
  }
  return exit_status::kDamagedRecording;
}

// From the moment the game has ended, further signals to end (a closing terminal sends
// SIGHUP again; SIGTERMs in a row) wait: the program's last steps, the terminal given back
// and the recording named, are not cut short. They never come through: the program ends
// with the status of the first.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() = default;
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;
  ~EndingSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int number :
         {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF}) {
      sigaddset(&ending, number);
    }
    ::sigprocmask(SIG_BLOCK, &ending, nullptr);
  }
};

// Opens a host, plays the session on it and gives the host back before anything is said;
// an ending with status 1 when the host cannot be opened, 70 when it fails otherwise.
// `atEnd` sees the ending while the host is still open, and may show it something.
Ending playOnOpenedHost(const HostOpener& openHost, const Session& session,
                        const std::function<void(const Ending&, Host&)>& atEnd = nullptr) {
  Ending ending;
  try {
    std::unique_ptr<Host> host = openHost();
    {
      const EndingSignalsHeld held;  // from the game's end on, before the host is given back
      ending = playSession(*host, session);
      if (atEnd) atEnd(ending, *host);
    }
    host.reset();  // the display is given back before anything is said on standard error
    return ending;
  } catch (const HostUnavailable& error) {
    ending.status = exit_status::kNoHost;
    ending.message = std::string("korvald: ") + error.what();
  } catch (const std::exception& error) {
    ending.status = exit_status::kInternalError;
    ending.message = std::string("korvald: ") + error.what();
  }
  return ending;
}

// The kept games, each checked, best first; a line on standard output for each.
int listGames(const RunPlace& place, bool verbose) {
  if (!place.games || !place.games->problem.empty()) {
    std::fprintf(stderr, "korvald: no games are kept: %s\n",
                 place.games ? place.games->problem.c_str() : "no folder for them");
    return exit_status::kUnreadableRecording;
  }
  const GameStore store(place.games->path, false, place.openGames);
  if (!store.opened() && store.missing()) {
    return writeOut("No games kept yet (" + printableName(store.path()) + " is not there).\n",
                    "list of games");
  }
  GamesListing listing = store.list();
  if (!listing.problem.empty()) {
    std::fprintf(stderr, "korvald: cannot read the kept games: %s\n", listing.problem.c_str());
    return exit_status::kUnreadableRecording;
  }
  std::vector<ListedGame> listed;
  for (StoredGame& game : ranked(std::move(listing.games))) listed.push_back({std::move(game)});
  // Every game is checked, on as many threads as the machine has cores: each check is the
  // machine alone, sharing nothing with the others.
  std::atomic<std::size_t> next = 0;
  const auto check = [&] {
    for (std::size_t at = next++; at < listed.size(); at = next++) {
      const StoredGame& game = listed[at].game;
      if (!game.recording) continue;
      VerifyResult result = verify(*game.recording);
      listed[at].verifies = result.matches;
      listed[at].checkLine = std::move(result.line);
    }
  };
  {
    std::vector<std::jthread> workers;
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    for (std::size_t n = 1; n < std::min(cores, listed.size()); ++n) workers.emplace_back(check);
    check();
  }
  if (listed.empty()) {
    return writeOut("No games kept yet (" + printableName(store.path()) + " holds none).\n",
                    "list of games");
  }
  return writeOut(gamesTable(listed, verbose), "list of games");
}

// The kept game the line asks to play back: its name in the store, or "" (and a line on
// standard error in `status`) when there is none.
std::string keptGameAsked(const CommandLine& line, const RunPlace& place, int& status) {
  status = exit_status::kNoKeptGame;
  if (!place.games || !place.games->problem.empty()) {
    std::fprintf(stderr, "korvald: no games are kept: %s\n",
                 place.games ? place.games->problem.c_str() : "no folder for them");
    return {};
  }
  const GameStore store(place.games->path, false, place.openGames);
  const GamesListing listing = store.list();
  if (!store.missing() && !listing.problem.empty()) {
    std::fprintf(stderr, "korvald: cannot read the kept games: %s\n", listing.problem.c_str());
    status = exit_status::kUnreadableRecording;
    return {};
  }
  const std::vector<StoredGame> games = ranked(listing.games);
  const StoredGame* chosen = nullptr;
  std::string what;
  switch (line.replayKept) {
    case CommandLine::Kept::kLast:
      chosen = latest(games);
      what = "no game is kept yet";
      break;
    case CommandLine::Kept::kBest:
      chosen = !games.empty() && games.front().facts ? &games.front() : nullptr;
      what = "no game is kept yet";
      break;
    case CommandLine::Kept::kRank: {
      const auto rank = static_cast<std::size_t>(line.replayRank);
      chosen = rank <= games.size() && games[rank - 1].facts ? &games[rank - 1] : nullptr;
      what = "no game of rank " + std::to_string(line.replayRank) + " is kept (--games lists them)";
      break;
    }
    case CommandLine::Kept::kNone:
      break;
  }
  if (chosen == nullptr) {
    std::fprintf(stderr, "korvald: %s\n", what.c_str());
    return {};
  }
  status = exit_status::kSuccess;
  return place.games->path + "/" + chosen->name;
}

// The best of the kept games, without its recording; none when none is playable.
std::vector<StoredGame> bestOf(const GameStore& store) {
  std::vector<StoredGame> games = ranked(store.games());
  if (games.empty() || !games.front().facts) return {};
  games.resize(1);
  games.front().recording.reset();
  return games;
}

int said(const Ending& ending) {
  if (!ending.message.empty()) std::fprintf(stderr, "%s\n", ending.message.c_str());
  return ending.status;
}

}  // namespace

RunPlace userPlace(bool terminalHost) {
  RunPlace place;
  place.games = gamesFolderOf(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  place.terminalHost = terminalHost;
  return place;
}

int runGame(const HostOpener& openHost) {
  return said(playOnOpenedHost(openHost, {}));
}

int runProgram(const CommandLine& line, const HostOpener& openHost, const RunPlace& place) {
  if (line.listGames) return listGames(place, line.verbose);
  const bool keep = place.games && !line.noKeep && !line.verify;
  if (line.record.empty() && !line.playsBack() && !keep) return runGame(openHost);
  std::string replay = line.replay;
  if (line.replayKept != CommandLine::Kept::kNone) {
    int status = 0;
    replay = keptGameAsked(line, place, status);
    if (replay.empty()) return status;
  }
  std::optional<Recording> playback;
  const std::string shownName = printableName(replay);
  if (!replay.empty()) {
    Bytes bytes;
    std::string problem;
    if (!readWholeFile(replay, bytes, problem, kMostFileBytes)) {
      std::fprintf(stderr, "korvald: %s\n", unreadableRecordingText(shownName, problem).c_str());
      return exit_status::kUnreadableRecording;
    }
    auto read = readRecording(shownName, std::move(bytes), kMostFileBytes);
    if (const auto* failure = std::get_if<ReadFailure>(&read)) {
      std::fprintf(stderr, "korvald: %s\n", failure->line.c_str());
      return exitStatusOf(failure->error);
    }
    playback = std::move(std::get<Recording>(read));
  }
  if (line.verify) {
    const VerifyResult result = verify(*playback);
    // A line that could not be written is no answer: said, with standard output's status.
    if (const int status = writeOut(shownName + ": " + result.line + "\n", "result of the check");
        status != exit_status::kSuccess) {
      return status;
    }
    return result.matches ? exit_status::kSuccess : exit_status::kRecordingDiffers;
  }

  // The store, made if missing; a game that cannot be kept is said at the start and played.
  std::optional<GameStore> store;
  if (keep) {
    if (!place.games->problem.empty()) {
      std::fprintf(stderr, "%s\n", notKeptText(place.games->problem).c_str());
    } else {
      store.emplace(place.games->path, true, place.openGames);
      if (!store->opened()) {
        std::fprintf(stderr, "%s\n", notKeptText(store->problem()).c_str());
        store.reset();
      }
    }
  }

  std::optional<GameRecording> recording;
  Session session;
  if (!line.record.empty() || store) {
    recording.emplace(playback ? playback->header : thisProgramsHeader());
    // A recording's write past the file-size limit fails as a full disk does (EFBIG), where
    // the signal would end the game at once and leave the terminal raw.
    std::signal(SIGXFSZ, SIG_IGN);
    recording->attach(session);
  }
  if (!line.record.empty()) {
    if (const std::string problem = recording->recordInto(line.record); !problem.empty()) {
      std::fprintf(stderr, "%s\n", problem.c_str());  // said before the game, not played
      return exit_status::kUnreadableRecording;
    }
  }
  if (store) {
    if (const std::string problem = recording->keepIn(*store, playback.has_value());
        !problem.empty()) {
      std::fprintf(stderr, "%s\n", problem.c_str());
      store.reset();
    }
  }
  VerifyResult checked;
  if (playback) {
    session.playback = &*playback;
    session.checked = &checked;
  }

  // A game kept that beats the best kept before is said on the host, where it stays once
  // the host is given back, and on standard error after when that is not the terminal
  // played on. The best is learnt before the game, so that its end lists nothing.
  const std::vector<StoredGame> bestBefore = store ? bestOf(*store) : std::vector<StoredGame>{};
  std::string newBest;
  // A playback that went another way ends with the line --verify would print, which names
  // where it first differs, and --verify's status.
  const auto endingLine = [&](const Ending& ending) {
    if (!checked.line.empty() && !checked.matches)
      return "korvald: " + shownName + ": " + checked.line;
    return ending.message;
  };
  // The line the game ends with goes where the news would on the terminal played on: said
  // after the terminal is given back, on its last row, it would scroll the picture away.
  const bool lineOnTheTerminal = place.terminalHost && ::isatty(STDERR_FILENO) != 0;
  bool lineTold = false;
  const auto atEnd = [&](const Ending& ending, Host& host) {
    if (store && (!playback || ending.takenOver) && ending.reachedPlay) {
      const GameFacts facts = factsOf(recording->recorder().recording());
      if (facts.ended && beatsTheBest(facts, bestBefore)) newBest = newBestText(facts);
    }
    const std::string lastLine = endingLine(ending);
    if (!newBest.empty()) {
      host.showNews(newBest);
    } else if (lineOnTheTerminal && !lastLine.empty()) {
      host.showNews(lastLine);
      lineTold = true;
    }
  };

  const HostOpener opening = [&] {
    std::unique_ptr<Host> host = openHost();
    if (recording) recording->playedOn(*host);
    return host;
  };
  Ending ending = playOnOpenedHost(opening, session, atEnd);
  if (!checked.line.empty() && !checked.matches) {
    ending.message = endingLine(ending);
    ending.status = exit_status::kRecordingDiffers;
  }
  if (lineTold) ending.message.clear();  // said on the terminal as it was given back
  // A playback stopped or run out leaves an interrupted recording: what was played.
  if (recording) recording->finish(ending);
  const std::string notPruned =
      recording && recording->kept() ? store->prune().problem : std::string();
  said(ending);
  if (!notPruned.empty())
    std::fprintf(stderr, "korvald: games kept are not pruned: %s\n", notPruned.c_str());
  if (!newBest.empty() && (!place.terminalHost || ::isatty(STDERR_FILENO) == 0)) {
    std::fprintf(stderr, "korvald: %s\n", newBest.c_str());
  }
  if (recording) {
    for (const std::string& problem : recording->problems()) {
      std::fprintf(stderr, "%s\n", problem.c_str());
    }
  }
  return ending.status;
}

}  // namespace korvald
