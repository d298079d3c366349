#pragma once
// The window's connection to its display, where SDL's video driver has one to wait on (X11):
// its descriptor, what Xlib holds of it already, and the window's size as the display has
// it. On other drivers (Wayland, offscreen) there is none and the host waits in SDL.
#include <SDL.h>

#include <optional>
#include <utility>

namespace korvald {

class DisplayConnection {
 public:
  explicit DisplayConnection(SDL_Window* window);

  // Whether there is a connection to wait on.
  bool open() const { return fd_ >= 0; }
  // Whether events have come that SDL has not taken yet although the connection shows
  // nothing: those that came in with the replies of SDL's calls to the display since it last
  // took events, which wait in Xlib's buffers. Costs a read of the connection at most.
  bool holdsEvents() const;
  // Waits up to `milliseconds` (-1: without end) for something to read on the connection,
  // or on `alsoWatched` (a descriptor of the host's own; -1 for none).
  bool readable(int milliseconds, int alsoWatched = -1) const;
  // The window's size on the display. With no window manager a full-screen request changes
  // SDL's idea of the size, not the window.
  std::optional<std::pair<int, int>> windowSize() const;

 private:
  void* display_ = nullptr;  // Xlib's Display, kept out of this header with its macros
  unsigned long window_ = 0;
  int fd_ = -1;
};

}  // namespace korvald
