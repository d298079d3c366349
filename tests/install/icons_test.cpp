// The PNG icons as an install puts them in the desktop's icon theme (staged by the
// Install.Stage test): each with its corners transparent, and the beam still to be seen at
// every size, the small ones drawn for their size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "png_image.h"

namespace korvald {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000;
constexpr std::uint32_t kBeam = kOpaque | 0x5555FF;  // light blue, the player's ship and beam

RgbImage installedIcon(int size) {
  const std::string name = std::to_string(size) + "x" + std::to_string(size);
  return readPngWithAlpha(std::string(KORVALD_STAGE) + "/usr/share/icons/hicolor/" + name +
                          "/apps/korvald.png");
}

std::uint32_t pixel(const RgbImage& image, int x, int y) {
  return image.pixels[static_cast<std::size_t>(y * image.width + x)];
}

// The longest run of beam-coloured pixels down one column.
int longestBeam(const RgbImage& image) {
  int longest = 0;
  for (int x = 0; x < image.width; ++x) {
    int run = 0;
    for (int y = 0; y < image.height; ++y) {
      run = pixel(image, x, y) == kBeam ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  }
  return longest;
}

const int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

TEST(InstalledIcons, HaveTransparentCornersAndAnOpaqueMiddle) {
  for (const int size : kSizes) {
    SCOPED_TRACE(size);
    const RgbImage icon = installedIcon(size);
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    for (const auto& [x, y] :
         {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
      EXPECT_EQ(pixel(icon, x, y) >> 24, 0u) << "corner " << x << "," << y;
    }
    EXPECT_EQ(pixel(icon, size / 2, size / 2) >> 24, 0xFFu);
  }
}

// The beam rises from the ship: a column of light blue taller than the ship's hull, at
// least a sixth of the icon's height.
TEST(InstalledIcons, ShowTheBeam) {
  for (const int size : kSizes) {
    SCOPED_TRACE(size);
    EXPECT_GE(longestBeam(installedIcon(size)), size / 6);
  }
}

}  // namespace
}  // namespace korvald
