#include "program/run_game.h"

#include <cstdio>
#include <exception>

#include "game/game.h"
#include "machine/exit_status.h"
#include "machine/host_console.h"

namespace korvald {

Ending playGame(TextConsole& console) {
  try {
    Game game(console);
    game.startUp();
    return {};
  } catch (const ProgramExit& exit) {
    return {exit.status, {}};
  } catch (const IllegalFunctionCall& error) {
    return {exit_status::kIllegalFunctionCall, error.what()};
  } catch (const std::exception& error) {
    return {exit_status::kInternalError, std::string("korvald: ") + error.what()};
  } catch (...) {
    return {exit_status::kInternalError, "korvald: ended by an unknown error"};
  }
}

Ending playOnHost(Host& host, MachineCosts costs) {
  HostConsole console(host, costs);
  Ending ending = playGame(console);
  console.finish();
  return ending;
}

int runGame(const std::function<std::unique_ptr<Host>()>& openHost, MachineCosts costs) {
  Ending ending;
  try {
    std::unique_ptr<Host> host = openHost();
    ending = playOnHost(*host, costs);
    host.reset();  // the display is given back before anything is said on standard error
  } catch (const HostUnavailable& error) {
    ending = {exit_status::kNoHost, std::string("korvald: ") + error.what()};
  } catch (const std::exception& error) {
    ending = {exit_status::kInternalError, std::string("korvald: ") + error.what()};
  }
  if (!ending.message.empty()) std::fprintf(stderr, "%s\n", ending.message.c_str());
  return ending.status;
}

}  // namespace korvald
