/*
 * Turns whatever ends a game, a normal return or an exception, into an Ending with a status and a
 * message, so that callers need no handlers of their own. The game's counts are read only after
 * its exceptions are caught, and hold what it had reached. On a host, runGame goes through
 * playOnOpenedHost, which gives the display back before the message is printed on standard error.
 */
#include "program/run_game.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>

#include "game/game.h"
#include "machine/exit_status.h"
#include "program/replay.h"

namespace korvald {

namespace {

// An ending with nothing of the game's state in it.
Ending endedWith(int status, std::string message) {
  Ending ending;
  ending.status = status;
  ending.message = std::move(message);
  return ending;
}

// Rounds only finite values below 9e18 in size, as 2^63 is about 9.22e18 and llround can return no
// more; the rest, NaN included, become 0. Halves go away from zero: 2.5 gives 3.
std::int64_t whole(float value) {
  return std::isfinite(value) && std::fabs(value) < 9e18f ? std::llround(value) : 0;
}

// Handlers are tried in order, so the general ones must stay last or they could take an exception
// that has a status of its own.
Ending play(Game& game) {
  try {
    game.startUp();
    return {};
  } catch (const ProgramExit& exit) {
    return endedWith(exit.status, {});
  } catch (const PlaybackEnded& ended) {
    Ending ending;
    ending.playbackEnded = ended.why;
    if (ended.why == PlaybackEnded::Why::kDiverged) {
      ending.status = exit_status::kRecordingDiffers;
      ending.message = "korvald: the game went another way than its recording";
    } else if (ended.why == PlaybackEnded::Why::kRanOut) {
      ending.message = "korvald: the recording ends here, before its game did (interrupted)";
    }
    return ending;
  } catch (const IllegalFunctionCall& error) {
    return endedWith(exit_status::kIllegalFunctionCall, error.what());
  } catch (const std::exception& error) {
    return endedWith(exit_status::kInternalError, std::string("korvald: ") + error.what());
  } catch (...) {
    return endedWith(exit_status::kInternalError, "korvald: ended by an unknown error");
  }
}

}  // namespace

Ending playGame(TextConsole& console) {
  Game game(console);
  Ending ending = play(game);
  ending.points = whole(game.state.points);
  ending.level = whole(game.state.level);
  ending.lives = whole(game.state.lives);
  return ending;
}

Ending playOnOpenedHost(const std::function<std::unique_ptr<Host>()>& openHost,
                        const std::function<Ending(Host&)>& play) {
  try {
    // An exception from `play` destroys the host while unwinding, so here too the display is gone
    // before a handler makes the message.
    std::unique_ptr<Host> host = openHost();
    Ending ending = play(*host);
    host.reset();  // the display is given back before anything is said on standard error
    return ending;
  } catch (const HostUnavailable& error) {
    return endedWith(exit_status::kNoHost, std::string("korvald: ") + error.what());
  } catch (const std::exception& error) {
    return endedWith(exit_status::kInternalError, std::string("korvald: ") + error.what());
  }
}

int runGame(const std::function<std::unique_ptr<Host>()>& openHost) {
  const Ending ending =
      playOnOpenedHost(openHost, [](Host& host) { return playSession(host, {}); });
  if (!ending.message.empty()) std::fprintf(stderr, "%s\n", ending.message.c_str());
  return ending.status;
}

}  // namespace korvald
