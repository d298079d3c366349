/*
 * Takes the X11 connection out of SDL's window so that a wait can sleep on its descriptor. The
 * constructor fills the handles or leaves them empty, and the other methods check them first;
 * without X11 support the same calls give empty answers.
 */
#include "platform/window/display_connection.h"

#include <SDL_syswm.h>
#include <poll.h>

namespace korvald {

#if defined(KORVALD_WINDOW_X11) && defined(SDL_VIDEO_DRIVER_X11)

DisplayConnection::DisplayConnection(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL checks this version before it fills the structure, so it must be set first.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  display_ = info.info.x11.display;
  window_ = info.info.x11.window;
  fd_ = ConnectionNumber(info.info.x11.display);
}

bool DisplayConnection::holdsEvents() const {
  if (!display_) return false;
  Display* display = static_cast<Display*>(display_);
  // The queue's length needs no read, so the connection is read only when that queue is empty.
  return XQLength(display) > 0 || XEventsQueued(display, QueuedAfterReading) > 0;
}

std::optional<std::pair<int, int>> DisplayConnection::windowSize() const {
  XWindowAttributes attributes{};
  if (!display_ || !XGetWindowAttributes(static_cast<Display*>(display_), window_, &attributes)) {
    return std::nullopt;
  }
  return std::pair{attributes.width, attributes.height};
}

#else

DisplayConnection::DisplayConnection(SDL_Window*) {}
bool DisplayConnection::holdsEvents() const {
  return false;
}
std::optional<std::pair<int, int>> DisplayConnection::windowSize() const {
  return std::nullopt;
}

#endif

bool DisplayConnection::readable(int milliseconds, int alsoWatched) const {
  if (fd_ < 0) return false;
  // A wake by `alsoWatched` alone returns false, just as a timeout does.
  pollfd watched[2] = {{fd_, POLLIN, 0}, {alsoWatched, POLLIN, 0}};
  // Interrupted, it says nothing came: the host looks again all the same.
  return ::poll(watched, alsoWatched >= 0 ? 2 : 1, milliseconds) > 0 &&
         (watched[0].revents & POLLIN) != 0;
}

}  // namespace korvald
