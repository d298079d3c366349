#pragma once
// What the page's script (index.html) does for the web host. Each call goes to the script;
// the three waits hand the browser its turn, so the page stays alive while the game's
// loops run on.
#include <cstdint>
#include <string>

namespace korvald::page {

// Puts pixel rows `top` to `bottom` (excluded) of the VGA picture into the canvas; each
// pixel is four bytes: red, green, blue and an opaque alpha.
void draw(const std::uint32_t* rgba, int top, int bottom);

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

// The program has ended: the last screen stays, `message` (if any) is shown, and this
// returns when the player asks to play again.
void waitForPlayAgain(const std::string& message);

}  // namespace korvald::page
