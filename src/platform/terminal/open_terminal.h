#pragma once
// Opens the terminal on standard input and output as the machine's host. The program sees
// only this, not termios, the signals, the key decoder or the renderer.
#include <memory>

#include "machine/host.h"

namespace korvald {

// Takes over the terminal; throws HostUnavailable when there is none, or none that can
// show the game.
std::unique_ptr<Host> openTerminal();

}  // namespace korvald
