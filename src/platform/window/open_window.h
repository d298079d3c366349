#pragma once
// Opens the desktop window as the machine's host. The program sees only this, not SDL.
#include <memory>

#include "machine/host.h"

namespace korvald {

struct WindowOptions {
  bool mute = false;  // no sound at all, not even an audio device opened
};

// Opens the window; throws HostUnavailable when there is no display.
std::unique_ptr<Host> openWindow(WindowOptions options);

}  // namespace korvald
