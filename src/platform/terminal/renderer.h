#pragma once
// Brings a VT/ANSI terminal from what it shows to what the Screen holds: only the cells
// that differ, with the fewest cursor moves and colour changes, as the bytes of one frame.
// It knows nothing of file descriptors, so it runs in tests without a terminal.
#include <array>
#include <cstdint>
#include <string>

#include "machine/screen.h"

namespace korvald {

enum class ColorMode {
  Ansi16,     // the terminal's own sixteen colours
  TrueColor,  // the exact VGA palette as 24-bit colours
};

enum class Charset {
  Utf8,      // every glyph as its Unicode character
  SevenBit,  // 7-bit bytes only: DEC line drawing and ASCII stand-ins
};

class Renderer {
 public:
  explicit Renderer(ColorMode mode = ColorMode::Ansi16, Charset charset = Charset::Utf8)
      : mode_(mode), charset_(charset) {}

  // The bytes of one frame that make the terminal show `screen` with its top left corner
  // at the offset, wrapped in synchronized output; "" when it shows that already. The
  // first frame, and the first after invalidate() or a new offset, clears the terminal and
  // draws every cell.
  std::string frame(const Screen& screen) {
    std::string out;
    appendFrame(screen, out);
    return out;
  }
  // The same bytes appended to `out`, whose room is reused from frame to frame.
  void appendFrame(const Screen& screen, std::string& out);
  // The terminal's contents are unknown (it was resized, or another program drew on it).
  void invalidate() { valid_ = false; }
  // Where the screen's top left corner goes: `rows` below the terminal's first row and
  // `columns` right of its first column.
  void setOffset(int rows, int columns);
  // A cell of the screen as the last frame found it (a blank before the first).
  const Cell& lastFrameCell(int row, int column) const;

 private:
  struct Attributes {
    int foreground = -1;  // -1: the terminal's default or not known
    int background = -1;
    bool blink = false;
    friend bool operator==(const Attributes&, const Attributes&) = default;
  };

  void moveTo(std::string& out, int row, int column);
  void setAttributes(std::string& out, const Attributes& wanted);
  void appendColor(std::string& out, int color, bool background) const;
  void writeCell(std::string& out, const Cell& cell);
  void setLineDrawing(std::string& out, bool on);
  // The bytes a glyph takes, and whether it can be written in the character set now chosen.
  std::size_t glyphBytes(std::uint8_t code) const;
  bool fitsCharset(std::uint8_t code) const;

  ColorMode mode_;
  Charset charset_;
  bool valid_ = false;
  int rowOffset_ = 0;
  int columnOffset_ = 0;
  std::uint64_t revision_ = 0;
  std::array<Cell, Screen::kRows * Screen::kColumns> shown_{};
  // The screen's cells as the last frame found them, to pass over the rows that are alike.
  std::array<Cell, Screen::kRows * Screen::kColumns> lastFrame_{};
  // The terminal's cursor, in the screen's rows and columns, and colours as the bytes
  // written so far leave them; a row of 0 means the position is not known (after the last
  // column, where terminals differ, or at the terminal's home outside the screen).
  int row_ = 0;
  int column_ = 0;
  Attributes current_;
  bool lineDrawing_ = false;  // the DEC line-drawing set is chosen (7-bit only)
};

}  // namespace korvald
