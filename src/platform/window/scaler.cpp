/*
 * Resizing works out which picture column and row each pixel of the 4:3 area samples; drawing then
 * only looks these maps up. Both maps ascend, so a binary search turns a picture rectangle into
 * the span of window pixels showing it. A resize must come before drawing, and the buffer drawn
 * into must hold the size it was given.
 */
#include "platform/window/scaler.h"

#include <algorithm>
#include <cstring>

#include "machine/vga_raster.h"

namespace korvald {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

// For each of `count` pixels, the one of `sourceCount` under its centre.
std::vector<int> centres(int count, int sourceCount) {
  std::vector<int> map(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    // The centre (i + 0.5) * sourceCount / count, doubled to stay in integers: with 720 on 960,
    // pixels 1 and 2 both give 1 (1.125, 1.875) and pixel 3 gives 2.
    const std::int64_t at = (2 * std::int64_t{i} + 1) * sourceCount / (2 * std::int64_t{count});
    map[static_cast<std::size_t>(i)] =
        static_cast<int>(std::min<std::int64_t>(at, sourceCount - 1));
  }
  return map;
}

// The indices of `map` (ascending) whose value lies in [first, first + count).
std::pair<int, int> showing(const std::vector<int>& map, int first, int count) {
  const auto begin = std::lower_bound(map.begin(), map.end(), first);
  const auto end = std::lower_bound(begin, map.end(), first + count);
  return {static_cast<int>(begin - map.begin()), static_cast<int>(end - map.begin())};
}

}  // namespace

void Scaler::resize(int windowWidth, int windowHeight) {
  windowWidth_ = std::max(windowWidth, 0);
  windowHeight_ = std::max(windowHeight, 0);
  // 4:3 from whichever side is the tighter.
  int width = windowWidth_;
  // A 1000x600 window gives 750 here, too high, so the area becomes 800x600 with 100 black columns
  // on either side.
  int height = width * 3 / 4;
  if (height > windowHeight_) {
    height = windowHeight_;
    width = height * 4 / 3;
  }
  area_ = {(windowWidth_ - width) / 2, (windowHeight_ - height) / 2, width, height};
  sourceColumn_ = centres(width, vga::kWidth);
  sourceRow_ = centres(height, vga::kHeight);
}

PixelRect Scaler::draw(const std::vector<std::uint32_t>& picture, PixelRect source,
                       std::uint32_t* window, int pitch) const {
  const auto [left, right] = showing(sourceColumn_, source.x, source.width);
  const auto [top, bottom] = showing(sourceRow_, source.y, source.height);
  // In a window smaller than the picture, a thin source can fall between two centres and show
  // nowhere.
  if (left >= right || top >= bottom) return {};
  const std::size_t width = static_cast<std::size_t>(right - left);
  const std::uint32_t* previous = nullptr;
  for (int y = top; y < bottom; ++y) {
    std::uint32_t* out = window + static_cast<std::ptrdiff_t>(area_.y + y) * pitch + area_.x + left;
    const int sourceRow = sourceRow_[static_cast<std::size_t>(y)];
    // Rows that take the same picture row are copies of the first.
    if (previous && y > top && sourceRow_[static_cast<std::size_t>(y - 1)] == sourceRow) {
      std::memcpy(out, previous, width * sizeof *out);
      continue;
    }
    const std::uint32_t* in = picture.data() + static_cast<std::ptrdiff_t>(sourceRow) * vga::kWidth;
    for (int x = left; x < right; ++x) {
      *out++ = kOpaque | in[sourceColumn_[static_cast<std::size_t>(x)]];
    }
    // The loop moved `out` past the row's end; stepping back gives its start for the copies below.
    previous = out - width;
  }
  return {area_.x + left, area_.y + top, right - left, bottom - top};
}

void Scaler::drawAll(const std::vector<std::uint32_t>& picture, std::uint32_t* window,
                     int pitch) const {
  for (int y = 0; y < windowHeight_; ++y) {
    std::uint32_t* row = window + static_cast<std::ptrdiff_t>(y) * pitch;
    std::fill(row, row + windowWidth_, kOpaque);
  }
  // After the black fill, since this writes only inside the area.
  draw(picture, {0, 0, vga::kWidth, vga::kHeight}, window, pitch);
}

}  // namespace korvald
