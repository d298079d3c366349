#include "platform/web/page.h"

#include <emscripten.h>

#include "machine/vga_raster.h"

// The script's side of each call is `Module.page`, set up by index.html.
extern "C" {
// clang-format off
EM_JS(void, korvald_draw, (const std::uint32_t* rgba, int width, int top, int bottom), {
  Module.page.draw(HEAPU8.subarray(rgba + top * width * 4, rgba + bottom * width * 4), top, bottom);
});
EM_JS(int, korvald_take_key, (), { return Module.page.takeKey(); });
EM_ASYNC_JS(void, korvald_sleep, (double milliseconds), {
  await Module.page.sleep(milliseconds);
});
EM_JS(int, korvald_hidden, (), { return document.hidden ? 1 : 0; });
EM_ASYNC_JS(void, korvald_wait_until_shown, (), { await Module.page.whenShown(); });
EM_JS(void, korvald_tone, (int frequency, double seconds), {
  Module.page.tone(frequency, seconds);
});
EM_JS(double, korvald_local_seconds, (), {
  const now = new Date();
  return now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds() +
         now.getMilliseconds() / 1000;
});
EM_ASYNC_JS(void, korvald_wait_for_play_again, (const char* message), {
  await Module.page.playAgain(UTF8ToString(message));
});
// clang-format on
}

namespace korvald::page {

void draw(const std::uint32_t* rgba, int top, int bottom) {
  korvald_draw(rgba, vga::kWidth, top, bottom);
}
int takeKey() {
  return korvald_take_key();
}
void sleep(double milliseconds) {
  korvald_sleep(milliseconds);
}
bool hidden() {
  return korvald_hidden() != 0;
}
void waitUntilShown() {
  korvald_wait_until_shown();
}
void tone(int frequency, double seconds) {
  korvald_tone(frequency, seconds);
}
double localSecondsSinceMidnight() {
  return korvald_local_seconds();
}
double monotonicMilliseconds() {
  return emscripten_get_now();
}
void waitForPlayAgain(const std::string& message) {
  korvald_wait_for_play_again(message.c_str());
}

}  // namespace korvald::page
