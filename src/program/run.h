#pragma once
// The program's run on the host it chose: the game played, recorded, played back or checked
// as the command line asks (the recording read and checked before any host opens), the
// file written, the host given back before anything is said on standard error.
#include <functional>
#include <memory>

#include "machine/host.h"
#include "program/command_line.h"

namespace korvald {

using HostOpener = std::function<std::unique_ptr<Host>()>;

// Runs what the line asks for on the host `openHost` opens and returns the exit status; 1
// when the host cannot be opened. A plain game (no recording asked for) is runGame.
int runProgram(const CommandLine& line, const HostOpener& openHost);

// The game with nothing recorded or played back; its last screen stays on the host.
int runGame(const HostOpener& openHost);

}  // namespace korvald
