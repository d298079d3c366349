#pragma once
// What the page's script (index.html) does for the web host. Each call goes to the script;
// the three waits hand the browser its turn, so the page stays alive while the game's
// loops run on.
#include <cstdint>
#include <string>
#include <vector>

namespace korvald::page {

// Puts boxes of the VGA picture into the canvas: `boxes` holds `count` of them, each as its
// x, y, width and height in pixels. `rgba` is the whole picture, each pixel four bytes: red,
// green, blue and an opaque alpha.
void draw(const std::uint32_t* rgba, const std::int32_t* boxes, int count);

// Added to a character to say it was typed with Alt held (a value above every code point).
inline constexpr int kAltHeld = 0x200000;

// The oldest key the page has queued: 0 when there is none, a Unicode code point for a
// character key, minus the scan code for a key without a character, kAltHeld plus the
// character of the key (a lower-case letter, a digit, "-" or "=") for Alt with that key.
int takeKey();

// Lets the browser run for up to `milliseconds`; back sooner when a key comes or the tab
// is hidden.
void sleep(double milliseconds);

// Whether the tab is hidden, and a wait that lasts until it shows again.
bool hidden();
void waitUntilShown();

// Sounds a square wave of `frequency` hertz for `seconds` from now (unless muted).
void tone(int frequency, double seconds);

double localSecondsSinceMidnight();
double monotonicMilliseconds();

// A recording the player handed to the page (a link opened, a file chosen or dropped)
// waits to be played: the game in progress makes way for it.
bool recordingWaiting();
// What the page could not make of a link's text.
enum class LinkProblem {
  kNone,
  kNotALink,   // not base64url at all
  kUnpacking,  // base64url, but its packed bytes are damaged or cut short
};
// Takes the recording that waits: false when there is none. `name` is the file's or "the
// link"; `bytes` are the file's, or the recording the link's text unpacks to.
bool takeRecording(std::string& name, std::string& bytes, LinkProblem& problem);

// A playback starts: the page offers its controls, instead of the game's touch keys.
void playbackStarted();
// A short status beside the picture ("x4", "paused"); "" for none.
void showStatus(const std::string& text);
// Where a playback stands, for its position and timeline: `at` of `length` seconds (0 when
// not known), as `text` says it ("0:42 / 3:19"). A negative `at`: the playback is over (the
// player took it over) and its controls go.
void showPosition(double at, double length, const std::string& text);
// The time the player last sent the playback to on its timeline, in seconds, once; negative
// when there is none.
double takeSeek();

// The time now, in milliseconds since 1970 (UTC).
double unixMilliseconds();
// A number for this page among the pages open in the same browser, at random.
long pageNumber();
// Waits until the page has read the games the browser keeps (IndexedDB).
void waitForKeptGames();
// Whether it has, without waiting.
bool keptGamesRead();
// The names of the games kept, as the page holds them now.
std::vector<std::string> keptNames();
// A kept game's recording, the version of the program that last checked it and whether it
// verified then.
struct KeptGame {
  std::string bytes;
  std::string checkedBy;
  bool verifies = false;
};
KeptGame keptGame(const std::string& name);
// Keeps a new game (false when the name is taken), or what a check of a kept one found.
bool keep(const std::string& name, const std::string& bytes, const std::string& checkedBy,
          bool verifies);
void markChecked(const std::string& name, const std::string& checkedBy, bool verifies);
// Removes a kept game.
void forget(const std::string& name);
// Shows the list of kept games, best first: a line each, its name, whether it plays (1 or
// 0), then its columns (GameCells), separated by tabs. The page tells when each began from
// its name, in the browser's time zone.
void showGames(const std::string& rows);

// What a message at the program's end tells: news (a playback that matches, or stopped),
// or a problem (a recording refused, a playback gone another way, an error), shown as one.
enum class Said {
  kNews,
  kProblem,
};

// The program has ended: the last screen stays, `message` (if any) is shown, and this
// returns when the player asks to play again or hands the page a recording. A game's
// `recording` (if any) is offered to save as a file and as a link.
void waitForNext(const std::string& message, Said said, const std::string& recording);

}  // namespace korvald::page
