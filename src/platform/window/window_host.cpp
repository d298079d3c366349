#include "platform/window/window_host.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>

#include "machine/exit_status.h"
#include "machine/vga_font.h"
#include "platform/window/window_icon.h"

namespace korvald {
namespace {

constexpr std::int64_t kForever = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kFrame = vga::kNanosecondsPerSecond / vga::kRefreshesPerSecond;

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

}  // namespace

WindowHost::WindowHost(Options options) : picture_(kVgaRomFont) {
  // A signal ends the program as it would any other; SDL would make it a closed window.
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
  if (!kWindowIcon.pixels.empty()) {
    // The surface only lends SDL the pixels, which it copies into the window's icon.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(kWindowIcon.pixels.data()), kWindowIcon.width,
        kWindowIcon.height, 32, kWindowIcon.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (icon) SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
  if (!options.mute) openAudio();
  start_ = monotonicNanoseconds();
  drawAll();
}

WindowHost::~WindowHost() {
  if (audio_ != 0) SDL_CloseAudioDevice(audio_);
  SDL_DestroyWindow(window_);
  SDL_Quit();
}

void WindowHost::openAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;  // no sound: the game plays on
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
    // Kept on with no device, SDL's audio would go on looking for one: a thread that
    // wakes ten times a second and reads the sound configuration over again every few.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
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

bool WindowHost::blinkPhaseAt(std::int64_t now) const {
  return vga::blinkShown(vga::refreshesIn(now - start_));
}

std::int64_t WindowHost::nextBlinkChange(std::int64_t now) const {
  return start_ + vga::nextBlinkTurn(now - start_);
}

bool WindowHost::present(const Screen& screen) {
  const bool phase = blinkPhaseAt(monotonicNanoseconds());
  if (!picture_.update(screen, phase)) return false;
  blinkShown_ = phase;
  drawRedrawn();
  return true;
}

bool WindowHost::refresh(std::int64_t now) {
  const bool phase = blinkPhaseAt(now);
  if (!picture_.turnBlink(phase)) return false;
  blinkShown_ = phase;
  drawRedrawn();
  return true;
}

void WindowHost::drawRedrawn() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  if (surface->w != scaler_.windowWidth() || surface->h != scaler_.windowHeight()) {
    drawAll();
    return;
  }
  if (!takesPictureAsIs(surface)) {
    drawAll();  // a window of another pixel format takes the whole picture, converted
    return;
  }
  SDL_Rect rects[Screen::kRows];
  int count = 0;
  const auto& redrawn = picture_.redrawn();
  if (SDL_LockSurface(surface) != 0) return;
  for (int row = 0; row < Screen::kRows; ++row) {
    const VgaPicture::Span span = redrawn[static_cast<std::size_t>(row)];
    if (span.first == 0) continue;
    const PixelRect source{(span.first - 1) * vga::kCellWidth, row * vga::kCellHeight,
                           (span.last - span.first + 1) * vga::kCellWidth, vga::kCellHeight};
    const PixelRect drawn =
        scaler_.draw(picture_.pixels(), source, static_cast<std::uint32_t*>(surface->pixels),
                     surface->pitch / 4);
    if (drawn.width > 0) rects[count++] = {drawn.x, drawn.y, drawn.width, drawn.height};
  }
  SDL_UnlockSurface(surface);
  if (count > 0) SDL_UpdateWindowSurfaceRects(window_, rects, count);
}

void WindowHost::drawAll() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  scaler_.resize(surface->w, surface->h);
  if (SDL_LockSurface(surface) != 0) return;
  if (takesPictureAsIs(surface)) {
    scaler_.drawAll(picture_.pixels(), static_cast<std::uint32_t*>(surface->pixels),
                    surface->pitch / 4);
  } else {
    std::vector<std::uint32_t> staged(static_cast<std::size_t>(surface->w) *
                                      static_cast<std::size_t>(surface->h));
    scaler_.drawAll(picture_.pixels(), staged.data(), surface->w);
    SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_ARGB8888, staged.data(),
                      surface->w * 4, surface->format->format, surface->pixels, surface->pitch);
  }
  SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurface(window_);
}

void WindowHost::wait(std::int64_t nanoseconds, std::vector<HostEvent>& events) {
  const std::size_t before = events.size();
  const std::int64_t end = nanoseconds < 0 ? kForever : monotonicNanoseconds() + nanoseconds;
  SDL_Event event;
  // Each look at the display costs calls to the X server; this wakes about 70 times a
  // second in play, so it looks as seldom as it can: once in each wait.
  for (bool looked = false;;) {
    const std::int64_t now = monotonicNanoseconds();
    const bool blinks = picture_.blinks();
    if (blinks) refresh(now);
    if (events.size() > before) return;
    if (now >= end) {
      if (!looked && SDL_PollEvent(&event)) takeEvents(event, events);
      return;
    }
    const std::int64_t until = std::min(end, blinks ? nextBlinkChange(now) : kForever);
    int milliseconds = -1;  // no end: until an event comes
    if (until != kForever) {
      // Rounded up: waking early would only wait again.
      milliseconds = static_cast<int>(std::min<std::int64_t>(
          real_clock::millisecondsRoundedUp(until - now), std::numeric_limits<int>::max()));
    }
    looked = true;
    if (until - now <= kFrame) {
      // A wait of a frame or less (every frame of play) sleeps it out and looks once at the
      // end: SDL's own wait would look at the display before it sleeps and again after, and
      // each look costs several calls to the X server. In play a key in that time reaches
      // the game when it would have all the same: the console sleeps the frame out before
      // the game reads its keys.
      std::this_thread::sleep_for(std::chrono::nanoseconds(until - now));
      if (SDL_PollEvent(&event)) takeEvents(event, events);
      continue;
    }
    if (SDL_WaitEventTimeout(&event, milliseconds)) takeEvents(event, events);
  }
}

void WindowHost::takeEvents(const SDL_Event& first, std::vector<HostEvent>& events) {
  handle(first, events);
  // The rest of what has come already, without another look at the display.
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    handle(event, events);
  }
}

void WindowHost::handle(const SDL_Event& event, std::vector<HostEvent>& events) {
  switch (event.type) {
    case SDL_QUIT:
      events.push_back(HostEvent::end(exit_status::kSuccess));
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        drawAll();
      }
      return;
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      const bool alt = key.mod & KMOD_ALT;
      if (key.sym == SDLK_F11 && !(key.mod & (KMOD_ALT | KMOD_CTRL | KMOD_SHIFT))) {
        if (!event.key.repeat) toggleFullscreen();
        return;
      }
      if (alt && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER)) {
        if (!event.key.repeat) toggleFullscreen();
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

void WindowHost::toggleFullscreen() {
  const bool fullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
  SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  drawAll();
}

}  // namespace korvald
