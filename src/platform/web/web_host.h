#pragma once
// The browser page as a host of the machine: the VGA picture in a canvas at the text
// mode's 70 Hz, keys that the page's script has queued, the speaker as a WebAudio square
// wave, and a game that waits while its tab is hidden. A recording handed to the page
// sets the program aside, so that it can be played.
#include <cstdint>
#include <string>
#include <vector>

#include "machine/host.h"
#include "machine/vga_display.h"
#include "machine/vga_raster.h"

namespace korvald {

// Work of the program's own that waits for the page (the kept games, read while the first
// game starts), done by the host between frames.
class PendingWork {
 public:
  // Does the work if the page is ready for it, without waiting: true once it is done.
  virtual bool doneNow() = 0;

 protected:
  ~PendingWork() = default;
};

class WebHost final : public Host {
 public:
  WebHost();

  // Asked at every wake of wait(), before anything else, until it is done.
  PendingWork* pendingWork = nullptr;

  int framesPerSecond() const override { return vga::kRefreshesPerSecond; }
  bool present(const Screen& screen) override;
  // Sleeps the time asked in the browser's event loop, back early when a key comes; turns
  // the blink phase meanwhile. A game that never waits still gives the browser a turn
  // every 50 ms. While the tab is hidden it holds the game, then reports Resumed.
  void wait(std::int64_t nanoseconds, std::vector<HostEvent>& events) override;
  void soundTone(int frequency, int duration) override;
  std::int64_t monotonicNanoseconds() override;
  double localSecondsSinceMidnight() override;
  void showStatus(const std::string& text) override;
  void showPosition(std::int64_t at, std::int64_t length) override;

 private:
  // Moves the keys the page has queued into `events`, leaving out those code page 437
  // lacks; true when any reached it.
  bool takeKeys(std::vector<HostEvent>& events);
  // Gives the browser its turn for `nanoseconds`, rounded up to whole milliseconds.
  void sleep(std::int64_t nanoseconds);
  // Copies the cells of the picture that were redrawn to the canvas.
  void drawRedrawn();

  VgaDisplay display_;
  // The canvas's pixels as it holds them: bytes red, green, blue, alpha (little-endian).
  std::vector<std::uint32_t> rgba_;
  std::vector<std::int32_t> boxes_;  // x, y, width, height of each run of cells redrawn
  std::int64_t lastSleep_ = 0;       // when the browser last had its turn
};

}  // namespace korvald
