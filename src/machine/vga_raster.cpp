/*
 * Turns text cells into pixels, either a whole screen at once or by repainting a kept picture
 * where it differs. Both ways draw through rasterCell. VgaPicture compares incoming cells with its
 * stored copies, repaints those that differ or whose blink has turned, and records them as runs.
 * turnBlink redraws from the stored copies, so it does nothing until update has run once.
 */
#include "machine/vga_raster.h"

#include <cstring>

#include "machine/vga_palette.h"

namespace korvald {

void rasterCell(std::span<std::uint32_t> pixels, int row, int column, const Cell& cell,
                bool blinkShown, const VgaFont& font) {
  const std::uint32_t background = vgaRgb(cell.background);
  const std::uint32_t foreground = vgaRgb(cell.foreground);
  const bool hidden = cell.blink && !blinkShown;
  const bool lineGraphics = cell.code >= 0xC0 && cell.code <= 0xDF;
  const std::size_t glyph = std::size_t{cell.code} * vga::kCellHeight;
  // Index of the cell's top left pixel: row 2, column 3 gives 1 * 16 * 720 + 2 * 9 = 11538.
  std::size_t at = static_cast<std::size_t>((row - 1) * vga::kCellHeight * vga::kWidth +
                                            (column - 1) * vga::kCellWidth);
  for (int y = 0; y < vga::kCellHeight; ++y, at += vga::kWidth) {
    const unsigned bits = hidden ? 0u : font[glyph + static_cast<std::size_t>(y)];
    for (int x = 0; x < 8; ++x) {
      pixels[at + static_cast<std::size_t>(x)] = (bits & (0x80u >> x)) ? foreground : background;
    }
    // Bit 0 is the glyph's eighth pixel, which line-drawing codes repeat here; in the hidden phase
    // bits is 0, so this pixel is background too.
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
  static_assert(sizeof(Cell) == 4, "a row of cells compares as bytes");
  const bool blinkChanged = blinkShown != blinkShown_;
  // Cleared before the early return, so that an update with nothing to draw leaves no old runs
  // behind.
  redrawn_.clear();
  if (valid_ && !blinkChanged && screen.revision() == revision_) return false;
  bool changed = false;
  for (int row = 1; row <= Screen::kRows; ++row) {
    const std::size_t r = static_cast<std::size_t>(row - 1);
    const Cell* cells = &screen.cell(row, 1);
    Cell* shown = &shown_[r * Screen::kColumns];
    // A frame of play changes a few rows; the others pass in one compare.
    if (valid_ && !(blinkChanged && rowBlinks_[r]) &&
        std::memcmp(cells, shown, Screen::kColumns * sizeof(Cell)) == 0) {
      continue;
    }
    bool blinks = false;
    for (int column = 1; column <= Screen::kColumns; ++column) {
      const Cell& cell = cells[column - 1];
      // Gathered before the skip below, because rowBlinks_ must also count blinking cells that did
      // not change.
      blinks = blinks || cell.blink;
      if (valid_ && cell == shown[column - 1] && !(blinkChanged && cell.blink)) continue;
      rasterCell(pixels_, row, column, cell, blinkShown, font_);
      shown[column - 1] = cell;
      noteRedrawn(row, column);
      changed = true;
    }
    rowBlinks_[r] = blinks;
  }
  valid_ = true;
  blinkShown_ = blinkShown;
  revision_ = screen.revision();
  return changed;
}

bool VgaPicture::turnBlink(bool blinkShown) {
  redrawn_.clear();
  if (!valid_ || blinkShown == blinkShown_) return false;
  // revision_ stays as it is: the cells are the same, so an update with that revision and phase
  // can still return early.
  blinkShown_ = blinkShown;
  bool changed = false;
  for (int row = 1; row <= Screen::kRows; ++row) {
    const std::size_t r = static_cast<std::size_t>(row - 1);
    if (!rowBlinks_[r]) continue;
    for (int column = 1; column <= Screen::kColumns; ++column) {
      const Cell& cell = shown_[r * Screen::kColumns + static_cast<std::size_t>(column - 1)];
      if (!cell.blink) continue;
      rasterCell(pixels_, row, column, cell, blinkShown, font_);
      noteRedrawn(row, column);
      changed = true;
    }
  }
  return changed;
}

// Looking at the last run is enough because both callers go left to right within a row: columns 3,
// 4 and 6 give the runs 3 to 4 and 6 to 6.
void VgaPicture::noteRedrawn(int row, int column) {
  if (!redrawn_.empty() && redrawn_.back().row == row && redrawn_.back().last == column - 1) {
    redrawn_.back().last = column;
  } else {
    redrawn_.push_back({row, column, column});
  }
}

bool VgaPicture::blinks() const {
  for (const bool row : rowBlinks_) {
    if (row) return true;
  }
  return false;
}

}  // namespace korvald
