// The window program: the game in the desktop window, with the VGA picture and the PC
// speaker's tone. korvald starts it in its own place (exec) when the window is wanted; it
// reads the same command line and can be run alone.
#include <string_view>
#include <vector>

#include "machine/host.h"
#include "platform/window/open_window.h"
#include "program/command_line.h"
#include "program/command_reply.h"
#include "program/host_choice.h"
#include "program/run.h"

int main(int argc, char** argv) {
  using namespace korvald;
  constexpr Features kFeatures{true};
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const CommandLine line = parseCommandLine(arguments, kFeatures);
  if (const auto status = replyWithoutPlaying(line, kFeatures)) return *status;
  const HostChoice choice = chooseHost(true);
  const auto open = [&]() -> std::unique_ptr<Host> {
    try {
      return openWindow({line.mute});
    } catch (const HostUnavailable& error) {
      // Started from a launcher with no display either: the terminal is no way out.
      if (!choice.noTerminal) throw;
      throw HostUnavailable(noTerminalAndNoWindow(error.what()));
    }
  };
  return runProgram(line, open, userPlace(false));
}
