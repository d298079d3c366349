#pragma once
// What the window must show for a VGA picture: the largest 4:3 area of the window, centred,
// black around it, and in it every pixel of the picture. The picture's pixels are wider and
// taller than the window's, so each one covers a box of window pixels; the pixel at the
// centre of that box shows its colour whatever the rounding at the box's edges.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "png_image.h"
#include "shell.h"

namespace korvald::test_support {

struct Area {
  int x, y, width, height;
};

// The 4:3 area of a window of `width` x `height`.
inline Area pictureArea(int width, int height) {
  if (width * 3 <= height * 4) return {0, (height - width * 3 / 4) / 2, width, width * 3 / 4};
  return {(width - height * 4 / 3) / 2, 0, height * 4 / 3, height};
}

// Whether `window` shows the 720x400 `picture` as above; if not, the first pixels that differ.
inline testing::AssertionResult showsPicture(const RgbImage& window,
                                             const std::vector<std::uint32_t>& picture) {
  constexpr int kWidth = 720, kHeight = 400;
  const Area area = pictureArea(window.width, window.height);
  std::ostringstream faults;
  int count = 0;
  auto at = [&](int x, int y) {
    return window.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(window.width) +
                         static_cast<std::size_t>(x)] &
           0xFFFFFFu;
  };
  auto fault = [&](int x, int y, std::uint32_t shown, std::uint32_t wanted) {
    if (++count <= 5) {
      faults << " (" << x << "," << y << ") shows " << std::hex << shown << " for " << wanted
             << std::dec << ";";
    }
  };
  for (int y = 0; y < window.height; ++y) {
    for (int x = 0; x < window.width; ++x) {
      const bool inside =
          x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
      if (!inside && at(x, y) != 0) fault(x, y, at(x, y), 0);
    }
  }
  for (int y = 0; y < kHeight; ++y) {
    const int windowY = area.y + (2 * y + 1) * area.height / (2 * kHeight);
    for (int x = 0; x < kWidth; ++x) {
      const int windowX = area.x + (2 * x + 1) * area.width / (2 * kWidth);
      const std::uint32_t wanted = picture[static_cast<std::size_t>(y * kWidth + x)];
      if (at(windowX, windowY) != wanted) fault(windowX, windowY, at(windowX, windowY), wanted);
    }
  }
  if (count == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << count << " pixels differ:" << faults.str();
}

// The VGA picture of the program after `keys` on the memory console, from the raster tool.
inline RgbImage rasterAfter(const std::string& keys, bool blinkShown, const std::string& path) {
  if (!launch(quoted(KORVALD_RASTER) + (blinkShown ? "" : " --blink-hidden") + " " + quoted(keys) +
              " " + quoted(path))) {
    return {};
  }
  return readPng(path);
}

}  // namespace korvald::test_support
