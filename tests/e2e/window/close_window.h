#pragma once
// A window asked to close as a window manager asks it (WM_DELETE_WINDOW): the display has
// none, and xdotool can only destroy a window or kill its client.
#include <string>

namespace korvald::test_support {

// Sends the request to `window` (its X id, in decimal) on the display named `display`,
// whose authority file is `xauthority`. False when that cannot be done here (no Xlib in
// this build, no display).
bool askWindowToClose(const std::string& display, const std::string& xauthority,
                      const std::string& window);

}  // namespace korvald::test_support
