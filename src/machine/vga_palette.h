#pragma once
// The sixteen colours of the VGA's text mode, as every picture of the screen shows them.
#include <array>
#include <cstdint>

namespace korvald {

// 0xRRGGBB for each colour code 0..15. Code 6 is brown, not dark yellow: the VGA halves
// its green.
inline constexpr std::array<std::uint32_t, 16> kVgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The colour a colour code shows as; only its low four bits count.
constexpr std::uint32_t vgaRgb(int color) {
  return kVgaPalette[static_cast<std::size_t>(color & 15)];
}

}  // namespace korvald
