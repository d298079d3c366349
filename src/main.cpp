// Plays the game on the terminal.
#include <memory>

#include "game/run_game.h"
#include "platform/terminal/terminal_host.h"

int main() {
  using namespace korvald;
  return runGame([] { return std::make_unique<TerminalHost>(); });
}
