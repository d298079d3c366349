// Plays the game on the terminal and turns each way it can end into an exit status.
#include <cstdio>
#include <exception>

#include "platform/terminal/terminal_console.h"
#include "game/game.h"

int main() {
  using namespace korvald;
  try {
    TerminalConsole console;
    try {
      Game game(console);
      game.startUp();
      console.restore();
      return 0;
    } catch (const ProgramExit& exit) {
      console.restore();
      return exit.status;
    } catch (const IllegalFunctionCall& error) {
      console.restore();
      std::fprintf(stderr, "%s\n", error.what());
      return 5;
    } catch (const std::exception& error) {
      console.restore();
      std::fprintf(stderr, "korvald: %s\n", error.what());
      return 70;
    } catch (...) {
      console.restore();
      std::fprintf(stderr, "korvald: ended by an unknown error\n");
      return 70;
    }
  } catch (const TerminalUnavailable& error) {
    std::fprintf(stderr, "korvald: %s\n", error.what());
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "korvald: %s\n", error.what());
    return 70;
  }
}
