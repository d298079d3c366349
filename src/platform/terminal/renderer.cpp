#include "platform/terminal/renderer.h"

#include <cstring>
#include <type_traits>

#include "machine/cp437.h"
#include "machine/vga_palette.h"

namespace korvald {
namespace {

constexpr std::string_view kBeginSynchronized = "\x1b[?2026h";
constexpr std::string_view kEndSynchronized = "\x1b[?2026l";
// Back to the default colours, cursor home, and the whole terminal blank.
constexpr std::string_view kClear = "\x1b[0m\x1b[H\x1b[2J";
constexpr std::string_view kLineDrawingSet = "\x1b(0";
constexpr std::string_view kAsciiSet = "\x1b(B";
// Automatic wrapping off and on again.
constexpr std::string_view kNoWrap = "\x1b[?7l";
constexpr std::string_view kWrap = "\x1b[?7h";

// The ANSI colour of each VGA colour 0..7: VGA counts blue, green, red as bits 0, 1, 2,
// ANSI the other way round.
constexpr int kAnsiOfVga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Codes that show no glyph: their foreground and blinking make no difference.
bool isBlank(std::uint8_t code) {
  return code == ' ' || code == 0 || code == 255;
}

constexpr std::uint8_t kFullBlock = 0xDB;

// A cell as it is sent: two cells that look alike compare equal. A full block that does not
// blink goes as a blank in its foreground colour, whatever the character set: some
// terminals (xterm with a TrueType font) leave a seam at the foot of U+2588, every terminal
// fills a blank's background whole, and a 7-bit terminal would otherwise show the title's
// background and the playfield's solid parts as fields of its stand-in, '#'.
Cell visible(const Cell& cell) {
  if (isBlank(cell.code)) return Cell{' ', 0, cell.background, false};
  if (cell.code == kFullBlock && !cell.blink) return Cell{' ', 0, cell.foreground, false};
  return cell;
}

void appendNumber(std::string& out, int value) {
  char digits[12];
  int length = 0;
  do {
    digits[length++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (length > 0) out += digits[--length];
}

std::size_t index(int row, int column) {
  return static_cast<std::size_t>((row - 1) * Screen::kColumns + (column - 1));
}

std::size_t digits(int value) {
  return value < 10 ? 1 : value < 100 ? 2 : value < 1000 ? 3 : value < 10000 ? 4 : 5;
}

// The length of "ESC [ n <final>" with n left out when it is 1.
std::size_t relativeMoveBytes(int count) {
  return count == 1 ? 3 : 3 + digits(count);
}

}  // namespace

// Rows of cells are compared and copied as bytes.
static_assert(std::is_trivially_copyable_v<Cell> && sizeof(Cell) == 4);

void Renderer::setOffset(int rows, int columns) {
  if (rows == rowOffset_ && columns == columnOffset_) return;
  rowOffset_ = rows;
  columnOffset_ = columns;
  valid_ = false;  // the picture moves: everything is drawn afresh in its new place
}

const Cell& Renderer::lastFrameCell(int row, int column) const {
  return lastFrame_[index(row, column)];
}

void Renderer::appendFrame(const Screen& screen, std::string& out) {
  if (valid_ && screen.revision() == revision_) return;
  revision_ = screen.revision();
  const std::size_t start = out.size();
  out.reserve(start + (valid_ ? 256 : 8192));
  out += kBeginSynchronized;
  const std::size_t empty = out.size();
  const bool full = !valid_;
  if (full) {
    out += kClear;
    // The character set is not known either: ASCII, in a terminal that has a choice.
    if (charset_ == Charset::SevenBit) out += kAsciiSet;
    lineDrawing_ = false;
    // The clear leaves the cursor at the terminal's home, the screen's first cell only
    // when there is no offset.
    row_ = rowOffset_ == 0 && columnOffset_ == 0 ? 1 : 0;
    column_ = 1;
    current_ = Attributes{};
    valid_ = true;
  }
  for (int row = 1; row <= Screen::kRows; ++row) {
    // Most frames change a row or two (a sprite step, the status line written afresh):
    // a row as it was last time needs no look at its cells.
    const Cell* cells = &screen.cell(row, 1);
    Cell* last = &lastFrame_[index(row, 1)];
    constexpr std::size_t kRowBytes = sizeof(Cell) * Screen::kColumns;
    if (!full && std::memcmp(cells, last, kRowBytes) == 0) continue;
    std::memcpy(last, cells, kRowBytes);
    for (int column = 1; column <= Screen::kColumns; ++column) {
      const Cell wanted = visible(screen.cell(row, column));
      Cell& shown = shown_[index(row, column)];
      if (!full && wanted == shown) continue;
      moveTo(out, row, column);
      // In a terminal no larger than the screen, this is the terminal's last cell too: one
      // that wraps as soon as it is written would scroll the whole picture up a row.
      const bool lastCell = row == Screen::kRows && column == Screen::kColumns && rowOffset_ == 0 &&
                            columnOffset_ == 0;
      if (lastCell) out += kNoWrap;
      writeCell(out, wanted);
      if (lastCell) out += kWrap;
      shown = wanted;
      if (column < Screen::kColumns) {
        column_ = column + 1;
      } else {
        row_ = 0;  // some terminals wrap at once, some wait for the next glyph
      }
    }
  }
  if (out.size() == empty) {
    out.resize(start);  // revised, yet every cell looks as it did
    return;
  }
  setLineDrawing(out, false);  // between frames, what others write must read as ASCII
  out += kEndSynchronized;
}

void Renderer::moveTo(std::string& out, int row, int column) {
  if (row_ == row && column_ == column) return;

  // Absolute moves and 'G' count in the terminal's rows and columns.
  const int terminalRow = row + rowOffset_;
  const int terminalColumn = column + columnOffset_;
  // Absolute: ESC [ row ; column H, with the parts that are 1 left out.
  std::size_t best = 3 + (terminalRow > 1 || terminalColumn > 1 ? digits(terminalRow) : 0) +
                     (terminalColumn > 1 ? 1 + digits(terminalColumn) : 0);
  enum class Move { Absolute, Forward, Rewrite, ColumnOnly, Down } move = Move::Absolute;

  if (row_ == row) {
    const int gap = column - column_;
    if (gap > 0) {
      if (relativeMoveBytes(gap) < best) {
        best = relativeMoveBytes(gap);
        move = Move::Forward;
      }
      // Writing the skipped cells again is shorter still when they need no colour change.
      std::size_t rewrite = 0;
      bool same = true;
      for (int c = column_; c < column && same; ++c) {
        const Cell& cell = shown_[index(row, c)];
        same = cell.background == current_.background &&
               (isBlank(cell.code) || (cell.foreground == current_.foreground &&
                                       cell.blink == current_.blink && fitsCharset(cell.code)));
        rewrite += glyphBytes(cell.code);
      }
      if (same && rewrite < best) {
        best = rewrite;
        move = Move::Rewrite;
      }
    } else {
      const std::size_t columnOnly = 3 + (terminalColumn > 1 ? digits(terminalColumn) : 0);
      if (columnOnly < best) {
        best = columnOnly;
        move = Move::ColumnOnly;
      }
    }
  } else if (row_ != 0 && column_ == column && row > row_ && relativeMoveBytes(row - row_) < best) {
    move = Move::Down;
  }

  switch (move) {
    case Move::Absolute:
      out += "\x1b[";
      if (terminalRow > 1 || terminalColumn > 1) appendNumber(out, terminalRow);
      if (terminalColumn > 1) {
        out += ';';
        appendNumber(out, terminalColumn);
      }
      out += 'H';
      break;
    case Move::Forward:
    case Move::Down: {
      const int count = move == Move::Forward ? column - column_ : row - row_;
      out += "\x1b[";
      if (count > 1) appendNumber(out, count);
      out += move == Move::Forward ? 'C' : 'B';
      break;
    }
    case Move::Rewrite:
      for (int c = column_; c < column; ++c) writeCell(out, shown_[index(row, c)]);
      break;
    case Move::ColumnOnly:
      out += "\x1b[";
      if (terminalColumn > 1) appendNumber(out, terminalColumn);
      out += 'G';
      break;
  }
  row_ = row;
  column_ = column;
}

void Renderer::writeCell(std::string& out, const Cell& cell) {
  if (isBlank(cell.code)) {
    // A blank shows only its background; keep whatever foreground is set.
    setAttributes(out, Attributes{current_.foreground, cell.background, current_.blink});
    out += ' ';
    return;
  }
  setAttributes(out, Attributes{cell.foreground, cell.background, cell.blink});
  if (charset_ == Charset::Utf8) {
    cp437::appendUtf8(out, cp437::toUnicode(cell.code));
    return;
  }
  const cp437::SevenBitGlyph glyph = cp437::toSevenBit(cell.code);
  setLineDrawing(out, glyph.lineDrawing);
  out += glyph.character;
}

void Renderer::setLineDrawing(std::string& out, bool on) {
  if (on == lineDrawing_) return;
  out += on ? kLineDrawingSet : kAsciiSet;
  lineDrawing_ = on;
}

std::size_t Renderer::glyphBytes(std::uint8_t code) const {
  if (isBlank(code) || charset_ == Charset::SevenBit) return 1;
  const char32_t point = cp437::toUnicode(code);
  return point < 0x80 ? 1 : point < 0x800 ? 2 : 3;
}

bool Renderer::fitsCharset(std::uint8_t code) const {
  return charset_ == Charset::Utf8 || cp437::toSevenBit(code).lineDrawing == lineDrawing_;
}

void Renderer::setAttributes(std::string& out, const Attributes& wanted) {
  if (wanted == current_) return;
  out += "\x1b[";
  bool first = true;
  const auto separate = [&] {
    if (!first) out += ';';
    first = false;
  };
  if (wanted.foreground != current_.foreground) {
    separate();
    appendColor(out, wanted.foreground, false);
  }
  if (wanted.background != current_.background) {
    separate();
    appendColor(out, wanted.background, true);
  }
  if (wanted.blink != current_.blink) {
    separate();
    out += wanted.blink ? "5" : "25";
  }
  out += 'm';
  current_ = wanted;
}

void Renderer::appendColor(std::string& out, int color, bool background) const {
  if (mode_ == ColorMode::TrueColor) {
    const std::uint32_t rgb = vgaRgb(color);
    out += background ? "48;2;" : "38;2;";
    appendNumber(out, static_cast<int>(rgb >> 16));
    out += ';';
    appendNumber(out, static_cast<int>((rgb >> 8) & 0xFF));
    out += ';';
    appendNumber(out, static_cast<int>(rgb & 0xFF));
    return;
  }
  // A blank that stands for a full block takes its bright foreground as the background.
  const int dark = background ? 40 : 30;
  const int bright = background ? 100 : 90;
  appendNumber(out, (color < 8 ? dark : bright) + kAnsiOfVga[color & 7]);
}

}  // namespace korvald
