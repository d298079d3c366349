#include "platform/terminal/status_line.h"

namespace korvald {
namespace {

// xterm's title stack (CSI 22;0 t pushes the icon's and the window's titles, CSI 23;0 t pops
// them), and OSC 2 ending in ST for the window's title.
constexpr std::string_view kPushTitle = "\x1b[22;0t";
constexpr std::string_view kPopTitle = "\x1b[23;0t";

std::string titleBytes(const std::string& text) {
  return "\x1b]2;" + text + "\x1b\\";
}

std::string moveTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

std::string StatusLine::rowBytes(Row row) const {
  if (row.row <= 0) return {};
  // The row cleared in the terminal's default colours, then the text, cut to the picture.
  std::string out = "\x1b[0m" + moveTo(row.row, 1) + "\x1b[2K";
  if (!text_.empty()) {
    out += moveTo(row.row, row.column);
    out += text_.substr(0, static_cast<std::size_t>(row.width > 0 ? row.width : 0));
  }
  return out;
}

std::string StatusLine::show(std::string_view text, Row row) {
  std::string clean;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) clean += c;
  }
  std::string out;
  if (clean == text_ && row == row_) return out;
  if (text_.empty() && !clean.empty()) out += kPushTitle;
  if (!clean.empty()) out += titleBytes(clean);
  if (!text_.empty() && clean.empty()) out += kPopTitle;
  const bool wasOnRow = onRow();
  text_ = std::move(clean);
  if (wasOnRow && row_ != row) {
    // The status leaves a row of the old place, which another frame may not clear.
    const std::string shown = std::move(text_);
    text_.clear();
    out += rowBytes(row_);
    text_ = shown;
  }
  row_ = row;
  if (wasOnRow || onRow()) out += rowBytes(row_);
  return out;
}

std::string StatusLine::redraw(Row row) {
  row_ = row;
  return onRow() ? rowBytes(row_) : std::string();
}

std::string StatusLine::leaving() const {
  return text_.empty() ? std::string() : std::string(kPopTitle);
}

std::string StatusLine::reentering() const {
  return text_.empty() ? std::string() : std::string(kPushTitle) + titleBytes(text_);
}

}  // namespace korvald
