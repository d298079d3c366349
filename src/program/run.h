#pragma once
// The program's run on the host it chose: the game played, recorded, played back or checked
// as the command line asks (the recording read and checked before any host opens), the
// file written, the host given back before anything is said on standard error.
#include <functional>
#include <memory>
#include <optional>

#include "machine/host.h"
#include "program/command_line.h"
#include "program/game_store.h"

namespace korvald {

using HostOpener = std::function<std::unique_ptr<Host>()>;

// Where the program runs beyond its host: where the user's games are kept (none: they are
// not, as in tests), and whether the host is the terminal standard error may be on.
struct RunPlace {
  std::optional<GamesFolder> games;
  bool terminalHost = true;
  OpenAtCall openGames = nullptr;  // how the store opens what is in its folder; null: ::openat
};

// The place of the real programs: the games' folder from XDG_DATA_HOME and HOME.
RunPlace userPlace(bool terminalHost);

// Runs what the line asks for on the host `openHost` opens and returns the exit status; 1
// when the host cannot be opened. A game played is kept in `place.games` (unless --no-keep),
// and said on the host when it is a new best.
int runProgram(const CommandLine& line, const HostOpener& openHost, const RunPlace& place = {});

// The game with nothing recorded or played back; its last screen stays on the host.
int runGame(const HostOpener& openHost);

}  // namespace korvald
