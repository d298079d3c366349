#pragma once
// The VGA picture on a window of any size: the largest 4:3 area that fits, centred, with
// black bars around it, each window pixel taking the picture pixel under its centre
// (nearest neighbour). The picture's pixels are not square (720x400 shown at 4:3), so the
// scale is never whole; sampling at the centres keeps every pixel sharp and spreads the
// uneven widths evenly.
#include <cstdint>
#include <vector>

namespace korvald {

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

class Scaler {
 public:
  // The window's size in pixels; the picture's is fixed at 720x400.
  void resize(int windowWidth, int windowHeight);
  int windowWidth() const { return windowWidth_; }
  int windowHeight() const { return windowHeight_; }
  // Where the picture shows in the window.
  PixelRect area() const { return area_; }

  // Draws the window pixels that show `source` (a rectangle of the picture) into `window`
  // (`pitch` values a row, each 0xRRGGBB with 0xFF above it) and returns them as a rectangle
  // of the window; empty when none of them shows.
  PixelRect draw(const std::vector<std::uint32_t>& picture, PixelRect source, std::uint32_t* window,
                 int pitch) const;
  // Fills the whole window: the picture and black bars.
  void drawAll(const std::vector<std::uint32_t>& picture, std::uint32_t* window, int pitch) const;

 private:
  int windowWidth_ = 0;
  int windowHeight_ = 0;
  PixelRect area_;
  std::vector<int> sourceColumn_;  // for each column of the area, the picture's column
  std::vector<int> sourceRow_;     // for each row of the area, the picture's row
};

}  // namespace korvald
