#pragma once
// Whether the program plays in the window: asked for with --window, or started with no
// terminal (from a desktop launcher). --mute silences the window's speaker.
#include <memory>

#include "machine/host.h"

namespace korvald {

struct WindowStart {
  bool window = false;
  bool noTerminal = false;
  bool mute = false;
};

// The window is asked for, or standard input or output is no terminal (a desktop launcher
// started the program).
WindowStart windowStart(bool asked, bool mute);

// Opens the window host for `start`; started with no terminal and no display either, the
// reason names both.
std::unique_ptr<Host> openWindow(const WindowStart& start);

}  // namespace korvald
