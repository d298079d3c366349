#include "platform/window/window_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>

#include "machine/exit_status.h"
#include "machine/vga_font.h"
#include "platform/window/window_icon.h"

namespace korvald {
namespace {

constexpr std::int64_t kForever = VgaDisplay::kNever;
constexpr std::int64_t kFrame = vga::kNanosecondsPerSecond / vga::kRefreshesPerSecond;
// SDL is asked for events at least this often in play, even when none came: it keeps the
// screen saver off as it pumps them.
constexpr std::int64_t kLongestWithoutPump = vga::kNanosecondsPerSecond;

// Milliseconds for a wait of `nanoseconds`, rounded up: waking early would only wait again.
int waitMilliseconds(std::int64_t nanoseconds) {
  if (nanoseconds >= kForever / 2) return -1;
  return static_cast<int>(std::min<std::int64_t>(
      real_clock::millisecondsRoundedUp(std::max<std::int64_t>(nanoseconds, 0)),
      std::numeric_limits<int>::max()));
}

// The opening size: the first of the steps that fits the display's usable area.
void openingSize(int& width, int& height) {
  SDL_Rect usable{};
  const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
  for (const auto& size : WindowHost::kOpeningSizes) {
    width = size[0];
    height = size[1];
    if (!known || (width <= usable.w && height <= usable.h)) return;
  }
}

// Whether the window's pixels are 0xRRGGBB in 32 bits, as the picture's are.
bool takesPictureAsIs(const SDL_Surface* surface) {
  return surface->format->format == SDL_PIXELFORMAT_RGB888 ||
         surface->format->format == SDL_PIXELFORMAT_ARGB8888;
}

// Standard error sent to /dev/null for as long as it lives. The libraries under SDL's audio
// (ALSA's above all) write their own complaints there when they find no sound device, eight
// lines of them for one missing card: the program says so itself, in one line.
class QuietStandardError {
 public:
  QuietStandardError() {
    std::fflush(stderr);
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ < 0) return;  // standard error as it is, rather than lost for good
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      ::dup2(null, STDERR_FILENO);
      ::close(null);
    }
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

WindowHost::WindowHost(Options options) : display_(kVgaRomFont, monotonicNanoseconds()) {
  updatedRects_.reserve(VgaPicture::kMostRuns);
  // Signals to end are the host's own (endingSignals_): SDL would make them a closed window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The picture reaches the window as a few small rectangles a frame: the display's own
  // framebuffer takes them as they are, where a 3D renderer would draw the whole window
  // each time (and without a graphics card, on the CPU).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (!asked && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    // SDL would try each driver in turn, and some say so on standard error.
    throw HostUnavailable("cannot open a window: there is no display");
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    throw HostUnavailable(std::string("cannot open a window: ") + SDL_GetError());
  }
  // With no display SDL falls back on a driver that shows nothing: a game no one sees,
  // unless that driver was asked for by name (the tests do).
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    SDL_Quit();
    throw HostUnavailable("cannot open a window: there is no display");
  }
  int width = 0, height = 0;
  openingSize(width, height);
  window_ = SDL_CreateWindow("Korvald", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, SDL_WINDOW_RESIZABLE);
  if (!window_) {
    const std::string error = SDL_GetError();
    SDL_Quit();
    throw HostUnavailable("cannot open a window: " + error);
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);
  connection_.emplace(window_);
  if (!kWindowIcon.pixels.empty()) {
    // The surface only lends SDL the pixels, which it copies into the window's icon.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(kWindowIcon.pixels.data()), kWindowIcon.width,
        kWindowIcon.height, 32, kWindowIcon.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (icon) SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
  if (!options.mute) openAudio();
  lastPump_ = monotonicNanoseconds();
  lastModeChange_ = lastPump_ - kFrame;
  drawAll();
}

WindowHost::~WindowHost() {
  if (audio_ != 0) SDL_CloseAudioDevice(audio_);
  SDL_DestroyWindow(window_);
  SDL_Quit();
}

void WindowHost::openAudio() {
  std::optional<QuietStandardError> quiet(std::in_place);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    quiet.reset();
    std::fprintf(stderr, "korvald: no sound: %s\n", SDL_GetError());
    return;  // the game plays on in silence
  }
  SDL_AudioSpec wanted{};
  wanted.freq = SquareWave::kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 512;  // about 11 ms: a tone starts when the game asks
  wanted.callback = &WindowHost::fillAudio;
  wanted.userdata = &wave_;
  SDL_AudioSpec obtained{};
  audio_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (audio_ == 0) {
    const std::string error = SDL_GetError();
    // Kept on with no device, SDL's audio would go on looking for one: a thread that
    // wakes ten times a second and reads the sound configuration over again every few.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    quiet.reset();
    std::fprintf(stderr, "korvald: no sound: %s\n", error.c_str());
    return;
  }
  quiet.reset();
  SDL_PauseAudioDevice(audio_, 0);
}

void WindowHost::fillAudio(void* wave, Uint8* stream, int length) {
  static_cast<SquareWave*>(wave)->fill(
      {reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(length) / 2});
}

void WindowHost::soundTone(int frequency, int duration) {
  if (audio_ == 0) return;
  SDL_LockAudioDevice(audio_);
  wave_.start(frequency, duration);
  SDL_UnlockAudioDevice(audio_);
}

bool WindowHost::present(const Screen& screen) {
  if (!display_.show(screen, monotonicNanoseconds())) return false;
  drawRedrawn();
  return true;
}

void WindowHost::refresh(std::int64_t now) {
  if (display_.turnBlink(now)) drawRedrawn();
}

void WindowHost::drawRedrawn() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  if (surface->w != surfaceWidth_ || surface->h != surfaceHeight_) {
    drawAll();
    return;
  }
  if (!takesPictureAsIs(surface)) {
    drawAll();  // a window of another pixel format takes the whole picture, converted
    return;
  }
  // Only the boxes of the cells redrawn: in play a few cells a frame.
  std::vector<SDL_Rect>& rects = updatedRects_;
  rects.clear();
  const VgaPicture& picture = display_.picture();
  if (SDL_LockSurface(surface) != 0) return;
  for (const VgaPicture::Run& run : picture.redrawn()) {
    const PixelRect source{run.x(), run.y(), run.width(), vga::kCellHeight};
    const PixelRect drawn = scaler_.draw(
        picture.pixels(), source, static_cast<std::uint32_t*>(surface->pixels), surface->pitch / 4);
    if (drawn.width > 0) rects.push_back({drawn.x, drawn.y, drawn.width, drawn.height});
  }
  SDL_UnlockSurface(surface);
  if (!rects.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    talked_ = true;
  }
}

void WindowHost::drawAll() {
  drawAllAsked_ = false;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  surfaceWidth_ = surface->w;
  surfaceHeight_ = surface->h;
  // The picture fills the window as it is on the display, which may be smaller than the
  // surface SDL keeps for it (a full screen no window manager made).
  int width = surface->w, height = surface->h;
  if (const auto shown = connection_->windowSize()) {
    width = std::min(width, shown->first);
    height = std::min(height, shown->second);
  }
  // News takes a bar below the picture, never a part of it.
  scaler_.resize(width, news_.empty() ? height : height - newsBarHeight(height));
  if (SDL_LockSurface(surface) != 0) return;
  if (takesPictureAsIs(surface)) {
    auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
    scaler_.drawAll(display_.picture().pixels(), pixels, surface->pitch / 4);
    drawNews(pixels, surface->pitch / 4, width, height);
  } else {
    std::vector<std::uint32_t> staged(static_cast<std::size_t>(surface->w) *
                                      static_cast<std::size_t>(surface->h));
    scaler_.drawAll(display_.picture().pixels(), staged.data(), surface->w);
    drawNews(staged.data(), surface->w, width, height);
    SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_ARGB8888, staged.data(),
                      surface->w * 4, surface->format->format, surface->pixels, surface->pitch);
  }
  SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurface(window_);
  talked_ = true;
}

void WindowHost::wait(std::int64_t nanoseconds, std::vector<HostEvent>& events) {
  const std::size_t before = events.size();
  const std::int64_t end = nanoseconds < 0 ? kForever : monotonicNanoseconds() + nanoseconds;
  for (bool looked = false;;) {
    const std::int64_t now = monotonicNanoseconds();
    if (display_.picture().blinks()) refresh(now);
    if (const std::optional<int> number = endingSignals_.take()) {
      events.push_back(HostEvent::end(exit_status::ofSignal(*number)));
      break;
    }
    // What SDL holds already, pushed or taken in before.
    takeEvents(events);
    if (events.size() > before) break;
    if (now >= modeChangeAt()) {
      changeMode();
      continue;
    }
    if (now >= end) {
      if (!looked) look(now, events);
      break;
    }
    looked = true;
    sleepUntil(now, std::min({end, display_.nextChange(now), modeChangeAt()}), events);
  }
}

void WindowHost::sleepUntil(std::int64_t now, std::int64_t until, std::vector<HostEvent>& events) {
  if (connection_->open()) {
    // Sleeps on the display's connection: SDL looks only when it has something, since each
    // of its looks costs several reads of the connection, most of them finding nothing.
    const bool ready =
        (talked_ && connection_->holdsEvents()) ||
        connection_->readable(waitMilliseconds(until - now), endingSignals_.descriptor());
    talked_ = false;
    const std::int64_t woke = monotonicNanoseconds();
    if (ready || woke - lastPump_ >= kLongestWithoutPump) pump(woke);
    return;
  }
  if (until - now <= kFrame) {
    // A wait of a frame or less (every frame of play) sleeps it out and looks once at the
    // end: SDL's own wait would look at the display before it sleeps and again after. In
    // play a key in that time reaches the game when it would have all the same: the
    // console sleeps the frame out before the game reads its keys.
    std::this_thread::sleep_for(std::chrono::nanoseconds(until - now));
    pump(monotonicNanoseconds());
    return;
  }
  // SDL's wait does not see the signals' pipe: it is looked at again after a tenth of a second.
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event,
                           waitMilliseconds(std::min<std::int64_t>(until - now, kFrame * 7)))) {
    takeEvents(events, &event);
  }
  lastPump_ = monotonicNanoseconds();
}

void WindowHost::look(std::int64_t now, std::vector<HostEvent>& events) {
  if (!connection_->open() || (talked_ && connection_->holdsEvents()) || connection_->readable(0) ||
      now - lastPump_ >= kLongestWithoutPump) {
    pump(now);
  }
  talked_ = false;
  takeEvents(events);
}

void WindowHost::pump(std::int64_t now) {
  SDL_PumpEvents();  // takes in all that Xlib holds
  talked_ = false;
  lastPump_ = now;
}

void WindowHost::takeEvents(std::vector<HostEvent>& events, const SDL_Event* first) {
  if (first) handle(*first, events);
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    handle(event, events);
  }
  // Once for all the resizes and exposures that came together.
  if (drawAllAsked_) drawAll();
}

void WindowHost::handle(const SDL_Event& event, std::vector<HostEvent>& events) {
  switch (event.type) {
    case SDL_QUIT:
      events.push_back(HostEvent::end(exit_status::kSuccess));
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_RESIZED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        drawAllAsked_ = true;
      }
      return;
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      const bool alt = key.mod & KMOD_ALT;
      if (key.sym == SDLK_F11 && !(key.mod & (KMOD_ALT | KMOD_CTRL | KMOD_SHIFT))) {
        if (!event.key.repeat) askToggle();
        return;
      }
      if (alt && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER)) {
        if (!event.key.repeat) askToggle();
        return;
      }
      keyboard_.keyDown(key, keys_);
      break;
    }
    case SDL_TEXTINPUT:
      keyboard_.textInput(event.text.text, keys_);
      break;
    default:
      return;
  }
  for (KeyEvent& key : keys_) events.push_back(HostEvent::fromKey(std::move(key)));
  keys_.clear();
}

void WindowHost::askToggle() {
  // Toggles only say which mode the player wants: setting one makes SDL wait for the window
  // manager (a tenth of a second when there is none), so a burst of toggles set one by one
  // would hold the game and a closing of the window behind them.
  const bool fullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
  modeAsked_ = !modeAsked_.value_or(fullscreen);
}

std::int64_t WindowHost::modeChangeAt() const {
  return modeAsked_ ? lastModeChange_ + kFrame : kForever;
}

void WindowHost::changeMode() {
  const bool fullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
  const bool wanted = *modeAsked_;
  modeAsked_.reset();
  if (wanted == fullscreen) return;
  SDL_SetWindowFullscreen(window_, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // A frame from the end of this change, so that the game has its frames between changes.
  lastModeChange_ = monotonicNanoseconds();
  talked_ = true;
  drawAll();
}

void WindowHost::showStatus(const std::string& text) {
  status_ = text;
  showTitle();
}

void WindowHost::showPosition(std::int64_t at, std::int64_t length) {
  position_ = playbackPositionText(at, length);
  showTitle();
}

void WindowHost::showNews(const std::string& text) {
  news_ = text;
  showTitle();
  drawAll();
  // The last screen stays with it: the program ends once the player has seen it.
  std::vector<HostEvent> events;
  for (;;) {
    events.clear();
    wait(-1, events);
    for (const HostEvent& event : events) {
      if (event.kind == HostEvent::Kind::Key || event.kind == HostEvent::Kind::End) return;
    }
  }
}

int WindowHost::newsBarHeight(int height) {
  // Two rows of the VGA font's height, larger in a large window, and never more than a
  // fifth of the window.
  return std::min(height / 5, 2 * vga::kCellHeight * std::max(1, height / 720));
}

void WindowHost::drawNews(std::uint32_t* pixels, int pitch, int width, int height) const {
  if (news_.empty()) return;
  const int bar = newsBarHeight(height);
  for (int y = height - bar; y < height; ++y) {
    std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
    std::fill(row, row + width, 0xFF000000u);
  }
  const int scale = std::max(1, bar / (2 * vga::kCellHeight));
  const int glyphWidth = 8 * scale;
  const int glyphHeight = vga::kCellHeight * scale;
  if (glyphHeight > bar) return;
  const int fits = width / glyphWidth;
  const std::string text = news_.substr(0, static_cast<std::size_t>(std::max(fits, 0)));
  const int left = (width - static_cast<int>(text.size()) * glyphWidth) / 2;
  const int top = height - bar + (bar - glyphHeight) / 2;
  constexpr std::uint32_t kLightGrey = 0xFFAAAAAAu;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto code = static_cast<unsigned char>(text[i]);
    for (int y = 0; y < glyphHeight; ++y) {
      const std::uint8_t bits = kVgaRomFont[code * vga::kCellHeight + y / scale];
      std::uint32_t* out = pixels + static_cast<std::ptrdiff_t>(top + y) * pitch + left +
                           static_cast<int>(i) * glyphWidth;
      for (int x = 0; x < glyphWidth; ++x) {
        if (bits & (0x80 >> (x / scale))) out[x] = kLightGrey;
      }
    }
  }
}

void WindowHost::showTitle() {
  std::string title = "Korvald";
  for (const std::string* part : {&position_, &status_, &news_}) {
    if (!part->empty()) title += " - " + *part;
  }
  SDL_SetWindowTitle(window_, title.c_str());
}

}  // namespace korvald
