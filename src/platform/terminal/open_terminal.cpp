/*
 * Creates a TerminalHost and hands it over as a Host.
 */
#include "platform/terminal/open_terminal.h"

#include "platform/terminal/terminal_host.h"

namespace korvald {

std::unique_ptr<Host> openTerminal() {
  return std::make_unique<TerminalHost>();
}

}  // namespace korvald
