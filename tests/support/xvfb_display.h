#pragma once
// An X display of a test's or benchmark's own, from xvfb-run, with a scratch directory
// beside it: what the window's end-to-end tests and benchmarks share.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "scratch_folder.h"
#include "shell.h"

namespace korvald::test_support {

// xvfb-run keeps the display while its command waits for a stop file in the scratch
// directory; the destructor writes that file, waits for the display to end and removes the
// directory.
class XvfbDisplay {
 public:
  // `name` begins the scratch directory's name (made afresh, unguessable, in the temporary
  // directory).
  explicit XvfbDisplay(const std::string& name) : scratch_(name) {
    if (!scratch_.made()) return;
    // The display's shell works in the scratch directory, so no path is inside its quotes.
    started_ = launch(cd() +
                      "(xvfb-run -a -s '-screen 0 1280x1024x24' sh -c 'echo \"$DISPLAY\" > "
                      "display.tmp; echo \"$XAUTHORITY\" > xauthority; mv display.tmp display; "
                      "while [ ! -e stop ]; do sleep 0.1; done' > /dev/null 2>&1; touch ended) &");
    if (started_ &&
        poll(std::chrono::seconds(20), [&] { return std::filesystem::exists(path("display")); })) {
      env_ = "env DISPLAY=" + quoted(firstLine(path("display"))) +
             " XAUTHORITY=" + quoted(firstLine(path("xauthority"))) + " ";
    }
  }
  ~XvfbDisplay() {
    if (!scratch_.made()) return;
    std::ofstream(path("stop")).put('\n');
    if (started_) {
      poll(std::chrono::seconds(10), [&] { return std::filesystem::exists(path("ended")); });
    }
  }
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  // Whether the display came up.
  bool ready() const { return !env_.empty(); }
  // The scratch directory, and a file in it.
  const std::filesystem::path& dir() const { return scratch_.path(); }
  std::filesystem::path path(const char* name) const { return scratch_.path(name); }
  // The shell's words that put a command on the display ("env DISPLAY=... XAUTHORITY=... ").
  const std::string& env() const { return env_; }
  // The shell's words that run a command in the scratch directory ("cd ... && ").
  std::string cd() const { return "cd " + quoted(dir().string()) + " && "; }

 private:
  ScratchFolder scratch_;  // removed after the display has ended
  std::string env_;
  bool started_ = false;
};

}  // namespace korvald::test_support
