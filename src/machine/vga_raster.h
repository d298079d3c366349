#pragma once
// The VGA text mode's picture of the screen: 80x25 cells of 9x16 pixels, 720x400 in all,
// drawn from an 8x16 font in the sixteen VGA colours. Every host that shows pixels, and the
// README's pictures, draw the screen with this one function.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "machine/screen.h"

namespace korvald {

// 256 glyphs of 16 rows in code page 437 order; bit 7 of a row is its leftmost pixel.
using VgaFont = std::array<std::uint8_t, 256 * 16>;

namespace vga {
inline constexpr int kCellWidth = 9;
inline constexpr int kCellHeight = 16;
inline constexpr int kWidth = Screen::kColumns * kCellWidth;  // 720
inline constexpr int kHeight = Screen::kRows * kCellHeight;   // 400
// The text mode refreshes 70 times a second, and blinking glyphs change between shown
// and hidden every 16 refreshes: about 0.229 s each.
inline constexpr int kRefreshesPerSecond = 70;
inline constexpr int kRefreshesPerBlinkPhase = 16;

inline constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

// Whether blinking glyphs show after `refreshes` refreshes.
constexpr bool blinkShown(std::int64_t refreshes) {
  return (refreshes / kRefreshesPerBlinkPhase) % 2 == 0;
}
// The refreshes in the first `elapsed` nanoseconds of the display.
constexpr std::int64_t refreshesIn(std::int64_t elapsed) {
  return elapsed * kRefreshesPerSecond / kNanosecondsPerSecond;
}
// The first moment after `elapsed` (nanoseconds from the display's start) at which the
// blink phase has turned: a host that shows blinking glyphs wakes then.
constexpr std::int64_t nextBlinkTurn(std::int64_t elapsed) {
  const std::int64_t turn =
      (refreshesIn(elapsed) / kRefreshesPerBlinkPhase + 1) * kRefreshesPerBlinkPhase;
  // Rounded up, so that the refresh count has reached the turn by then.
  return (turn * kNanosecondsPerSecond + kRefreshesPerSecond - 1) / kRefreshesPerSecond;
}
}  // namespace vga

// Draws one cell at (row, column), 1-based, into `pixels` (kWidth x kHeight values of
// 0xRRGGBB, row by row). Columns 1 to 8 of a cell come from the font; the ninth is
// background, except for the line-drawing codes 0xC0..0xDF, whose eighth column goes on
// into it so that their lines join. A blinking glyph in its hidden phase shows only its
// background.
void rasterCell(std::span<std::uint32_t> pixels, int row, int column, const Cell& cell,
                bool blinkShown, const VgaFont& font);

// The whole picture of `screen`.
std::vector<std::uint32_t> rasterize(const Screen& screen, bool blinkShown, const VgaFont& font);

// A picture kept in step with a screen, redrawing only the cells that changed.
class VgaPicture {
 public:
  // A run of cells of one row that the last update redrew: columns first to last, 1-based.
  struct Run {
    int row = 0;
    int first = 0;
    int last = 0;
    // The run's box in the picture's pixels.
    int x() const { return (first - 1) * vga::kCellWidth; }
    int y() const { return (row - 1) * vga::kCellHeight; }
    int width() const { return (last - first + 1) * vga::kCellWidth; }
    friend bool operator==(const Run&, const Run&) = default;
  };
  // The most runs an update can make: every other cell of every row.
  static constexpr std::size_t kMostRuns = Screen::kRows * (Screen::kColumns + 1) / 2;

  explicit VgaPicture(const VgaFont& font)
      : font_(font), pixels_(static_cast<std::size_t>(vga::kWidth * vga::kHeight)) {
    redrawn_.reserve(kMostRuns);
  }

  // Brings the picture to `screen` in the given blink phase; true when any pixel changed.
  bool update(const Screen& screen, bool blinkShown);
  // Turns the blink phase of the screen last brought in, without needing it again; true
  // when any pixel changed.
  bool turnBlink(bool blinkShown);
  // Whether any cell shown blinks: only then does the phase matter.
  bool blinks() const;
  // The blink phase the picture was last brought to.
  bool blinkShown() const { return blinkShown_; }
  const std::vector<std::uint32_t>& pixels() const { return pixels_; }
  // The cells the last update redrew, row by row and left to right: a host that shows the
  // picture copies on only these boxes.
  const std::vector<Run>& redrawn() const { return redrawn_; }

 private:
  const VgaFont& font_;
  std::vector<std::uint32_t> pixels_;
  std::array<Cell, Screen::kRows * Screen::kColumns> shown_{};
  // Notes the cell (row, column) as redrawn, joining it to the run it ends.
  void noteRedrawn(int row, int column);

  std::vector<Run> redrawn_;
  std::array<bool, Screen::kRows> rowBlinks_{};
  bool valid_ = false;
  bool blinkShown_ = true;
  std::uint64_t revision_ = 0;
};

}  // namespace korvald
