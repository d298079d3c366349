// The picture at 4:3 in windows of any shape, and a redraw of part of it.
#include "platform/window/scaler.h"

#include <gtest/gtest.h>

#include <vector>

#include "window_picture.h"

namespace korvald {
namespace {

// A picture in which every pixel differs from its neighbours.
std::vector<std::uint32_t> pattern() {
  std::vector<std::uint32_t> picture(720 * 400);
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint32_t>(i + 1);
  return picture;
}

RgbImage drawn(const Scaler& scaler, const std::vector<std::uint32_t>& picture) {
  RgbImage image{scaler.windowWidth(), scaler.windowHeight(), {}};
  image.pixels.assign(static_cast<std::size_t>(image.width * image.height), 0x123456u);
  scaler.drawAll(picture, image.pixels.data(), image.width);
  return image;
}

TEST(Scaler, ShowsEveryPixelInTheLargest43AreaWithBlackBars) {
  const std::vector<std::uint32_t> picture = pattern();
  struct Size {
    int width, height;
    PixelRect area;
  };
  const Size sizes[] = {
      {960, 720, {0, 0, 960, 720}},     // the opening size: no bars
      {1000, 600, {100, 0, 800, 600}},  // wide: bars left and right
      {800, 700, {0, 50, 800, 600}},    // tall: bars above and below
      {1920, 1080, {240, 0, 1440, 1080}}, {1100, 801, {16, 0, 1068, 801}},
  };
  for (const Size& size : sizes) {
    Scaler scaler;
    scaler.resize(size.width, size.height);
    const PixelRect area = scaler.area();
    EXPECT_EQ(area.x, size.area.x) << size.width << "x" << size.height;
    EXPECT_EQ(area.y, size.area.y) << size.width << "x" << size.height;
    EXPECT_EQ(area.width, size.area.width) << size.width << "x" << size.height;
    EXPECT_EQ(area.height, size.area.height) << size.width << "x" << size.height;
    EXPECT_TRUE(test_support::showsPicture(drawn(scaler, picture), picture))
        << size.width << "x" << size.height;
  }
}

TEST(Scaler, RedrawingARectangleTouchesOnlyTheWindowPixelsThatShowIt) {
  std::vector<std::uint32_t> picture = pattern();
  Scaler scaler;
  scaler.resize(1000, 600);
  RgbImage window = drawn(scaler, picture);
  // One cell changes: row 5, column 30.
  const PixelRect cell{29 * 9, 4 * 16, 9, 16};
  for (int y = cell.y; y < cell.y + cell.height; ++y) {
    for (int x = cell.x; x < cell.x + cell.width; ++x)
      picture[static_cast<std::size_t>(y * 720 + x)] = 0;
  }
  const RgbImage before = window;
  const PixelRect changed = scaler.draw(picture, cell, window.pixels.data(), window.width);
  EXPECT_EQ(window.pixels, drawn(scaler, picture).pixels) << "the same as drawing it all";
  // 9x16 picture pixels are 10x24 window pixels at 800x600.
  EXPECT_EQ(changed.width, 10);
  EXPECT_EQ(changed.height, 24);
  for (int y = 0; y < window.height; ++y) {
    for (int x = 0; x < window.width; ++x) {
      const bool inside = x >= changed.x && x < changed.x + changed.width && y >= changed.y &&
                          y < changed.y + changed.height;
      const std::size_t at = static_cast<std::size_t>(y * window.width + x);
      if (inside) {
        ASSERT_NE(window.pixels[at], before.pixels[at]) << x << "," << y;
      } else {
        ASSERT_EQ(window.pixels[at], before.pixels[at]) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(scaler.draw(picture, {0, 0, 0, 16}, window.pixels.data(), window.width).width, 0);
}

}  // namespace
}  // namespace korvald
