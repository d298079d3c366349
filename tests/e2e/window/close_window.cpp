/*
 * Opens a brief connection of its own to the named X display and sends one window a WM_PROTOCOLS
 * message carrying WM_DELETE_WINDOW; built without KORVALD_E2E_X11, it only answers false.
 */
#include "close_window.h"

#include <cstdlib>

#ifdef KORVALD_E2E_X11
#include <X11/Xlib.h>
#endif

namespace korvald::test_support {

// XAUTHORITY is set before the display is opened, since Xlib reads it while connecting, and it
// stays set in this process afterwards.
bool askWindowToClose(const std::string& display, const std::string& xauthority,
                      const std::string& window) {
#ifdef KORVALD_E2E_X11
  ::setenv("XAUTHORITY", xauthority.c_str(), 1);
  ::Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  // Base 10 only: "4194305" gives 4194305, but "0x400001" stops at the x and gives 0.
  event.xclient.window = std::strtoul(window.c_str(), nullptr, 10);
  event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the message goes to the client that created the window. True means it
  // was sent, not that the window has closed.
  const bool sent = XSendEvent(connection, event.xclient.window, False, NoEventMask, &event) != 0;
  XCloseDisplay(connection);  // flushes the request
  return sent;
#else
  (void)display;
  (void)xauthority;
  (void)window;
  return false;
#endif
}

}  // namespace korvald::test_support
