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
EM_JS(int, korvald_recording_waiting, (), { return Module.page.handed() ? 1 : 0; });
// The sizes of the waiting recording's name (part 0, in UTF-8) and bytes (part 1).
EM_JS(int, korvald_recording_size, (int part), {
  const handed = Module.page.handed();
  return handed ? (part === 0 ? handed.name : handed.bytes).length : -1;
});
EM_JS(int, korvald_take_recording, (char* name, char* bytes), {
  const handed = Module.page.takeHanded();
  HEAPU8.set(handed.name, name);
  HEAPU8.set(handed.bytes, bytes);
  return handed.problem;
});
EM_JS(void, korvald_playback_started, (), { Module.page.playbackStarted(); });
EM_JS(void, korvald_show_status, (const char* text), {
  Module.page.showStatus(UTF8ToString(text));
});
EM_ASYNC_JS(void, korvald_wait_for_next, (const char* message, int problem,
                                          const char* recording, int length), {
  await Module.page.waitForNext(UTF8ToString(message), problem !== 0,
                                HEAPU8.slice(recording, recording + length));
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
bool recordingWaiting() {
  return korvald_recording_waiting() != 0;
}
bool takeRecording(std::string& name, std::string& bytes, LinkProblem& problem) {
  const int nameSize = korvald_recording_size(0);
  const int size = korvald_recording_size(1);
  if (nameSize < 0 || size < 0) return false;
  name.assign(static_cast<std::size_t>(nameSize), '\0');
  bytes.assign(static_cast<std::size_t>(size), '\0');
  problem = static_cast<LinkProblem>(korvald_take_recording(name.data(), bytes.data()));
  return true;
}
void playbackStarted() {
  korvald_playback_started();
}
void showStatus(const std::string& text) {
  korvald_show_status(text.c_str());
}
void waitForNext(const std::string& message, Said said, const std::string& recording) {
  korvald_wait_for_next(message.c_str(), said == Said::kProblem ? 1 : 0, recording.data(),
                        static_cast<int>(recording.size()));
}

}  // namespace korvald::page
