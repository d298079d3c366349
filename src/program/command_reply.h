#pragma once
// What the program says to a command line that does not ask to play: the help, the
// version, or why the line is refused.
#include <optional>

#include "program/command_line.h"

namespace korvald {

// Prints what `line` asks for and returns the exit status; nothing when it asks to play.
// Standard output that takes no text (a full disk, a closed pipe) is an error: a line on
// standard error and status 1, for a caller must not take a lost help for a written one.
std::optional<int> replyWithoutPlaying(const CommandLine& line, Features features);

}  // namespace korvald
