// Reads the command line, then plays the game on the terminal.
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "game/run_game.h"
#include "platform/terminal/terminal_host.h"

int main(int argc, char** argv) {
  using namespace korvald;
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const CommandLine line = parseCommandLine(arguments);
  switch (line.action) {
    case CommandLine::Action::kShowHelp:
      std::fputs(helpText().c_str(), stdout);
      return 0;
    case CommandLine::Action::kShowVersion:
      std::puts(versionText().c_str());
      return 0;
    case CommandLine::Action::kRefuse:
      std::fprintf(stderr, "%s\n", refusalText(line).c_str());
      return kUsageStatus;
    case CommandLine::Action::kPlay:
      break;
  }
  return runGame([] { return std::make_unique<TerminalHost>(); });
}
