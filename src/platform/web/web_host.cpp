#include "platform/web/web_host.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "machine/cp437.h"
#include "machine/emulated_console.h"
#include "machine/pc_keys.h"
#include "machine/real_clock.h"
#include "machine/vga_font.h"
#include "platform/web/page.h"

namespace korvald {
namespace {

// A game that cannot keep up never sleeps; the page still gets a turn this often.
constexpr std::int64_t kLongestWithoutTurn = 50'000'000;
// A wait without end is slept in steps of this; a key ends any of them.
constexpr std::int64_t kLongestSleep = 1'000'000'000;

// The key text of a key the page queued (see page::takeKey), or none for a character that
// code page 437 lacks.
std::optional<std::string> keyText(int key) {
  if (key < 0) return extendedKey(-key);
  if (key >= page::kAltHeld) {
    const int character = key - page::kAltHeld;
    const int scan = character < 0x80 ? altCharacterScan(static_cast<char>(character)) : 0;
    if (scan == 0) return std::nullopt;
    return extendedKey(scan);
  }
  if (key < 0x80) return std::string(1, static_cast<char>(key));
  // Typed as a character, a glyph of the control codes (an arrow, a face) is not that
  // control key.
  const std::optional<std::uint8_t> code = cp437::fromUnicode(static_cast<char32_t>(key));
  if (!code || *code < 0x20) return std::nullopt;
  return std::string(1, static_cast<char>(*code));
}

}  // namespace

WebHost::WebHost()
    : display_(kVgaRomFont, monotonicNanoseconds()),
      rgba_(static_cast<std::size_t>(vga::kWidth * vga::kHeight)),
      lastSleep_(monotonicNanoseconds()) {
  boxes_.reserve(VgaPicture::kMostRuns * 4);
}

std::int64_t WebHost::monotonicNanoseconds() {
  return std::llround(page::monotonicMilliseconds() * 1e6);
}

double WebHost::localSecondsSinceMidnight() {
  return page::localSecondsSinceMidnight();
}

void WebHost::showStatus(const std::string& text) {
  page::showStatus(text);
}

void WebHost::soundTone(int frequency, int duration) {
  page::tone(frequency, static_cast<double>(EmulatedConsole::toneNanoseconds(duration)) * 1e-9);
}

void WebHost::showPosition(std::int64_t at, std::int64_t length) {
  page::showPosition(static_cast<double>(at) * 1e-9, static_cast<double>(length) * 1e-9,
                     playbackPositionText(at, length));
}

bool WebHost::present(const Screen& screen) {
  if (!display_.show(screen, monotonicNanoseconds())) return false;
  drawRedrawn();
  return true;
}

void WebHost::drawRedrawn() {
  // Only the cells that were redrawn go to the canvas: in play a few a frame.
  const VgaPicture& picture = display_.picture();
  const std::vector<std::uint32_t>& pixels = picture.pixels();
  boxes_.clear();
  for (const VgaPicture::Run& run : picture.redrawn()) {
    for (int y = run.y(); y < run.y() + vga::kCellHeight; ++y) {
      const std::size_t first = static_cast<std::size_t>(y * vga::kWidth + run.x());
      const std::size_t last = first + static_cast<std::size_t>(run.width());
      for (std::size_t at = first; at < last; ++at) {
        // Bytes red, green, blue, alpha in memory.
        const std::uint32_t pixel = pixels[at];
        rgba_[at] = 0xFF000000u | (pixel & 0xFFu) << 16 | (pixel & 0xFF00u) | (pixel >> 16 & 0xFFu);
      }
    }
    boxes_.insert(boxes_.end(), {run.x(), run.y(), run.width(), vga::kCellHeight});
  }
  if (boxes_.empty()) return;
  page::draw(rgba_.data(), boxes_.data(), static_cast<int>(boxes_.size() / 4));
}

bool WebHost::takeKeys(std::vector<HostEvent>& events) {
  bool any = false;
  for (int key = page::takeKey(); key != 0; key = page::takeKey()) {
    if (std::optional<std::string> text = keyText(key)) {
      events.push_back(HostEvent::key(std::move(*text)));
      any = true;
    }
  }
  return any;
}

void WebHost::sleep(std::int64_t nanoseconds) {
  // Browsers count timeouts in whole milliseconds and cut off the rest: rounded down, the
  // sleep would end just short of the frame and take a second wake-up to finish.
  const std::int64_t milliseconds =
      real_clock::millisecondsRoundedUp(std::max<std::int64_t>(nanoseconds, 0));
  page::sleep(static_cast<double>(milliseconds));
  lastSleep_ = monotonicNanoseconds();
}

void WebHost::wait(std::int64_t nanoseconds, std::vector<HostEvent>& events) {
  std::int64_t now = monotonicNanoseconds();
  const std::int64_t end =
      nanoseconds < 0 ? std::numeric_limits<std::int64_t>::max() : now + nanoseconds;
  if (nanoseconds == 0 && now - lastSleep_ >= kLongestWithoutTurn) sleep(0);
  for (;;) {
    if (pendingWork && pendingWork->doneNow()) pendingWork = nullptr;
    if (page::recordingWaiting()) {
      events.push_back(HostEvent::setAside());
      return;
    }
    if (page::hidden()) {
      // Real time goes on without the game; it takes up its pace again when seen.
      page::waitUntilShown();
      lastSleep_ = monotonicNanoseconds();
      events.push_back(HostEvent::resumed());
      takeKeys(events);
      return;
    }
    if (const double seconds = page::takeSeek(); seconds >= 0) {
      events.push_back(HostEvent::seek(std::llround(seconds * 1e9)));
      return;
    }
    if (takeKeys(events)) return;
    now = monotonicNanoseconds();
    if (now >= end) return;
    const std::int64_t until = std::min({end, now + kLongestSleep, display_.nextChange(now)});
    sleep(until - now);
    if (display_.turnBlink(monotonicNanoseconds())) drawRedrawn();
  }
}

}  // namespace korvald
