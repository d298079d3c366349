// The picture at 4:3 in windows of any shape, and a redraw of part of it.
#include "platform/window/scaler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "machine/screen.h"
#include "machine/vga_font.h"
#include "machine/vga_raster.h"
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

// A frame of play: the ship a step on, the points and the lives in the status line, and a
// blinking cell's phase. Drawing the runs of cells the picture redrew makes the window what
// drawing it all makes, and touches no more window pixels than those cells' boxes show in.
TEST(Scaler, AFrameOfPlayDrawsOnlyTheBoxesOfTheCellsThatChanged) {
  Screen screen;
  screen.setColor(9, 0);
  screen.locate(20, 30);
  screen.print("\xDC\xDB\xDC", false);
  screen.setColor(15, 1);
  screen.locate(25, 1);
  screen.print(" Points 120           Level 2                               Lives 3  ", false);
  screen.setColor(14 + 16, 1);
  screen.locate(24, 40);
  screen.print("!", false);
  const Screen before = screen;
  screen.setColor(9, 0);
  screen.locate(20, 30);
  screen.print(" \xDC\xDB\xDC", false);
  screen.setColor(15, 1);
  screen.locate(25, 9);
  screen.print("130", false);
  screen.locate(25, 68);
  screen.print("2", false);
  int changed = 0;
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      if (!(screen.cell(row, column) == before.cell(row, column))) ++changed;
    }
  }

  struct Size {
    int width, height;
  };
  for (const Size size : {Size{960, 720}, Size{1000, 600}, Size{1366, 768}, Size{700, 500}}) {
    VgaPicture picture(kVgaRomFont);
    picture.update(before, true);
    Scaler scaler;
    scaler.resize(size.width, size.height);
    RgbImage window = drawn(scaler, picture.pixels());
    const double across = static_cast<double>(scaler.area().width) / 720;
    const double down = static_cast<double>(scaler.area().height) / 400;
    // The frame's change, then the blink's turn: each draws its runs only.
    for (const bool blinkTurn : {false, true}) {
      if (blinkTurn) {
        ASSERT_TRUE(picture.turnBlink(false));
      } else {
        ASSERT_TRUE(picture.update(screen, true));
      }
      int cells = 0;
      long touched = 0;
      long most = 0;
      for (const VgaPicture::Run& run : picture.redrawn()) {
        cells += run.last - run.first + 1;
        const PixelRect box = scaler.draw(picture.pixels(), {run.x(), run.y(), run.width(), 16},
                                          window.pixels.data(), window.width);
        touched += static_cast<long>(box.width) * box.height;
        most += static_cast<long>(std::ceil(run.width() * across)) *
                static_cast<long>(std::ceil(16 * down));
      }
      EXPECT_EQ(cells, blinkTurn ? 1 : changed) << size.width << "x" << size.height;
      EXPECT_LE(touched, most) << size.width << "x" << size.height;
      EXPECT_EQ(window.pixels, drawn(scaler, picture.pixels()).pixels)
          << size.width << "x" << size.height << (blinkTurn ? ", blink" : "");
    }
    EXPECT_EQ(picture.pixels(), rasterize(screen, false, kVgaRomFont)) << "pixel-exact";
  }
}

}  // namespace
}  // namespace korvald
