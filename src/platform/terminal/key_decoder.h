#pragma once
// Turns the bytes a terminal sends into the keys a PC keyboard would have given the game:
// one-character texts for characters, "\0" plus the PC scan code for the keys without one.
// Bytes may arrive split anywhere across reads; an incomplete sequence waits for the rest.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/pc_keys.h"

namespace korvald {

class KeyDecoder {
 public:
  // `utf8`: the terminal sends characters beyond ASCII in UTF-8. Otherwise bytes from 0x80
  // on are no characters the game could read; only the 8-bit forms of CSI and SS3 count.
  explicit KeyDecoder(bool utf8 = true) : utf8_(utf8) {}

  // How long a lone Esc waits for the rest of an escape sequence before it counts as the
  // Esc key. Terminals send a whole sequence in one burst, people do not type that fast.
  static constexpr std::int64_t kEscapeWaitNanoseconds = 50'000'000;

  // Decodes `bytes`, which arrived at `now` (nanoseconds on any steady clock), appending the
  // events they complete.
  void feed(std::string_view bytes, std::int64_t now, std::vector<KeyEvent>& events);
  // Ends a sequence that has waited long enough by `now` for bytes that never came: a lone
  // Esc becomes the Esc key, anything else incomplete is dropped.
  void expire(std::int64_t now, std::vector<KeyEvent>& events);
  // True while an incomplete sequence waits for more bytes.
  bool waiting() const { return state_ != State::Ground; }

 private:
  enum class State {
    Ground,
    Escape,         // after ESC
    Csi,            // after ESC [
    LinuxFunction,  // after ESC [ [ (the Linux console's F1..F5)
    Ss3,            // after ESC O
    Utf8,           // inside a multi-byte character
  };

  void ground(unsigned char byte, std::vector<KeyEvent>& events);
  // Handles one byte; returns false when the byte ended a sequence without belonging to it
  // and must be read again from the ground state.
  bool step(unsigned char byte, std::vector<KeyEvent>& events);
  void finishCsi(unsigned char final, std::vector<KeyEvent>& events);
  void finishSs3(unsigned char final, std::vector<KeyEvent>& events);
  void reset();

  bool utf8_;
  State state_ = State::Ground;
  // The first two numeric parameters of the sequence being read: the key and its modifier.
  // No key of ours has more.
  int parameters_[2] = {0, 0};
  int parameterCount_ = 0;
  bool parameterOverflow_ = false;  // a parameter too long or odd bytes: drop the sequence
  bool intermediate_ = false;       // an intermediate byte: no key of ours has one
  char32_t codePoint_ = 0;
  int utf8Remaining_ = 0;
  char32_t utf8Minimum_ = 0;
  bool lastWasCarriageReturn_ = false;
  std::int64_t lastByteAt_ = 0;
};

}  // namespace korvald
