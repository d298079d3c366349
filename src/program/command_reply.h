#pragma once
// What the program says to a command line that does not ask to play: the help, the
// version, or why the line is refused.
#include <optional>
#include <string>

#include "program/command_line.h"

namespace korvald {

// Prints what `line` asks for and returns the exit status; nothing when it asks to play.
// Standard output that takes no text (a full disk, a closed pipe) is an error: a line on
// standard error and status 1, for a caller must not take a lost help for a written one.
std::optional<int> replyWithoutPlaying(const CommandLine& line, Features features);

// Writes `text` on standard output and flushes it (and closes it if asked, so that an error
// of closing is seen too): 0, or a line on standard error naming `what` and status 1
// (exit_status::kNoHost).
int writeOut(const std::string& text, const char* what, bool thenClose = false);

}  // namespace korvald
