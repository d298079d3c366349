#pragma once
// The host's short status beside the game (a playback's speed and position) as a terminal
// shows it: in the terminal's title, the old title pushed first and popped when the status
// goes or the terminal is given back; and on the row below the picture where the terminal
// has one to spare, cleared when the status goes. Only bytes: no file descriptors, so it
// runs in tests without a terminal.
#include <string>
#include <string_view>

namespace korvald {

class StatusLine {
 public:
  // Where the spare row is: its row from 1 (0: there is none) and the picture's first
  // column from 1 and width, so that the status stays under the picture.
  struct Row {
    int row = 0;
    int column = 1;
    int width = 80;
    friend bool operator==(const Row&, const Row&) = default;
  };

  // The bytes that show `text` (its control bytes left out), "" clearing it, at `row`.
  std::string show(std::string_view text, Row row);
  // The bytes that show the status again on a terminal that was cleared, at `row` (which
  // may have moved); "" when there is none.
  std::string redraw(Row row);
  // What the terminal gets on leaving the game (the old title back) and on taking it up
  // again after a suspension (the status's title once more).
  std::string leaving() const;
  std::string reentering() const;
  // Whether the spare row holds the status, which the shell must then go on below.
  bool onRow() const { return !text_.empty() && row_.row > 0; }
  const std::string& text() const { return text_; }

 private:
  std::string rowBytes(Row row) const;

  std::string text_;
  Row row_;
};

}  // namespace korvald
