// Reads the command line, then plays the game on the terminal; in a build with the window,
// hands over to the window program when the window is wanted. This program itself loads
// nothing of the window.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "machine/host.h"
#include "platform/terminal/open_terminal.h"
#include "program/command_line.h"
#include "program/command_reply.h"
#include "program/exit_status.h"
#include "program/host_choice.h"
#include "program/run.h"
#include "program/window_program.h"

int main(int argc, char** argv) {
  using namespace korvald;
#ifdef KORVALD_HAVE_WINDOW
  constexpr Features kFeatures{true};
#else
  constexpr Features kFeatures{false};
#endif
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const CommandLine line = parseCommandLine(arguments, kFeatures);
  if (const auto status = replyWithoutPlaying(line, kFeatures)) return *status;
  const RunPlace place = userPlace(true);
  // No display at all for these.
  if (line.verify || line.listGames) return runProgram(line, openTerminal, place);
  if (kFeatures.window && chooseHost(line.window).window) {
    char name[] = "korvald";
    char* const nameOnly[] = {name, nullptr};
    const std::string failure = startWindowProgram(argc > 0 ? argv : nameOnly);
    if (line.window) {
      std::fprintf(stderr, "korvald: %s\n", failure.c_str());
      return exit_status::kNoHost;
    }
    // No terminal and no window program: the terminal cannot play either, and its reason
    // comes with the window's, as the window program's own does with no display.
    return runProgram(
        line,
        [&failure]() -> std::unique_ptr<Host> {
          try {
            return openTerminal();
          } catch (const HostUnavailable&) {
            throw HostUnavailable(noTerminalAndNoWindow(failure));
          }
        },
        place);
  }
  return runProgram(line, openTerminal, place);
}
