/*
 * Hands the caller sole ownership of a new WindowHost, seen as a Host.
 */
#include "platform/window/open_window.h"

#include "platform/window/window_host.h"

namespace korvald {

std::unique_ptr<Host> openWindow(WindowOptions options) {
  return std::make_unique<WindowHost>(options);
}

}  // namespace korvald
