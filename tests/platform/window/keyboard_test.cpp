// SDL's key events become the PC's keys, each key once.
#include "platform/window/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvald {
namespace {

// What SDL reports for one press: the key going down, and the text it typed, if any.
struct Press {
  SDL_Keycode sym;
  // Many cases pass kNo here, so their expected key has to follow from sym, mod and text.
  SDL_Scancode scancode;
  Uint16 mod;
  const char* text;  // nullptr: none
};

struct Case {
  const char* what;
  std::vector<Press> presses;
  // May be shorter than presses: with Num Lock off, seven keypad presses give six keys, because
  // keypad 5 gives none.
  std::vector<KeyEvent> keys;
};

// The text is in code page 437, not UTF-8, so é is expected as the single byte 0x82.
KeyEvent key(std::string text) {
  return {KeyEvent::Kind::Key, std::move(text)};
}
// The code is the PC's extended key code, such as 72 for cursor up or 59 for F1.
KeyEvent ext(int code) {
  return key(extendedKey(code));
}
// Ctrl+C is expected as this event and not as the control code 3, although Ctrl+A does give its
// control code 1.
const KeyEvent kBreak{KeyEvent::Kind::Break, {}};

// One Keyboard takes all the presses of a case, so what an earlier press leaves behind can affect
// a later one. The cases with Alt need this.
std::vector<KeyEvent> typed(const std::vector<Press>& presses) {
  Keyboard keyboard;
  std::vector<KeyEvent> keys;
  for (const Press& press : presses) {
    // Zeroed first, so the fields a Press does not set have a fixed value.
    SDL_Keysym keysym{};
    keysym.sym = press.sym;
    keysym.scancode = press.scancode;
    keysym.mod = press.mod;
    // Both calls append to the same list, which is how a key reported twice would show. A plain a
    // must come from its text alone, while Alt+A must come from the key going down, with the text
    // that follows swallowed.
    keyboard.keyDown(keysym, keys);
    // Without text no call is made at all, as SDL then sends no text event. After Alt+X with no
    // text, the b of the next press must still arrive, so the swallowing may not outlast the press
    // it was meant for.
    if (press.text) keyboard.textInput(press.text, keys);
  }
  return keys;
}

constexpr auto kNo = SDL_SCANCODE_UNKNOWN;

TEST(Keyboard, GivesEachKeyAsThePcKeyboardDoes) {
  // The codes do not run on evenly: F10 is 68 but F11 is 133, and Alt+1 is 120 while Alt+0 comes
  // last in its row at 129. Shift reverses Num Lock on the keypad, so Shift with keypad 6 must
  // give 77 even when SDL also sends the text 6.
  const Case cases[] = {
      {"a character once, from its text", {{SDLK_a, SDL_SCANCODE_A, 0, "a"}}, {key("a")}},
      {"shifted", {{SDLK_q, SDL_SCANCODE_Q, KMOD_LSHIFT, "Q"}}, {key("Q")}},
      {"space and digits",
       {{SDLK_SPACE, SDL_SCANCODE_SPACE, 0, " "}, {SDLK_6, SDL_SCANCODE_6, 0, "6"}},
       {key(" "), key("6")}},
      {"a letter of code page 437", {{SDLK_e, kNo, 0, "é"}}, {key("\x82")}},
      {"a character code page 437 lacks is no key", {{SDLK_e, kNo, 0, "€"}}, {}},
      {"Enter, Esc, Backspace, Tab",
       {{SDLK_RETURN, SDL_SCANCODE_RETURN, 0, nullptr},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, nullptr},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, nullptr},
        {SDLK_TAB, SDL_SCANCODE_TAB, 0, nullptr}},
       {key("\r"), key("\x1b"), key("\b"), key("\t")}},
      {"Shift+Tab", {{SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT, nullptr}}, {ext(15)}},
      {"the cursor keys",
       {{SDLK_UP, kNo, 0, nullptr},
        {SDLK_DOWN, kNo, 0, nullptr},
        {SDLK_LEFT, kNo, 0, nullptr},
        {SDLK_RIGHT, kNo, 0, nullptr},
        {SDLK_HOME, kNo, 0, nullptr},
        {SDLK_END, kNo, 0, nullptr},
        {SDLK_PAGEUP, kNo, 0, nullptr},
        {SDLK_PAGEDOWN, kNo, 0, nullptr},
        {SDLK_INSERT, kNo, 0, nullptr},
        {SDLK_DELETE, kNo, 0, nullptr}},
       {ext(72), ext(80), ext(75), ext(77), ext(71), ext(79), ext(73), ext(81), ext(82), ext(83)}},
      {"Ctrl with the cursor keys",
       {{SDLK_LEFT, kNo, KMOD_LCTRL, nullptr},
        {SDLK_RIGHT, kNo, KMOD_RCTRL, nullptr},
        {SDLK_HOME, kNo, KMOD_LCTRL, nullptr},
        {SDLK_PAGEUP, kNo, KMOD_LCTRL, nullptr}},
       {ext(115), ext(116), ext(119), ext(132)}},
      {"the function keys",
       {{SDLK_F1, kNo, 0, nullptr},
        {SDLK_F10, kNo, 0, nullptr},
        {SDLK_F11, kNo, 0, nullptr},
        {SDLK_F12, kNo, 0, nullptr}},
       {ext(59), ext(68), ext(133), ext(134)}},
      {"Shift, Ctrl and Alt with function keys",
       {{SDLK_F1, kNo, KMOD_LSHIFT, nullptr},
        {SDLK_F2, kNo, KMOD_LCTRL, nullptr},
        {SDLK_F10, kNo, KMOD_LALT, nullptr},
        {SDLK_F12, kNo, KMOD_LSHIFT, nullptr},
        {SDLK_F11, kNo, KMOD_LALT, nullptr}},
       {ext(84), ext(95), ext(113), ext(136), ext(139)}},
      {"Alt+letter once, though SDL types the letter too",
       {{SDLK_a, SDL_SCANCODE_A, KMOD_LALT, "a"},
        {SDLK_q, SDL_SCANCODE_Q, KMOD_LALT, "q"},
        {SDLK_m, SDL_SCANCODE_M, KMOD_RALT, nullptr}},
       {ext(30), ext(16), ext(50)}},
      {"Alt+digit",
       {{SDLK_1, kNo, KMOD_LALT, "1"}, {SDLK_0, kNo, KMOD_LALT, nullptr}},
       {ext(120), ext(129)}},
      {"after an Alt key that typed nothing, the next key's text counts",
       {{SDLK_x, SDL_SCANCODE_X, KMOD_LALT, nullptr}, {SDLK_b, SDL_SCANCODE_B, 0, "b"}},
       {ext(45), key("b")}},
      {"Ctrl+letter is its control code",
       {{SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL, nullptr}},
       {key("\x01")}},
      {"the keypad with Num Lock on gives digits, once",
       {{SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NUM, "4"},
        {SDLK_KP_6, SDL_SCANCODE_KP_6, KMOD_NUM, "6"},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM, "."}},
       {key("4"), key("6"), key(".")}},
      {"the keypad with Num Lock off gives the cursor keys",
       {{SDLK_KP_4, SDL_SCANCODE_KP_4, 0, nullptr},
        {SDLK_KP_8, SDL_SCANCODE_KP_8, 0, nullptr},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, 0, nullptr},
        {SDLK_KP_1, SDL_SCANCODE_KP_1, 0, nullptr},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, 0, nullptr},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 0, nullptr},
        {SDLK_KP_5, SDL_SCANCODE_KP_5, 0, nullptr}},
       {ext(75), ext(72), ext(73), ext(79), ext(82), ext(83)}},
      {"Shift with Num Lock on gives the keypad's cursor keys, as on the PC",
       {{SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NUM | KMOD_LSHIFT, nullptr},
        {SDLK_KP_6, SDL_SCANCODE_KP_6, KMOD_NUM | KMOD_RSHIFT, "6"},
        {SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM | KMOD_LSHIFT, nullptr}},
       {ext(75), ext(77), ext(72)}},
      {"keypad Enter", {{SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM, nullptr}}, {key("\r")}},
      {"Ctrl+C and Ctrl+Break break",
       {{SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL, nullptr},
        {SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_RCTRL, nullptr}},
       {kBreak, kBreak}},
      {"Pause alone and lone modifiers are no keys",
       {{SDLK_PAUSE, SDL_SCANCODE_PAUSE, 0, nullptr},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, nullptr},
        {SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, nullptr}},
       {}},
  };
  // Whole lists are compared, so an extra, missing or misplaced key fails the case, and each case
  // starts with a fresh Keyboard.
  for (const Case& c : cases) {
    EXPECT_EQ(typed(c.presses), c.keys) << c.what;
  }
}

TEST(Keyboard, TextOfSeveralCharactersIsOneKeyEach) {
  Keyboard keyboard;
  std::vector<KeyEvent> keys;
  // No key goes down first, so the text alone must make the keys. Its three characters take 1, 2
  // and 3 bytes in UTF-8, and each becomes one event holding a single code page 437 byte.
  keyboard.textInput("pé░", keys);
  EXPECT_EQ(keys, (std::vector<KeyEvent>{key("p"), key("\x82"), key("\xB0")}));
}

}  // namespace
}  // namespace korvald
