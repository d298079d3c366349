#pragma once
// The game's icon as the window shows it: the 64x64 one the build draws from data/korvald.svg,
// as 0xAARRGGBB pixels row by row. A build made without the tools for it has none (0x0).
#include <cstdint>
#include <span>

namespace korvald {

struct WindowIcon {
  int width = 0;
  int height = 0;
  std::span<const std::uint32_t> pixels;
};

extern const WindowIcon kWindowIcon;

}  // namespace korvald
