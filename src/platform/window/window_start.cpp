/*
 * Makes a window mandatory when standard input or output is not a terminal, whatever was asked,
 * and keeps that reason so that a failed opening can name both causes.
 */
#include "platform/window/window_start.h"

#include <unistd.h>

#include <string>

#include "platform/window/window_host.h"

namespace korvald {

WindowStart windowStart(bool asked, bool mute) {
  WindowStart start{asked, false, mute};
  start.noTerminal = !::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO);
  if (start.noTerminal) start.window = true;
  return start;
}

std::unique_ptr<Host> openWindow(const WindowStart& start) {
  try {
    return std::make_unique<WindowHost>(WindowHost::Options{start.mute});
  } catch (const HostUnavailable& error) {
    // With a terminal at both ends, the host's own message is enough.
    if (!start.noTerminal) throw;
    throw HostUnavailable(std::string("standard input or output is not a terminal, and ") +
                          error.what());
  }
}

}  // namespace korvald
