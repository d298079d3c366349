#include "platform/window/window_start.h"

#include <unistd.h>

#include <string>
#include <string_view>

#include "platform/window/window_host.h"

namespace korvald {

WindowStart windowStart(int argc, char** argv) {
  WindowStart start;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--window") start.window = true;
    if (argument == "--mute") start.mute = true;
  }
  start.noTerminal = !::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO);
  if (start.noTerminal) start.window = true;
  return start;
}

std::unique_ptr<Host> openWindow(const WindowStart& start) {
  try {
    return std::make_unique<WindowHost>(WindowHost::Options{start.mute});
  } catch (const HostUnavailable& error) {
    if (!start.noTerminal) throw;
    throw HostUnavailable(std::string("standard input or output is not a terminal, and ") +
                          error.what());
  }
}

}  // namespace korvald
