#pragma once
// The VGA text mode's display as a host shows it: the picture of the screen, and the clock
// of its blinking, which counts the refreshes since the display began. The window and the
// page keep theirs in one of these, so both blink on the same beat.
#include <cstdint>
#include <limits>

#include "machine/vga_raster.h"

namespace korvald {

class VgaDisplay {
 public:
  static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

  // A display that begins at `start`, in nanoseconds of the host's steady clock.
  VgaDisplay(const VgaFont& font, std::int64_t start) : picture_(font), start_(start) {}

  // Whether blinking glyphs show at `now`.
  bool blinkShownAt(std::int64_t now) const {
    return vga::blinkShown(vga::refreshesIn(now - start_));
  }
  // The first moment after `now` at which the blink phase has turned.
  std::int64_t nextBlinkTurn(std::int64_t now) const {
    return start_ + vga::nextBlinkTurn(now - start_);
  }
  // When the picture changes next with no new screen: at the next blink turn if anything
  // shown blinks, else never.
  std::int64_t nextChange(std::int64_t now) const {
    return picture_.blinks() ? nextBlinkTurn(now) : kNever;
  }

  // Brings the picture to `screen` as the display shows it at `now`; true when any pixel
  // changed (the picture's redrawn() says where).
  bool show(const Screen& screen, std::int64_t now) {
    return picture_.update(screen, blinkShownAt(now));
  }
  // Turns the blink of the screen last shown to its phase at `now`; true when any pixel
  // changed.
  bool turnBlink(std::int64_t now) { return picture_.turnBlink(blinkShownAt(now)); }

  const VgaPicture& picture() const { return picture_; }

 private:
  VgaPicture picture_;
  std::int64_t start_;
};

}  // namespace korvald
