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
  // The most needed words first, each part on lines of its own: however little of the
  // notice fits, it says the size needed and the way out before it explains.
  std::vector<std::string> lines;
  wrapInto(lines,
           "Need " + std::to_string(Screen::kColumns) + "x" + std::to_string(Screen::kRows) + ".",
           columns);
  wrapInto(lines, "Ctrl+C quits.", columns);
  wrapInto(lines,
           "This window is " + std::to_string(columns) + "x" + std::to_string(rows) +
               ". Enlarge it to play Korvald.",
           columns);
  if (lines.size() > static_cast<std::size_t>(rows > 0 ? rows : 1)) {
    lines.resize(static_cast<std::size_t>(rows > 0 ? rows : 1));
  }
  return lines;
}

}  // namespace korvald
