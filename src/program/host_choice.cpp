/*
 * Picks the host by asking isatty, and words the error for when neither can play.
 */
#include "program/host_choice.h"

#include <unistd.h>

namespace korvald {

HostChoice chooseHost(bool windowAsked) {
  HostChoice choice;
  // One redirected stream is enough: piping only the output sets this.
  choice.noTerminal = !::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO);
  choice.window = windowAsked || choice.noTerminal;
  return choice;
}

std::string noTerminalAndNoWindow(std::string_view windowReason) {
  return "standard input or output is not a terminal, and " + std::string(windowReason);
}

}  // namespace korvald
