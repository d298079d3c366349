// The floor for the window's CPU use: the least a program does to show a game like this one
// in an SDL2 window of 960x720 with a software surface. RATE times a second it fills three
// small rectangles, hands them to the window, sleeps to the next frame and takes its events.
// window_bench runs it beside the game, on the same display and meter.
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
  const int rate = argc > 1 ? std::atoi(argv[1]) : 28;
  if (rate <= 0) return 2;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window =
      SDL_CreateWindow("Floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720, 0);
  if (!window) return 1;
  const auto frame = std::chrono::nanoseconds(1'000'000'000 / rate);
  auto next = std::chrono::steady_clock::now();
  for (int i = 0;; ++i) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return 1;
    SDL_Rect rects[3];
    for (int k = 0; k < 3; ++k) {
      rects[k] = {12 * (i % 70), 200 + 21 * k, 48, 21};
      SDL_FillRect(surface, &rects[k], SDL_MapRGB(surface->format, i & 1 ? 200 : 0, 200, 0));
    }
    SDL_UpdateWindowSurfaceRects(window, rects, 3);
    next += frame;
    std::this_thread::sleep_until(next);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) {
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 0;
      }
    }
  }
}
