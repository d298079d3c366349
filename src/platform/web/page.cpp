/*
 * Joins the C++ program to the script running its page. The EM_JS and EM_ASYNC_JS bodies are
 * JavaScript that works straight on the wasm heap, and the functions of `korvald::page` wrap them
 * in C++ types. Text crosses as zero-ended UTF-8 and binary data as a pointer with a length; for
 * data coming in, C++ first asks its size, makes room, and then lets the script fill the buffer.
 * The EM_ASYNC_JS calls suspend the C++ stack until their promise settles, so page events run
 * meanwhile; the plain EM_JS calls finish before anything else on the page can run.
 */
#include "platform/web/page.h"

#include <emscripten.h>

#include <utility>

#include "machine/vga_raster.h"

// The script's side of each call is `Module.page`, set up by index.html.
extern "C" {
// clang-format off
EM_JS(void, korvald_draw, (const std::uint32_t* rgba, int size, const std::int32_t* boxes, int count), {
  Module.page.draw(HEAPU8.buffer, rgba, size, HEAP32, boxes >> 2, count);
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
// The reading of the wall clock in the browser's time zone, not time elapsed since midnight:
// 13:30:15.250 gives 48615.25, also on a day when the clocks change.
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
// Copies exactly the bytes there are, with no terminator, so both buffers must already have the
// sizes korvald_recording_size gave.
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
EM_JS(void, korvald_show_position, (double at, double length, const char* text), {
  Module.page.showPosition(at, length, UTF8ToString(text));
});
EM_JS(double, korvald_take_seek, (), { return Module.page.takeSeek(); });
// The kept games: read once, then held by the page as it writes them.
EM_JS(double, korvald_unix_milliseconds, (), { return Date.now(); });
// From 0 to 999999, drawn anew at each call: a caller that needs a steady number must keep it, and
// two pages can draw the same one.
EM_JS(int, korvald_page_number, (), { return Math.floor(Math.random() * 1000000); });
EM_ASYNC_JS(void, korvald_wait_for_kept_games, (), { await Module.page.games.loaded(); });
EM_JS(int, korvald_kept_games_read, (), { return Module.page.games.read() ? 1 : 0; });
EM_JS(int, korvald_kept_count, (), { return Module.page.games.names().length; });
// Counts UTF-8 bytes without the terminator, where `length` would count UTF-16 units: "é" is 2
// here, not 1.
EM_JS(int, korvald_kept_name_size, (int index), {
  return lengthBytesUTF8(Module.page.games.names()[index]);
});
// stringToUTF8 counts the terminator in its limit; with `size` alone the name would lose its last
// character.
EM_JS(void, korvald_kept_name, (int index, char* name, int size), {
  stringToUTF8(Module.page.games.names()[index], name, size + 1);
});
// Part 0 is the recording's bytes, part 1 the checking version's name, in UTF-8.
EM_JS(int, korvald_kept_size, (const char* name, int part), {
  const game = Module.page.games.get(UTF8ToString(name));
  if (!game) return -1;
  return part === 0 ? game.bytes.length : lengthBytesUTF8(game.checkedBy);
});
// Expects a name that is there: korvald_kept_size must have answered with something other than -1
// first.
EM_JS(int, korvald_kept_game, (const char* name, char* bytes, char* checkedBy, int size), {
  const game = Module.page.games.get(UTF8ToString(name));
  HEAPU8.set(game.bytes, bytes);
  stringToUTF8(game.checkedBy, checkedBy, size + 1);
  return game.verifies ? 1 : 0;
});
// `slice` copies the bytes out of the heap, so the page's array stays good after C++ frees or
// reuses its buffer.
EM_JS(int, korvald_keep, (const char* name, const char* bytes, int length,
                          const char* checkedBy, int verifies), {
  return Module.page.games.keep(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length),
                                UTF8ToString(checkedBy), verifies !== 0) ? 1 : 0;
});
EM_JS(void, korvald_mark_checked, (const char* name, const char* checkedBy, int verifies), {
  Module.page.games.markChecked(UTF8ToString(name), UTF8ToString(checkedBy), verifies !== 0);
});
EM_JS(void, korvald_forget, (const char* name), { Module.page.games.forget(UTF8ToString(name)); });
EM_JS(void, korvald_show_games, (const char* rows), { Module.page.games.show(UTF8ToString(rows)); });
EM_ASYNC_JS(void, korvald_wait_for_next, (const char* message, int problem,
                                          const char* recording, int length), {
  await Module.page.waitForNext(UTF8ToString(message), problem !== 0,
                                HEAPU8.slice(recording, recording + length));
});
// clang-format on
}

namespace korvald::page {

void draw(const std::uint32_t* rgba, const std::int32_t* boxes, int count) {
  // The size is in bytes, four to a pixel. The script gets `rgba` as a byte address but `boxes` as
  // an index into HEAP32, hence the shift there: address 4096 is element 1024.
  korvald_draw(rgba, vga::kWidth * vga::kHeight * 4, boxes, count);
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
// Returns false and leaves the three outputs alone when nothing waits; an empty name or recording
// has size 0 and still counts. No call here suspends, so the recording measured is the one taken.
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
void showPosition(double at, double length, const std::string& text) {
  korvald_show_position(at, length, text.c_str());
}
double takeSeek() {
  return korvald_take_seek();
}
double unixMilliseconds() {
  return korvald_unix_milliseconds();
}
long pageNumber() {
  return korvald_page_number();
}
void waitForKeptGames() {
  korvald_wait_for_kept_games();
}
bool keptGamesRead() {
  return korvald_kept_games_read() != 0;
}
// Each name is fetched by its index in two calls, one for the size and one for the text. That
// holds together only because nothing suspends in the loop, so the page's list cannot shift
// between calls.
std::vector<std::string> keptNames() {
  const int count = korvald_kept_count();
  std::vector<std::string> names;
  for (int index = 0; index < count; ++index) {
    std::string name(static_cast<std::size_t>(korvald_kept_name_size(index)), '\0');
    // The terminator lands on the string's own, just past its last character.
    korvald_kept_name(index, name.data(), static_cast<int>(name.size()));
    names.push_back(std::move(name));
  }
  return names;
}
KeptGame keptGame(const std::string& name) {
  KeptGame game;
  const int size = korvald_kept_size(name.c_str(), 0);
  // An unknown name gives a default KeptGame, and must stop here, before the calls that count on
  // the game being there.
  if (size < 0) return game;
  game.bytes.assign(static_cast<std::size_t>(size), '\0');
  game.checkedBy.assign(static_cast<std::size_t>(korvald_kept_size(name.c_str(), 1)), '\0');
  game.verifies = korvald_kept_game(name.c_str(), game.bytes.data(), game.checkedBy.data(),
                                    static_cast<int>(game.checkedBy.size())) != 0;
  return game;
}
bool keep(const std::string& name, const std::string& bytes, const std::string& checkedBy,
          bool verifies) {
  // The recording goes with its length because it may hold zero bytes; the name and `checkedBy`
  // end at their first one.
  return korvald_keep(name.c_str(), bytes.data(), static_cast<int>(bytes.size()), checkedBy.c_str(),
                      verifies ? 1 : 0) != 0;
}
void markChecked(const std::string& name, const std::string& checkedBy, bool verifies) {
  korvald_mark_checked(name.c_str(), checkedBy.c_str(), verifies ? 1 : 0);
}
void forget(const std::string& name) {
  korvald_forget(name.c_str());
}
void showGames(const std::string& rows) {
  korvald_show_games(rows.c_str());
}
// Returns once the page's promise settles. The message and recording are copied before the wait
// begins.
void waitForNext(const std::string& message, Said said, const std::string& recording) {
  korvald_wait_for_next(message.c_str(), said == Said::kProblem ? 1 : 0, recording.data(),
                        static_cast<int>(recording.size()));
}

}  // namespace korvald::page
