// Plays the game on the terminal, or in a window where the build has one.
#include <memory>

#include "game/run_game.h"
#include "platform/terminal/terminal_host.h"
#ifdef KORVALD_HAVE_WINDOW
#include "platform/window/window_start.h"
#endif

int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
  using namespace korvald;
#ifdef KORVALD_HAVE_WINDOW
  if (const WindowStart start = windowStart(argc, argv); start.window) {
    return runGame([&] { return openWindow(start); });
  }
#endif
  return runGame([] { return std::make_unique<TerminalHost>(); });
}
