/*
 * Keeps a grid of character cells with a cursor, current colours and a scrolling window of rows.
 * print writes at the cursor and leaves row changes to lineBreak, which scrolls on the window's
 * last row. Printing, scrolling and clearing raise revision_, so a changed screen shows by
 * comparing numbers.
 */
#include "machine/screen.h"

#include <algorithm>

#include "machine/text_console.h"

namespace korvald {

void Screen::locate(int row, int column) {
  const bool rowInWindow = (row >= windowTop_ && row <= windowBottom_) || row == kRows;
  if (!rowInWindow || column < 1 || column > kColumns) throw IllegalFunctionCall();
  row_ = row;
  column_ = column;
}

void Screen::setColor(int foreground, int background) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
    throw IllegalFunctionCall();
  }
  foreground_ = foreground;
  background_ = background;
}

void Screen::setColor(int foreground) {
  setColor(foreground, background_);
}

void Screen::setTextWindow(int top, int bottom) {
  if (top < 1 || bottom > kRows || top > bottom) throw IllegalFunctionCall();
  windowTop_ = top;
  windowBottom_ = bottom;
  row_ = top;
  column_ = 1;
}

Cell Screen::blank() const {
  // Foreground 20 is stored as colour 4 with the last flag set; background 12 loses its high bit
  // and becomes 4.
  return Cell{' ', static_cast<std::uint8_t>(foreground_ & 15),
              static_cast<std::uint8_t>(background_ & 7), foreground_ >= 16};
}

int Screen::print(std::string_view text, bool lineBreak) {
  const int length = static_cast<int>(text.size());
  // Text too long for the rest of the row moves down whole: from column 75, six characters fit and
  // seven do not.
  if (column_ != 1 && column_ + length - 1 > kColumns) this->lineBreak();
  Cell written = blank();
  for (const char code : text) {
    // A text that ran past column 80 goes on at the start of the next row.
    if (column_ > kColumns) this->lineBreak();
    written.code = static_cast<std::uint8_t>(code);
    cells_[index(row_, column_)] = written;
    // This may leave column 81; the break waits for more output, so filling a row does not itself
    // scroll.
    ++column_;
  }
  if (length > 0) ++revision_;
  if (lineBreak) this->lineBreak();
  return length;
}

void Screen::lineBreak() {
  column_ = 1;
  if (row_ == windowBottom_) {
    scrollWindow();
  } else if (row_ < windowBottom_) {
    ++row_;
  }
  // Below the window (row 25 with the window at 1..24) the position stays on its row.
}

void Screen::scrollWindow() {
  const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(index(windowTop_, 1));
  const auto last = cells_.begin() + static_cast<std::ptrdiff_t>(index(windowBottom_, 1));
  // The ranges overlap, which a forward copy allows because the target starts first.
  std::copy(first + kColumns, last + kColumns, first);
  std::fill(last, last + kColumns, blank());
  ++revision_;
}

void Screen::clear() {
  // Clearing ignores the text window, and the cursor goes to row 1 even if the window starts
  // lower.
  cells_.fill(blank());
  row_ = 1;
  column_ = 1;
  ++revision_;
}

}  // namespace korvald
