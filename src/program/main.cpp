// Reads the command line, then plays the game on the terminal, or in a window where the
// build has one.
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "machine/exit_status.h"
#include "platform/terminal/terminal_host.h"
#include "program/command_line.h"
#include "program/run_game.h"
#ifdef KORVALD_HAVE_WINDOW
#include "platform/window/window_start.h"
#endif

int main(int argc, char** argv) {
  using namespace korvald;
#ifdef KORVALD_HAVE_WINDOW
  constexpr Features kFeatures{true};
#else
  constexpr Features kFeatures{false};
#endif
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const CommandLine line = parseCommandLine(arguments, kFeatures);
  switch (line.action) {
    case CommandLine::Action::kShowHelp:
      std::fputs(helpText(kFeatures).c_str(), stdout);
      return exit_status::kSuccess;
    case CommandLine::Action::kShowVersion:
      std::puts(versionText().c_str());
      return exit_status::kSuccess;
    case CommandLine::Action::kRefuse:
      std::fprintf(stderr, "%s\n", refusalText(line, kFeatures).c_str());
      return exit_status::kUsage;
    case CommandLine::Action::kPlay:
      break;
  }
#ifdef KORVALD_HAVE_WINDOW
  if (const WindowStart start = windowStart(line.window, line.mute); start.window) {
    return runGame([&] { return openWindow(start); });
  }
#endif
  return runGame([] { return std::make_unique<TerminalHost>(); });
}
