#pragma once
// The VGA's 8x16 ROM font, read from a PSF font file when the program is built (the
// build's KORVALD_VGA_FONT); linked only into what shows pixels.
#include "machine/vga_raster.h"

namespace korvald {

extern const VgaFont kVgaRomFont;

}  // namespace korvald
