#pragma once
// The program with --record, --replay and --verify: the recording read and checked before
// any host opens, the game played (or played back) on the host, the file written.
#include <functional>
#include <memory>

#include "machine/host.h"
#include "program/command_line.h"

namespace korvald {

// True when the command line asks for a recording of any kind.
bool wantsRecordings(const CommandLine& line);

// Runs what the line asks for and returns the exit status; messages on standard error once
// the host is given back.
int runWithRecordings(const CommandLine& line,
                      const std::function<std::unique_ptr<Host>()>& openHost);

}  // namespace korvald
