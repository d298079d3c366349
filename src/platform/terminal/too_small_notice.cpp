#include "platform/terminal/too_small_notice.h"

#include <string_view>

#include "machine/screen.h"

namespace korvald {
namespace {

// Breaks `text` into lines of at most `width` characters at blanks (a word longer than the
// width is cut).
void wrapInto(std::vector<std::string>& lines, std::string_view text, int width) {
  const auto limit = static_cast<std::size_t>(width > 0 ? width : 1);
  std::string line;
  while (!text.empty()) {
    const std::size_t end = text.find(' ');
    std::string_view word = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    while (word.size() > limit) {
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      lines.emplace_back(word.substr(0, limit));
      word.remove_prefix(limit);
    }
    if (!line.empty() && line.size() + 1 + word.size() > limit) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> tooSmallNotice(int rows, int columns) {
  std::vector<std::string> lines;
  wrapInto(lines,
           "Korvald needs a terminal of at least " + std::to_string(Screen::kColumns) + "x" +
               std::to_string(Screen::kRows) + "; this one is " + std::to_string(columns) + "x" +
               std::to_string(rows) + ".",
           columns);
  wrapInto(lines, "Enlarge the window to play, or press Ctrl+C to quit.", columns);
  if (lines.size() > static_cast<std::size_t>(rows > 0 ? rows : 1)) {
    lines.resize(static_cast<std::size_t>(rows > 0 ? rows : 1));
  }
  return lines;
}

}  // namespace korvald
