#include "platform/terminal/terminal_console.h"

#include <cstdlib>
#include <string_view>

namespace korvald {
namespace {

ColorMode colorModeOfEnvironment() {
  const char* colorTerm = std::getenv("COLORTERM");
  const std::string_view value = colorTerm ? colorTerm : "";
  return value == "truecolor" || value == "24bit" ? ColorMode::TrueColor : ColorMode::Ansi16;
}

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

TerminalConsole::TerminalConsole(MachineCosts costs)
    : EmulatedConsole(costs), renderer_(colorModeOfEnvironment()) {
  measure();
  pace_.rebase(emulatedNanoseconds(), PosixTerminal::monotonicNow());
}

std::vector<std::string> TerminalConsole::tooSmallNotice(int rows, int columns) {
  std::vector<std::string> lines;
  wrapInto(lines,
           "Korvald needs a terminal of at least " + std::to_string(kColumnsNeeded) + "x" +
               std::to_string(kRowsNeeded) + "; this one is " + std::to_string(columns) + "x" +
               std::to_string(rows) + ".",
           columns);
  wrapInto(lines, "Enlarge the window to play, or press Ctrl+C to quit.", columns);
  if (lines.size() > static_cast<std::size_t>(rows > 0 ? rows : 1)) {
    lines.resize(static_cast<std::size_t>(rows > 0 ? rows : 1));
  }
  return lines;
}

void TerminalConsole::restore() noexcept {
  if (restored_) return;
  restored_ = true;
  try {
    present();  // the program's last screen stays, as the machine would leave it
  } catch (...) {
    // Nothing to be done: the terminal is put back all the same.
  }
  terminal_.restore();
}

double TerminalConsole::localClockSeconds() {
  return PosixTerminal::localSecondsSinceMidnight();
}

void TerminalConsole::toneStarted(int /*frequency*/, int /*duration*/) {
  // A terminal has one sound; it rings with the next frame.
  bellPending_ = true;
}

void TerminalConsole::atFrameDeadline() {
  const bool changed = present();
  const std::uint64_t keysBefore = keysArrived_;
  std::int64_t now = PosixTerminal::monotonicNow();
  std::int64_t ahead = pace_.ahead(emulatedNanoseconds(), now);
  // The sleep takes the keys and signals in; with no time to sleep, only a look for them.
  if (ahead <= 0) takeInput(0);
  for (; ahead > 0; ahead = pace_.ahead(emulatedNanoseconds(), now)) {
    if (pace_.idle() && keysArrived_ != keysBefore) {
      // The game was only waiting for this key: it need not sleep out the idle stretch.
      pace_.rebase(emulatedNanoseconds(), now);
      break;
    }
    takeInput(ahead);
    now = PosixTerminal::monotonicNow();
  }
  decoder_.expire(now, events_);
  handleEvents(true);
  pace_.framePresented(emulatedNanoseconds(), changed, !decoder_.waiting(), screen().revision());
}

bool TerminalConsole::present() {
  if (holding_ || tooSmall_) return false;
  std::string bytes = renderer_.frame(screen());
  if (bellPending_) {
    bytes += '\a';
    bellPending_ = false;
  }
  if (bytes.empty()) return false;
  terminal_.write(bytes);
  terminal_.setPictureRows(Screen::kRows);
  return true;
}

void TerminalConsole::takeInput(std::int64_t nanoseconds) {
  const PosixTerminal::Wake wake = terminal_.wait(nanoseconds, input_);
  for (const int number : wake.signals) handleSignal(number);
  if (!input_.empty()) {
    decoder_.feed(input_, PosixTerminal::monotonicNow(), events_);
    input_.clear();
    handleEvents(!holding_);  // keys typed at the notice would reach a game no one sees
  }
  if (wake.hangUp) throw ProgramExit{128 + SIGHUP};
  if (tooSmall_ && !holding_) holdWhileTooSmall();
}

void TerminalConsole::handleEvents(bool keysCount) {
  // Taken out first: a suspension in between may read input of its own.
  std::vector<KeyEvent> events;
  events.swap(events_);
  for (KeyEvent& event : events) {
    switch (event.kind) {
      case KeyEvent::Kind::Key:
        if (keysCount) {
          typeAhead().push(std::move(event.key));  // lost when the queue is full
          ++keysArrived_;
        }
        break;
      case KeyEvent::Kind::Break:
        throw ProgramExit{130};
      case KeyEvent::Kind::Suspend:
        terminal_.suspend();
        resumed();
        break;
    }
  }
}

void TerminalConsole::handleSignal(int number) {
  switch (number) {
    case SIGWINCH:
      measure();
      renderer_.invalidate();  // terminals rearrange what they show when resized
      if (holding_) {
        if (tooSmall_) showNotice();
      } else {
        present();
      }
      break;
    case SIGTSTP:
      terminal_.suspend();
      resumed();
      break;
    case SIGCONT:
      terminal_.reenter();  // stopped from outside: the shell had the terminal meanwhile
      resumed();
      break;
    default:
      throw ProgramExit{128 + number};  // SIGINT, SIGTERM, SIGHUP, SIGQUIT
  }
}

void TerminalConsole::resumed() {
  measure();
  renderer_.invalidate();
  if (holding_) {
    if (tooSmall_) showNotice();
  } else {
    present();
  }
  pace_.rebase(emulatedNanoseconds(), PosixTerminal::monotonicNow());
}

void TerminalConsole::measure() {
  size_ = terminal_.size();
  // A terminal that does not say its size is taken to be large enough.
  tooSmall_ = size_.rows > 0 && (size_.rows < kRowsNeeded || size_.columns < kColumnsNeeded);
}

void TerminalConsole::holdWhileTooSmall() {
  // Emulated time stands still here: the game is inside this call until the window fits.
  holding_ = true;
  showNotice();
  while (tooSmall_) takeInput(-1);
  holding_ = false;
  renderer_.invalidate();
  present();
  pace_.rebase(emulatedNanoseconds(), PosixTerminal::monotonicNow());
}

void TerminalConsole::showNotice() {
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
