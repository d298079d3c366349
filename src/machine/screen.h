#pragma once
// The 80x25 text screen that every console shares: cells, output position, colours, the
// scrolling text window, and the rules for line breaks, scrolling and range checks.
#include <array>
#include <cstdint>
#include <string_view>

namespace korvald {

struct Cell {
  std::uint8_t code = ' ';      // CP437
  std::uint8_t foreground = 7;  // 0..15
  std::uint8_t background = 0;  // 0..7
  bool blink = false;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  // Each throws IllegalFunctionCall on an argument out of range and then changes nothing.
  void locate(int row, int column);
  void setColor(int foreground, int background);
  void setColor(int foreground);
  void setTextWindow(int top, int bottom);

  // Writes `text` at the position, wrapping past column 80, then a line break if asked.
  // Returns the number of cells written.
  int print(std::string_view text, bool lineBreak);
  void clear();

  const Cell& cell(int row, int column) const { return cells_[index(row, column)]; }
  int row() const { return row_; }
  int column() const { return column_; }
  int windowTop() const { return windowTop_; }
  int windowBottom() const { return windowBottom_; }
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  // Grows on every change to a cell, so a renderer can tell when there is nothing to do.
  std::uint64_t revision() const { return revision_; }

 private:
  static std::size_t index(int row, int column) {
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
  }
  void lineBreak();
  void scrollWindow();
  Cell blank() const;

  std::array<Cell, kRows * kColumns> cells_{};
  int row_ = 1;
  int column_ = 1;
  int windowTop_ = 1;
  int windowBottom_ = 24;
  int foreground_ = 7;  // 0..31
  int background_ = 0;  // 0..15
  std::uint64_t revision_ = 0;
};

}  // namespace korvald
