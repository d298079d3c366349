#include "platform/terminal/terminal_host.h"

#include <langinfo.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <string_view>

#include "machine/exit_status.h"
#include "platform/terminal/too_small_notice.h"

namespace korvald {
namespace {

ColorMode colorModeOfEnvironment() {
  const char* colorTerm = std::getenv("COLORTERM");
  const std::string_view value = colorTerm ? colorTerm : "";
  return value == "truecolor" || value == "24bit" ? ColorMode::TrueColor : ColorMode::Ansi16;
}

// Whether the user's locale takes text in UTF-8. The game's own locale is left as it was.
bool localeIsUtf8() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  std::string codeset;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    for (const char* c = ::nl_langinfo(CODESET); c != nullptr && *c != '\0'; ++c) {
      if (*c != '-' && *c != '_') codeset += static_cast<char>(std::tolower(*c));
    }
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return codeset == "utf8";
}

// Whether a row of the last frame held no text: blanks only, of any colour.
bool rowIsBlank(const Renderer& renderer, int row) {
  for (int column = 1; column <= Screen::kColumns; ++column) {
    const std::uint8_t code = renderer.lastFrameCell(row, column).code;
    if (code != ' ' && code != 0 && code != 0xFF) return false;
  }
  return true;
}

}  // namespace

TerminalHost::TerminalHost() : TerminalHost(localeIsUtf8()) {}

TerminalHost::TerminalHost(bool utf8)
    : renderer_(colorModeOfEnvironment(), utf8 ? Charset::Utf8 : Charset::SevenBit),
      decoder_(utf8) {
  measure();
}

TerminalHost::~TerminalHost() {
  if (news_.empty()) return;  // the terminal is given back as it goes
  // The shell goes on below the picture, or on its last row, which the game leaves blank.
  // News there, with the shell below it, would scroll the picture's first row away where
  // that is the terminal's last row: it goes on the row above instead when that is blank
  // too, so that nothing of the last screen is lost.
  const int rows = size_.rows;
  const int pictureEnd = rowOffset_ + Screen::kRows;
  int line = rows == 0 || rows > pictureEnd ? pictureEnd + 1 : pictureEnd;
  if (!tooSmall_ && rows > 0 && line >= rows) {
    const int above = rows - 1 - rowOffset_;  // the screen's row on the terminal's last but one
    if (above >= Screen::kRows - 1 && rowIsBlank(renderer_, above)) line = rows - 1;
  }
  if (!tooSmall_) terminal_.setPictureRows(line - 1);
  terminal_.restore();
  // In the terminal's colours, the rest of its row too.
  terminal_.write(news_ + "\x1b[K\r\n");
}

void TerminalHost::showNews(const std::string& text) {
  news_.clear();
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) news_ += c;
  }
}

bool TerminalHost::present(const Screen& screen) {
  if (tooSmall_) return false;
  std::string& bytes = frameBytes_;
  bytes.clear();
  renderer_.appendFrame(screen, bytes);
  if (bellPending_) {
    bytes += '\a';
    bellPending_ = false;
  }
  if (statusStale_ && !bytes.empty()) {
    // The frame cleared the terminal: the status below the picture comes back with it.
    bytes += status_.redraw(statusRow());
    statusStale_ = false;
  }
  if (bytes.empty()) return false;
  terminal_.write(bytes);
  notePicture();
  return true;
}

StatusLine::Row TerminalHost::statusRow() const {
  const int below = rowOffset_ + Screen::kRows + 1;
  if (tooSmall_ || size_.rows < below) return {};
  const int columnOffset =
      size_.columns > Screen::kColumns ? (size_.columns - Screen::kColumns) / 2 : 0;
  return {below, columnOffset + 1, Screen::kColumns};
}

void TerminalHost::notePicture() {
  terminal_.setPictureRows(rowOffset_ + Screen::kRows + (status_.onRow() ? 1 : 0));
  terminal_.setLeavingBytes(status_.leaving(), status_.reentering());
}

void TerminalHost::showStatus(const std::string& text) {
  statusText_ = text;
  showLine();
}

void TerminalHost::showPosition(std::int64_t at, std::int64_t length) {
  positionText_ = playbackPositionText(at, length);
  showLine();
}

void TerminalHost::showLine() {
  std::string text = positionText_;
  if (!statusText_.empty()) text += (text.empty() ? "" : "  ") + statusText_;
  // While the notice stands in the picture's place, the row is drawn with the picture.
  const std::string bytes = status_.show(text, tooSmall_ ? StatusLine::Row{} : statusRow());
  if (!bytes.empty()) terminal_.write(bytes);
  if (!tooSmall_)
    notePicture();
  else
    terminal_.setLeavingBytes(status_.leaving(), status_.reentering());
}

void TerminalHost::soundTone(int /*frequency*/, int /*duration*/) {
  // A terminal has one sound; it rings with the next frame.
  bellPending_ = true;
}

void TerminalHost::wait(std::int64_t nanoseconds, std::vector<HostEvent>& events) {
  look(nanoseconds, events, true);
  if (tooSmall_ && !holding_) holdWhileTooSmall(events);
}

void TerminalHost::look(std::int64_t nanoseconds, std::vector<HostEvent>& events, bool keysCount) {
  // A lone Esc becomes the key only once it has waited for the rest of a sequence, so a
  // wait for the next event (a paused playback, its last screen) wakes up for that too.
  constexpr std::int64_t kEscapeWait = KeyDecoder::kEscapeWaitNanoseconds;
  if (decoder_.waiting() && (nanoseconds < 0 || nanoseconds > kEscapeWait)) {
    nanoseconds = kEscapeWait;
  }
  const PosixTerminal::Wake wake = terminal_.wait(nanoseconds, input_);
  for (const int number : wake.signals) handleSignal(number, events);
  const std::int64_t now =
      wake.slept >= 0 && lastNow_ >= 0 ? (lastNow_ += wake.slept) : monotonicNanoseconds();
  if (!input_.empty()) {
    decoder_.feed(input_, now, keys_);
    input_.clear();
  }
  decoder_.expire(now, keys_);
  // Taken out first: a suspension in between may read input of its own. Both lists keep
  // their room from wake to wake.
  std::vector<KeyEvent>& keys = takenKeys_;
  keys.clear();
  keys.swap(keys_);
  for (KeyEvent& key : keys) {
    if (key.kind == KeyEvent::Kind::Suspend) {
      if (terminal_.suspend()) suspended(events);
      continue;
    }
    HostEvent event = HostEvent::fromKey(std::move(key));
    if (event.kind == HostEvent::Kind::End) {
      end(event.status, events);
      return;
    }
    // Keys typed at the notice would reach a game no one sees.
    if (keysCount) events.push_back(std::move(event));
  }
  if (wake.hangUp) end(exit_status::ofSignal(SIGHUP), events);
}

void TerminalHost::handleSignal(int number, std::vector<HostEvent>& events) {
  switch (number) {
    case SIGWINCH:
      measure();
      renderer_.invalidate();  // terminals rearrange what they show when resized
      if (holding_) {
        if (tooSmall_) showNotice();
      } else {
        events.push_back(HostEvent::redraw());
      }
      break;
    case SIGTSTP:
      if (terminal_.suspend()) suspended(events);
      break;
    case SIGCONT:
      terminal_.reenter();  // stopped from outside: the shell had the terminal meanwhile
      suspended(events);
      break;
    default:
      end(exit_status::ofSignal(number), events);  // SIGINT, SIGTERM, ...
  }
}

void TerminalHost::end(int status, std::vector<HostEvent>& events) {
  // The last frame and the restore must not wait long for a terminal that has stalled.
  terminal_.ending();
  events.push_back(HostEvent::end(status));
}

void TerminalHost::suspended(std::vector<HostEvent>& events) {
  measure();
  renderer_.invalidate();
  if (holding_) {
    if (tooSmall_) showNotice();
  } else {
    events.push_back(HostEvent::resumed());
  }
}

void TerminalHost::measure() {
  statusStale_ = true;  // what the terminal shows is redrawn whole
  size_ = terminal_.size();
  // A terminal that does not say its size is taken to be large enough.
  tooSmall_ = size_.rows > 0 && (size_.rows < Screen::kRows || size_.columns < Screen::kColumns);
  // A larger terminal shows the screen in its middle, as the window letterboxes it; the odd
  // row or column left over goes below and to the right.
  const bool centred = size_.rows > 0 && !tooSmall_;
  rowOffset_ = centred ? (size_.rows - Screen::kRows) / 2 : 0;
  renderer_.setOffset(rowOffset_, centred ? (size_.columns - Screen::kColumns) / 2 : 0);
}

void TerminalHost::holdWhileTooSmall(std::vector<HostEvent>& events) {
  // Emulated time stands still here: the game is inside this call until the window fits.
  holding_ = true;
  showNotice();
  while (tooSmall_) {
    look(-1, events, false);
    if (!events.empty() && events.back().kind == HostEvent::Kind::End) {
      holding_ = false;
      return;
    }
  }
  holding_ = false;
  renderer_.invalidate();
  statusStale_ = true;
  events.push_back(HostEvent::resumed());
}

void TerminalHost::showNotice() {
  const auto lines = tooSmallNotice(size_.rows, size_.columns);
  std::string out = "\x1b[0m\x1b[H\x1b[2J";
  int row = 0;
  for (const auto& line : lines) {
    out += "\x1b[" + std::to_string(++row) + "H";
    out += line;
  }
  terminal_.write(out);
  terminal_.setPictureRows(row);
}

}  // namespace korvald
