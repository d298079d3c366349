#include "machine/vga_raster.h"

#include "machine/vga_palette.h"

namespace korvald {

void rasterCell(std::span<std::uint32_t> pixels, int row, int column, const Cell& cell,
                bool blinkShown, const VgaFont& font) {
  const std::uint32_t background = vgaRgb(cell.background);
  const std::uint32_t foreground = vgaRgb(cell.foreground);
  const bool hidden = cell.blink && !blinkShown;
  const bool lineGraphics = cell.code >= 0xC0 && cell.code <= 0xDF;
  const std::size_t glyph = std::size_t{cell.code} * vga::kCellHeight;
  std::size_t at = static_cast<std::size_t>((row - 1) * vga::kCellHeight * vga::kWidth +
                                            (column - 1) * vga::kCellWidth);
  for (int y = 0; y < vga::kCellHeight; ++y, at += vga::kWidth) {
    const unsigned bits = hidden ? 0u : font[glyph + static_cast<std::size_t>(y)];
    for (int x = 0; x < 8; ++x) {
      pixels[at + static_cast<std::size_t>(x)] = (bits & (0x80u >> x)) ? foreground : background;
    }
    pixels[at + 8] = lineGraphics && (bits & 1u) ? foreground : background;
  }
}

std::vector<std::uint32_t> rasterize(const Screen& screen, bool blinkShown, const VgaFont& font) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(vga::kWidth * vga::kHeight));
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      rasterCell(pixels, row, column, screen.cell(row, column), blinkShown, font);
    }
  }
  return pixels;
}

bool VgaPicture::update(const Screen& screen, bool blinkShown) {
  const bool blinkChanged = blinkShown != blinkShown_;
  redrawn_ = {};
  if (valid_ && !blinkChanged && screen.revision() == revision_) return false;
  bool changed = false;
  std::size_t index = 0;
  blinking_ = false;
  for (int row = 1; row <= Screen::kRows; ++row) {
    Span& span = redrawn_[static_cast<std::size_t>(row - 1)];
    for (int column = 1; column <= Screen::kColumns; ++column, ++index) {
      const Cell& cell = screen.cell(row, column);
      blinking_ = blinking_ || cell.blink;
      if (valid_ && cell == shown_[index] && !(blinkChanged && cell.blink)) continue;
      rasterCell(pixels_, row, column, cell, blinkShown, font_);
      shown_[index] = cell;
      if (span.first == 0) span.first = column;
      span.last = column;
      changed = true;
    }
  }
  valid_ = true;
  blinkShown_ = blinkShown;
  revision_ = screen.revision();
  return changed;
}

}  // namespace korvald
