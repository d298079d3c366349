// The real program in a real terminal: tmux runs it in a pane of a private server, the
// test types keys and reads the pane. Skipped where tmux is not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shell.h"

namespace korvald {
namespace {

namespace fs = std::filesystem;

using test_support::poll;
using test_support::quoted;
using test_support::run;

std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One tmux server of our own with one pane running an interactive shell, in which the test
// starts the game. The shell notes the terminal settings before and after, the game's
// process id and its exit status in files of a scratch directory.
class Pane {
 public:
  Pane(int columns, int rows) {
    static int serial = 0;
    dir_ = fs::temp_directory_path() /
           ("korvald-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    fs::create_directories(dir_);
    socket_ = (dir_ / "tmux").string();  // goes with the scratch directory
    tmux("-f /dev/null new-session -d -x " + std::to_string(columns) + " -y " +
         std::to_string(rows) + " -s game 'env PS1=\"$ \" bash --norc --noprofile -i'");
    tmux("set-option -g status off");
  }
  ~Pane() {
    tmux("kill-server");
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::string tmux(const std::string& arguments) const {
    return run("tmux -S " + quoted(socket_) + " " + arguments + " 2>/dev/null");
  }
  void type(const std::string& keys) const { tmux("send-keys -t game " + keys); }
  void typeLine(const std::string& line) const {
    tmux("send-keys -t game -l " + quoted(line));
    type("Enter");
  }
  std::string screen() const { return tmux("capture-pane -p -t game"); }
  std::string file(const char* name) const { return readFile(dir_ / name); }
  fs::path path(const char* name) const { return dir_ / name; }

  // Starts the game with `redirections` in the shell, noting what the checks need; `launcher`
  // comes before the binary's path (an environment to run it in, say).
  void startGame(const std::string& redirections = "", const std::string& launcher = "") const {
    const std::string d = dir_.string();
    const std::string game = "echo $$ > " + quoted(d + "/pid") + "; exec " + launcher +
                             quoted(KORVALD_BINARY) + " " + redirections;
    // In a subshell, so that a stopped game stops the whole line and the rest waits for it.
    // The settings, and the flags of the file description the shell shares with the game
    // (where /proc shows them).
    const std::string settings = "(stty -g; grep ^flags /proc/self/fdinfo/0 2> /dev/null) > ";
    typeLine("(" + settings + quoted(d + "/before") + "; sh -c " + quoted(game) + "; echo $? > " +
             quoted(d + "/status.tmp") + "; " + settings + quoted(d + "/after") + "; mv " +
             quoted(d + "/status.tmp") + " " + quoted(d + "/status") + ")");
  }

  // Runs the game in place of the pane's shell, as a terminal started with the game as its
  // command does: in the group of the session's leader (a shell without job control that
  // notes its exit status), where no shell can continue a stopped game. Everything the pane
  // shows is copied to the file "output".
  void runGameInsteadOfTheShell() const {
    const std::string script =
        quoted(KORVALD_BINARY) + "; echo $? > " + quoted(path("status.tmp").string()) + "; mv " +
        quoted(path("status.tmp").string()) + " " + quoted(path("status").string());
    tmux("respawn-pane -k -t game " + quoted("exec sh -c " + quoted(script)));
    tmux("pipe-pane -o -t game " + quoted("cat >> " + quoted(path("output").string())));
  }
  // Stops or restarts the output to the pane, as Ctrl+S and Ctrl+Q would with flow
  // control on, or a connection that freezes and comes back.
  bool setOutputFlowing(bool flowing) const {
    const int fd = ::open(tty().c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) return false;
    const bool done = ::tcflow(fd, flowing ? TCOON : TCOOFF) == 0;
    ::close(fd);
    return done;
  }
  // Writes `bytes` to the pane's terminal as any program there could, past the game.
  bool writeToTerminal(const std::string& bytes) const {
    const int fd = ::open(tty().c_str(), O_WRONLY | O_NOCTTY);
    if (fd < 0) return false;
    const bool done = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    return done;
  }

  // Polls the pane until it shows `text`; false after the timeout.
  bool waitFor(const std::string& text, std::chrono::seconds timeout = std::chrono::seconds(10)) {
    return poll(timeout, [&] { return screen().find(text) != std::string::npos; });
  }
  // Polls the pane until it no longer shows `text`; false after the timeout.
  bool waitForNo(const std::string& text, std::chrono::seconds timeout = std::chrono::seconds(10)) {
    return poll(timeout, [&] { return screen().find(text) == std::string::npos; });
  }
  // The game's exit status once the shell has noted it, or -1 after the timeout.
  int waitForStatus(std::chrono::seconds timeout = std::chrono::seconds(10)) {
    if (!poll(timeout, [&] { return fs::exists(path("status")); })) return -1;
    return std::stoi(file("status"));
  }
  bool cursorVisible() const {
    return tmux("display-message -p -t game '#{cursor_flag}'")[0] == '1';
  }

 private:
  // The pane's terminal device.
  std::string tty() const {
    std::string name = tmux("display-message -p -t game '#{pane_tty}'");
    if (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
  }

  std::string socket_;
  fs::path dir_;
};

// The game on a pseudo-terminal of the test's own, as the leader of its session, whose
// output is read only when the test reads it: a terminal that stops taking output, as a
// frozen connection or a stalled terminal does, is one the test does not read.
class PseudoTerminal {
 public:
  PseudoTerminal(int columns, int rows) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    const char* name = ::ptsname(master_);
    if (name == nullptr) return;
    const std::string slave = name;
    resize(columns, rows);
    // Made before the fork: the child only opens, duplicates and runs the game.
    std::vector<std::string> environment = {"TERM=xterm-256color", "LANG=C.UTF-8"};
    for (char** e = environ; *e != nullptr; ++e) {
      if (!std::string_view(*e).starts_with("TERM=") && !std::string_view(*e).starts_with("LC_") &&
          !std::string_view(*e).starts_with("LANG=")) {
        environment.emplace_back(*e);
      }
    }
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(KORVALD_BINARY), nullptr};
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();
      const int fd = ::open(slave.c_str(), O_RDWR);
      if (fd < 0 || ::ioctl(fd, TIOCSCTTY, 0) != 0) ::_exit(126);
      ::dup2(fd, 0);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      if (fd > 2) ::close(fd);
      ::close(master_);
      ::execve(KORVALD_BINARY, argv, envp.data());
      ::_exit(127);
    }
  }
  ~PseudoTerminal() {
    if (pid_ > 0 && status_ < 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // A new window size, which tells the game with SIGWINCH.
  void resize(int columns, int rows) const {
    const winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0,
                       0};
    ::ioctl(master_, TIOCSWINSZ, &size);
  }
  void type(std::string_view keys) const {
    [[maybe_unused]] const ssize_t written = ::write(master_, keys.data(), keys.size());
  }
  // Reads what the game wrote until `text` comes (true) or `timeout` passes.
  bool readUntil(std::string_view text, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (output_.find(text) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !readSome(static_cast<int>(left.count()))) return false;
    }
    return true;
  }
  // Reads everything still to come; the game must have ended.
  void readToTheEnd() {
    while (readSome(2000)) {
    }
  }
  const std::string& output() const { return output_; }
  // The game's exit status (128 plus the signal when one killed it), or -1 when it has not
  // ended within `timeout`.
  int waitForStatus(std::chrono::milliseconds timeout) {
    poll(timeout, [&] {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return true;
    });
    return status_;
  }

 private:
  // False at the end of the output (the game and all it started are gone) or after
  // `milliseconds` with nothing to read.
  bool readSome(int milliseconds) {
    pollfd fd{master_, POLLIN, 0};
    if (::poll(&fd, 1, milliseconds) <= 0) return false;
    char bytes[65536];
    const ssize_t count = ::read(master_, bytes, sizeof bytes);
    if (count <= 0) return false;
    output_.append(bytes, static_cast<std::size_t>(count));
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  int status_ = -1;
  std::string output_;
};

// The game ends on a signal or Ctrl+C while its terminal reads nothing, and what shows the
// cursor again, ends synchronized output and resets the colours still reaches the terminal,
// last of all: a terminal that reads again is left with its cursor, at the cost of the
// frames it never read.
TEST(TerminalOnAPseudoTerminal, EndingWhileTheTerminalReadsNothingStillShowsTheCursorAgain) {
  struct Case {
    int signal;  // 0: Ctrl+C typed
    int status;
  };
  for (const Case& c : {Case{SIGTERM, 143}, Case{SIGHUP, 129}, Case{SIGINT, 130}, Case{0, 130}}) {
    SCOPED_TRACE(c.signal == 0 ? "Ctrl+C" : strsignal(c.signal));
    PseudoTerminal terminal(80, 25);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.readUntil("\x1b[?25l", std::chrono::seconds(10)));
    // Each resize repaints the whole screen, some 2 KB: far more than the terminal holds
    // unread (tens of kilobytes).
    for (int n = 0; n < 100; ++n) {
      terminal.resize(80 + n % 2, 25);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (c.signal == 0) {
      terminal.type("\x03");
    } else {
      ::kill(terminal.pid(), c.signal);
    }
    EXPECT_EQ(terminal.waitForStatus(std::chrono::seconds(5)), c.status);
    terminal.readToTheEnd();
    // What was written after the last end of synchronized output: the restore.
    const std::string& output = terminal.output();
    const std::size_t last = output.rfind("\x1b[?2026l");
    ASSERT_NE(last, std::string::npos);
    const std::string tail = output.substr(last);
    EXPECT_NE(tail.find("\x1b[?25h"), std::string::npos) << "the cursor never shown again";
    EXPECT_NE(tail.find("\x1b[0m"), std::string::npos) << "the colours never reset";
    EXPECT_EQ(tail.find("\x1b[?25l"), std::string::npos);
    EXPECT_EQ(tail.find("\x1b[?2026h"), std::string::npos);
    EXPECT_LT(tail.size(), 40u) << "more than the restore after it";
  }
}

class TerminalEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux > /dev/null 2>&1") != 0) GTEST_SKIP() << "tmux not installed";
  }

  // Whether the pane comes to show `text`; if not, what it shows instead.
  static testing::AssertionResult shows(Pane& pane, const std::string& text) {
    if (pane.waitFor(text)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "no \"" << text << "\" in:\n" << pane.screen();
  }
  // Starts the game and waits for its first screen, the monitor-type prompt.
  static testing::AssertionResult startsAtThePrompt(Pane& pane) {
    pane.startGame();
    return shows(pane, "Moniter Type:");
  }

  // From the prompt: colour, the title, and the space bar to the menu.
  static testing::AssertionResult goesOnToTheMenu(Pane& pane) {
    pane.type("c");
    if (auto title = shows(pane, "Press [SPACE] To Begin"); !title) return title;
    pane.type("Space");
    return shows(pane, " GAME MENU ");
  }

  // The terminal as the game found it: same settings, cursor shown.
  static void expectRestored(const Pane& pane) {
    EXPECT_FALSE(pane.file("before").empty());
    EXPECT_EQ(pane.file("after"), pane.file("before"));
    EXPECT_TRUE(pane.cursorVisible());
  }
  // The game ended with `status` and left the terminal as it found it.
  static void expectEnded(Pane& pane, int status) {
    EXPECT_EQ(pane.waitForStatus(), status);
    expectRestored(pane);
  }
};

TEST_F(TerminalEndToEnd, KeysReachTheGameAndQuittingEndsWithStatusZero) {
  Pane pane(80, 25);
  ASSERT_TRUE(startsAtThePrompt(pane));
  EXPECT_FALSE(pane.cursorVisible());
  ASSERT_TRUE(goesOnToTheMenu(pane));
  pane.type("4");
  expectEnded(pane, 0);
  EXPECT_NE(pane.screen().find(" GAME MENU "), std::string::npos) << "the last screen stays";
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The pane's lines as the screen would show them `rows` down and `columns` right in a pane of
// `height` lines, from the lines of the screen in a pane of its own size.
std::vector<std::string> placed(const std::vector<std::string>& screen, int rows, int columns,
                                int height) {
  std::vector<std::string> lines(static_cast<std::size_t>(height));
  for (std::size_t row = 0; row < screen.size() && row < 25; ++row) {
    // capture-pane leaves out the blanks at the end of a line, so a blank line stays empty.
    if (!screen[row].empty()) {
      lines[row + static_cast<std::size_t>(rows)] =
          std::string(static_cast<std::size_t>(columns), ' ') + screen[row];
    }
  }
  return lines;
}

// In a terminal larger than the screen the screen sits in the middle (the odd row or column
// below and to the right). The last screen stays where it was, with the shell's prompt below
// it, or on its last row, which the game leaves blank, when there is no row below.
TEST_F(TerminalEndToEnd, QuittingLeavesTheWholeLastScreenWithThePromptBelowIt) {
  struct Case {
    int columns, rows;
    int rowOffset, columnOffset;
  };
  std::vector<std::string> menu;  // as the 80x25 pane shows it, the first case
  for (const Case& c :
       {Case{80, 25, 0, 0}, Case{80, 30, 2, 0}, Case{120, 40, 7, 20}, Case{121, 41, 8, 20}}) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    Pane pane(c.columns, c.rows);
    ASSERT_TRUE(startsAtThePrompt(pane));
    ASSERT_TRUE(goesOnToTheMenu(pane));
    std::vector<std::string> shown = linesOf(pane.screen());
    if (menu.empty()) menu = shown;
    shown.resize(static_cast<std::size_t>(c.rows));
    ASSERT_EQ(shown, placed(menu, c.rowOffset, c.columnOffset, c.rows));
    const std::string scrolledBefore = pane.tmux("display-message -p -t game '#{history_size}'");
    pane.type("4");
    expectEnded(pane, 0);
    const int pictureEnd = c.rowOffset + 25;
    const auto promptRow = static_cast<std::size_t>(c.rows > pictureEnd ? pictureEnd : 24);
    ASSERT_TRUE(pane.waitFor("\n$")) << pane.screen();
    std::vector<std::string> after = linesOf(pane.screen());
    ASSERT_GT(after.size(), promptRow);
    EXPECT_EQ(after[promptRow].substr(0, 1), "$") << pane.screen();
    after.resize(promptRow);
    shown.resize(promptRow);
    EXPECT_EQ(after, shown);
    EXPECT_EQ(pane.tmux("display-message -p -t game '#{history_size}'"), scrolledBefore);
  }
}

// A resize moves the screen to the middle of the new size, drawn afresh there.
TEST_F(TerminalEndToEnd, AResizeMovesTheScreenToTheMiddle) {
  Pane pane(80, 25);
  ASSERT_TRUE(startsAtThePrompt(pane));
  ASSERT_TRUE(goesOnToTheMenu(pane));
  const std::vector<std::string> menu = linesOf(pane.screen());
  pane.tmux("resize-window -t game -x 100 -y 30");
  const std::vector<std::string> middle = placed(menu, 2, 10, 30);
  EXPECT_TRUE(poll(std::chrono::seconds(10), [&] {
    std::vector<std::string> shown = linesOf(pane.screen());
    shown.resize(30);
    return shown == middle;
  })) << pane.screen();
  pane.tmux("resize-window -t game -x 80 -y 25");
  EXPECT_TRUE(poll(std::chrono::seconds(10), [&] { return linesOf(pane.screen()) == menu; }))
      << pane.screen();
  pane.type("4");
  expectEnded(pane, 0);
}

// The window is a program of its own: the terminal's game maps no SDL, nor what SDL
// would bring in with it.
TEST_F(TerminalEndToEnd, TheGameInTheTerminalLoadsNoSdl) {
  Pane pane(80, 25);
  ASSERT_TRUE(startsAtThePrompt(pane));
  const std::string maps =
      readFile("/proc/" + std::to_string(std::stoi(pane.file("pid"))) + "/maps");
  ASSERT_NE(maps.find("libc"), std::string::npos) << "the game's maps not read:\n" << maps;
  EXPECT_EQ(maps.find("libSDL2"), std::string::npos) << maps;
  pane.type("C-c");
  expectEnded(pane, 130);
}

TEST_F(TerminalEndToEnd, CtrlCEndsWithStatus130AndTheTerminalRestored) {
  Pane pane(80, 25);
  ASSERT_TRUE(startsAtThePrompt(pane));
  pane.type("C-c");
  expectEnded(pane, 130);
}

// Not only the signals a player sends: one a script or a stray timer sends ends the game as
// well, never leaving the terminal raw.
TEST_F(TerminalEndToEnd, ATerminatingSignalEndsWith128PlusItsNumber) {
  for (const int signal : {SIGTERM, SIGUSR1, SIGALRM}) {
    SCOPED_TRACE(strsignal(signal));
    Pane pane(80, 25);
    ASSERT_TRUE(startsAtThePrompt(pane));
    run("kill -" + std::to_string(signal) + " " + pane.file("pid"));
    expectEnded(pane, 128 + signal);
  }
}

// However long the terminal takes no output, a signal to end or Ctrl+C ends the game, with
// the terminal's settings put back and, once output flows again, the cursor shown.
TEST_F(TerminalEndToEnd, EndsOnASignalOrCtrlCWhileTheTerminalTakesNoOutput) {
  struct Case {
    const char* how;  // a signal, or the keys to type
    int status;
  };
  for (const Case& c : {Case{"TERM", 143}, Case{"HUP", 129}, Case{"INT", 130}, Case{"C-c", 130}}) {
    SCOPED_TRACE(c.how);
    Pane pane(80, 25);
    ASSERT_TRUE(startsAtThePrompt(pane));
    pane.type("c");  // the title's animation writes frame after frame
    ASSERT_TRUE(pane.setOutputFlowing(false));
    // Time for the game to come to a frame the terminal will not take.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (std::string(c.how).starts_with("C-")) {
      pane.type(c.how);
    } else {
      run("kill -" + std::string(c.how) + " " + pane.file("pid"));
    }
    EXPECT_EQ(pane.waitForStatus(), c.status);
    ASSERT_TRUE(pane.setOutputFlowing(true));
    EXPECT_FALSE(pane.file("before").empty());
    EXPECT_EQ(pane.file("after"), pane.file("before"));
    EXPECT_TRUE(poll(std::chrono::seconds(5), [&] { return pane.cursorVisible(); }));
  }
}

// Started with a signal to end ignored (by nohup, or as a background job of a shell without
// job control), the game keeps it ignored and plays on; Ctrl+C typed is a key, not that
// signal, and still works.
TEST_F(TerminalEndToEnd, ASignalIgnoredAtTheStartStaysIgnored) {
  for (const std::string signal : {"INT", "QUIT", "TERM", "HUP"}) {
    SCOPED_TRACE(signal);
    Pane pane(80, 25);
    pane.startGame("", "sh -c " + quoted("trap '' " + signal + "; exec \"$0\"") + " ");
    ASSERT_TRUE(shows(pane, "Moniter Type:"));
    run("kill -" + signal + " " + pane.file("pid"));
    // Typed after the signal came: the game reads them after it.
    ASSERT_TRUE(goesOnToTheMenu(pane));
    pane.type("C-c");
    expectEnded(pane, 130);
  }
}

TEST_F(TerminalEndToEnd, CtrlZSuspendsWithTheTerminalRestoredAndResumeRepaints) {
  Pane pane(80, 25);
  ASSERT_TRUE(startsAtThePrompt(pane));
  pane.type("C-z");
  ASSERT_TRUE(shows(pane, "Stopped"));
  EXPECT_TRUE(pane.cursorVisible());
  pane.typeLine("clear; fg");
  ASSERT_TRUE(shows(pane, "Moniter Type:"));
  EXPECT_FALSE(pane.cursorVisible());
  pane.type("c");  // raw mode again: one key, no Enter needed
  ASSERT_TRUE(shows(pane, "Press [SPACE] To Begin"));
  pane.type("C-c");
  expectEnded(pane, 130);
}

// Stopped and continued from outside (kill -STOP, kill -CONT), which no shell sees, with the
// terminal written over meanwhile: once continued the game draws its whole screen again.
TEST_F(TerminalEndToEnd, StoppedAndContinuedFromOutsideTheGameRepaintsItsScreen) {
  Pane pane(80, 25);
  ASSERT_TRUE(startsAtThePrompt(pane));
  ASSERT_TRUE(goesOnToTheMenu(pane));
  const std::string menu = pane.screen();
  const std::string pid = std::to_string(std::stoi(pane.file("pid")));
  run("kill -STOP " + pid);
  ASSERT_TRUE(poll(std::chrono::seconds(10), [&] {
    const std::string stat = readFile("/proc/" + pid + "/stat");
    const std::size_t name = stat.rfind(')');
    return name != std::string::npos && stat.substr(name, 3) == ") T";
  })) << "never stopped";
  ASSERT_TRUE(pane.writeToTerminal("\x1b[0m\x1b[H\x1b[2J\x1b[12;30Hwritten over"));
  ASSERT_TRUE(shows(pane, "written over"));
  run("kill -CONT " + pid);
  EXPECT_TRUE(poll(std::chrono::seconds(10), [&] { return pane.screen() == menu; }))
      << pane.screen();
  pane.type("4");
  expectEnded(pane, 0);
}

TEST_F(TerminalEndToEnd, CtrlZThatCannotStopTheGameKeepsTheTerminalAsTheGameSetIt) {
  Pane pane(80, 25);
  pane.runGameInsteadOfTheShell();
  ASSERT_TRUE(shows(pane, "Moniter Type:"));
  pane.type("C-z");
  pane.type("c");  // read after the Ctrl+Z: by the time it shows, the Ctrl+Z was handled
  ASSERT_TRUE(shows(pane, "Press [SPACE] To Begin"));
  EXPECT_FALSE(pane.cursorVisible());
  // The terminal was never handed back: no cursor shown, no colours reset on the way.
  EXPECT_EQ(pane.file("output").find("\x1b[?25h"), std::string::npos);
  pane.type("C-c");
  EXPECT_EQ(pane.waitForStatus(), 130);
}

// Output held while the game was stopped (tcflow, as a program run from the shell may leave
// it; a typed Ctrl+S the kernel undoes itself when raw mode turns flow control off): once
// continued, the game must let it flow again, or it would wait in its first write for good.
TEST_F(TerminalEndToEnd, ResumingUndoesAnOutputStopMadeWhileStopped) {
  Pane pane(80, 25);
  // A shell without line editing and with its output out of the way (fg writes the job's
  // command): typed lines are read, and echoed by the terminal, while output is stopped.
  pane.typeLine("set +o emacs +o vi; exec > /dev/null 2>&1");
  pane.startGame("> /dev/tty");
  ASSERT_TRUE(shows(pane, "Moniter Type:"));
  pane.type("C-z");
  pane.typeLine("clear > /dev/tty");
  ASSERT_TRUE(pane.waitForNo("Moniter")) << "stopped and cleared away:\n" << pane.screen();
  ASSERT_TRUE(pane.setOutputFlowing(false));
  pane.typeLine("fg");
  ASSERT_TRUE(shows(pane, "Moniter Type:"));
  pane.type("c");
  ASSERT_TRUE(shows(pane, "Press [SPACE] To Begin"));
  pane.type("C-c");
  expectEnded(pane, 130);
}

// A locale whose character set is not UTF-8: 7-bit bytes only (an 8-bit byte could start a
// control string on such a terminal), lines drawn with the terminal's line-drawing set, and
// the game plays as ever.
TEST_F(TerminalEndToEnd, WithoutUtf8TheGameSendsSevenBitBytesAndStaysPlayable) {
  Pane pane(80, 25);
  pane.tmux("pipe-pane -o -t game " + quoted("cat >> " + quoted(pane.path("output").string())));
  pane.startGame("", "env LC_ALL=C ");
  ASSERT_TRUE(shows(pane, "Moniter Type:"));
  // tmux shows the line-drawing set's letters in its copy of the pane: "l q k" is a corner,
  // a line and a corner.
  EXPECT_NE(pane.screen().find("lqqqqqqqq"), std::string::npos) << pane.screen();
  ASSERT_TRUE(goesOnToTheMenu(pane));
  pane.type("1");
  ASSERT_TRUE(shows(pane, "Level:"));
  pane.type("q");
  ASSERT_TRUE(shows(pane, "You have decided to admit"));
  pane.type("1");  // the quit dialog's "yes"
  expectEnded(pane, 0);
  const std::string output = pane.file("output");
  ASSERT_FALSE(output.empty());
  const auto eightBit = std::find_if(output.begin(), output.end(),
                                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  EXPECT_EQ(eightBit, output.end()) << "8-bit byte at " << (eightBit - output.begin());
  EXPECT_NE(output.find("\x1b(0"), std::string::npos);
}

TEST_F(TerminalEndToEnd, ATooSmallTerminalHoldsTheGameUntilItIsEnlarged) {
  Pane pane(80, 24);
  pane.startGame();
  ASSERT_TRUE(shows(pane, "This window is 80x24."));
  EXPECT_NE(pane.screen().find("Need 80x25."), std::string::npos);
  EXPECT_NE(pane.screen().find("Ctrl+C quits."), std::string::npos);
  EXPECT_EQ(pane.screen().find("Moniter"), std::string::npos);
  pane.tmux("resize-window -t game -x 80 -y 25");
  ASSERT_TRUE(shows(pane, "Moniter Type:"));
  EXPECT_EQ(pane.screen().find("Need 80x25"), std::string::npos) << "repainted in full";
  // Shrunk while running: the notice again, and Ctrl+C still quits from there.
  pane.tmux("resize-window -t game -x 60 -y 25");
  ASSERT_TRUE(shows(pane, "This window is 60x25."));
  pane.type("C-c");
  expectEnded(pane, 130);
}

TEST_F(TerminalEndToEnd, WithoutATerminalItSaysSoAndEndsWithStatusOne) {
  struct Case {
    const char* redirection;
    const char* launcher;
    const char* said;  // a word the message must hold
  };
  // A terminal whose type is unknown or "dumb" cannot move the cursor: no terminal for us.
  // No display either, or a build with the window would open it instead.
  constexpr const char* kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY ";
  for (const Case& c :
       {Case{"< /dev/null", kNoDisplay, "terminal"}, Case{"> /dev/null", kNoDisplay, "terminal"},
        Case{"", "env -u DISPLAY -u WAYLAND_DISPLAY -u TERM ", "TERM"},
        Case{"", "env -u DISPLAY -u WAYLAND_DISPLAY TERM=dumb ", "TERM"}}) {
    SCOPED_TRACE(std::string(c.launcher) + c.redirection);
    Pane pane(80, 25);
    pane.startGame(std::string(c.redirection) + " 2> " + quoted(pane.path("errors").string()),
                   c.launcher);
    EXPECT_EQ(pane.waitForStatus(), 1);
    const std::string errors = pane.file("errors");
    EXPECT_NE(errors.find(c.said), std::string::npos) << errors;
    EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "one line: " << errors;
    EXPECT_EQ(pane.file("after"), pane.file("before"));
    EXPECT_EQ(pane.screen().find("Moniter"), std::string::npos) << "the terminal left alone";
  }
}

}  // namespace
}  // namespace korvald

namespace korvald {
namespace {

// A golden recording played back in the terminal and recorded again, sped up to as fast as
// possible on the way: the same game to the byte, and the terminal as it was.
TEST_F(TerminalEndToEnd, ARecordingOfAPlaybackIsTheSameGame) {
  const fs::path golden = fs::path(KORVALD_SOURCE_DIR) / "tests/recordings/long-game.kvr";
  Pane pane(80, 25);
  const fs::path again = pane.path("again.kvr");
  pane.startGame("--replay " + quoted(golden.string()) + " --record " + quoted(again.string()));
  ASSERT_TRUE(shows(pane, "Moniter Type:"));
  pane.type("+ + + + + +");
  expectEnded(pane, 0);
  EXPECT_EQ(readFile(again), readFile(golden)) << "the playback's recording differs";
  EXPECT_FALSE(fs::exists(pane.path("again.kvr.part")));
}

// Signals to end that keep coming once the game has begun to end (a closing terminal sends
// SIGHUP again; SIGTERMs in a row) cut nothing short: the recording is named, whole.
TEST_F(TerminalEndToEnd, SignalsThatKeepComingAsTheGameEndsLoseNoRecording) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    Pane pane(80, 25);
    const fs::path file = pane.path("game.kvr");
    pane.startGame("--record " + quoted(file.string()));
    ASSERT_TRUE(shows(pane, "Moniter Type:"));
    pane.type("c");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // a block or so
    const pid_t pid = std::stoi(pane.file("pid"));
    // A burst, until the game is gone: the first ends it, the rest land as it ends.
    for (int sent = 0; sent < 40'000 && ::kill(pid, signal) == 0; ++sent) ::usleep(25);
    EXPECT_EQ(pane.waitForStatus(), 128 + signal);
    EXPECT_FALSE(fs::exists(pane.path("game.kvr.part")));
    ASSERT_TRUE(fs::exists(file));
    const std::string checked =
        run(quoted(KORVALD_BINARY) + " --replay " + quoted(file.string()) + " --verify");
    EXPECT_NE(checked.find("ended from outside (" + std::to_string(128 + signal) + ")"),
              std::string::npos)
        << checked;
    EXPECT_NE(checked.find(": matches"), std::string::npos) << checked;
    // Nothing else left in the folder of the recording: no file half made.
    int others = 0;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
      if (entry.path().filename().string().starts_with("game.kvr.")) ++others;
    }
    EXPECT_EQ(others, 0);
  }
}

// A file-size limit (ulimit -f) reached while recording is a write that fails, as a full
// disk is: the game goes on and ends as it would, the terminal is put back, the failure is
// said at the end, and what was written stays a recording that verifies.
TEST_F(TerminalEndToEnd, AFileSizeLimitIsAFailedWriteNotTheGamesEnd) {
  Pane pane(80, 25);
  const fs::path file = pane.path("game.kvr");
  pane.startGame("--record " + quoted(file.string()) + " 2> " + quoted(pane.path("err").string()),
                 "prlimit --fsize=64 ");
  ASSERT_TRUE(shows(pane, "Moniter Type:"));
  pane.type("c");
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // the title: blocks go out
  pane.type("Space");
  ASSERT_TRUE(pane.waitFor("GAME MENU"));
  for (int i = 0; i < 6; ++i) {
    pane.type("1");  // play, and back to the menu: more of the game to write
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    pane.type("q 2");
    ASSERT_TRUE(pane.waitFor("GAME MENU"));
  }
  pane.type("4");
  expectEnded(pane, 0);
  EXPECT_NE(pane.file("err").find("cannot write the recording"), std::string::npos)
      << pane.file("err");
  const fs::path kept = fs::exists(file) ? file : pane.path("game.kvr.part");
  ASSERT_TRUE(fs::exists(kept));
  const std::string checked =
      run(quoted(KORVALD_BINARY) + " --replay " + quoted(kept.string()) + " --verify");
  EXPECT_NE(checked.find(": matches"), std::string::npos) << checked;
}

// A golden recording played back, jumped on and taken over: the keys then play the game,
// which ends as the player ends it, and its recording verifies.
TEST_F(TerminalEndToEnd, APlaybackJumpedOnAndTakenOverIsAGameOfItsOwn) {
  const fs::path golden = fs::path(KORVALD_SOURCE_DIR) / "tests/recordings/long-game.kvr";
  Pane pane(80, 25);
  const fs::path taken = pane.path("taken.kvr");
  pane.startGame("--replay " + quoted(golden.string()) + " --record " + quoted(taken.string()));
  ASSERT_TRUE(shows(pane, "Moniter Type:"));
  pane.type("Right Right Right");  // on to 0:30 and more: the game, not the title
  ASSERT_TRUE(pane.waitFor("Points:"));
  // Where the playback stands, of how long, in the terminal's title.
  const auto title = [&] { return pane.tmux("display-message -p -t game '#{pane_title}'"); };
  EXPECT_TRUE(poll(std::chrono::seconds(5), [&] {
    return title().find(" / 3:19") != std::string::npos;
  })) << title();
  pane.type("t");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  pane.type("q");
  ASSERT_TRUE(pane.waitFor("inferiority"));
  pane.type("1");
  expectEnded(pane, 0);
  ASSERT_TRUE(fs::exists(taken));
  const std::string checked =
      run(quoted(KORVALD_BINARY) + " --replay " + quoted(taken.string()) + " --verify");
  EXPECT_NE(checked.find("ended by itself (0)"), std::string::npos) << checked;
  EXPECT_NE(checked.find(": matches"), std::string::npos) << checked;
  EXPECT_NE(readFile(taken), readFile(golden)) << "a game of its own";
}

}  // namespace
}  // namespace korvald

namespace korvald {
namespace {

// A playback taken over is kept as it goes from there, as a game played is: killed with
// SIGKILL after the take-over, it leaves a .part among the kept games, which verifies.
TEST_F(TerminalEndToEnd, APlaybackTakenOverIsKeptAsItGoesAndOutlivesSigkill) {
  const fs::path golden = fs::path(KORVALD_SOURCE_DIR) / "tests/recordings/long-game.kvr";
  Pane pane(80, 25);
  const fs::path data = pane.path("data");
  pane.startGame("--replay " + quoted(golden.string()), "env XDG_DATA_HOME=" + quoted(data) + " ");
  ASSERT_TRUE(shows(pane, "Moniter Type:"));
  pane.type("Right Right Right");  // on to 0:30 and more: the game, not the title
  ASSERT_TRUE(pane.waitFor("Points:"));
  pane.type("t");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  pane.type("4 Space 6 Space");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // a block or so
  ASSERT_EQ(::kill(std::stoi(pane.file("pid")), SIGKILL), 0);
  EXPECT_EQ(pane.waitForStatus(), 128 + SIGKILL);
  std::vector<fs::path> kept;
  std::error_code missing;
  for (const auto& entry : fs::directory_iterator(data / "korvald/games", missing)) {
    kept.push_back(entry.path());
  }
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].extension(), ".part") << kept[0];
  const std::string checked =
      run(quoted(KORVALD_BINARY) + " --replay " + quoted(kept[0].string()) + " --verify");
  EXPECT_NE(checked.find(": interrupted"), std::string::npos) << checked;
  EXPECT_NE(checked.find(": matches"), std::string::npos) << checked;
}

// Games kept in a data folder of the test's own: two played, back to the menu and quit from
// there, the second shorter, are no new best (nothing was scored); a third, a golden game
// taken over and quit from the question with its points, is. In a pane with rows to spare
// the line below the picture says so; an 80x25 pane's last screen stays as the game left
// it. All are listed in order, each with how it ended, and verify; the last and the best
// play back.
TEST_F(TerminalEndToEnd, GamesAreKeptListedAndPlayedBackAndANewBestIsSaidBelowThePicture) {
  const fs::path golden = fs::path(KORVALD_SOURCE_DIR) / "tests/recordings/long-game.kvr";
  for (const int rows : {30, 25}) {
    SCOPED_TRACE(std::to_string(rows) + " rows");
    Pane pane(80, rows);
    const std::string data = pane.path("data").string();
    const std::string launcher = "env XDG_DATA_HOME=" + quoted(data) + " ";
    for (const int playSeconds : {3, 0}) {
      std::error_code ignored;
      fs::remove(pane.path("status"), ignored);
      pane.startGame("", launcher);
      ASSERT_TRUE(pane.waitFor("Moniter Type:"));
      ASSERT_TRUE(goesOnToTheMenu(pane));
      pane.type("1");  // play: a game only taken to the menu is not kept
      ASSERT_TRUE(pane.waitFor("Points:"));
      std::this_thread::sleep_for(std::chrono::seconds(playSeconds));
      pane.type("q");
      ASSERT_TRUE(pane.waitFor("inferiority"));
      pane.type("2");
      ASSERT_TRUE(pane.waitFor(" GAME MENU "));
      pane.type("4");
      expectEnded(pane, 0);
      EXPECT_EQ(pane.screen().find("A new best"), std::string::npos) << pane.screen();
    }
    std::error_code ignored;
    fs::remove(pane.path("status"), ignored);
    pane.startGame("--replay " + quoted(golden.string()), launcher);
    ASSERT_TRUE(shows(pane, "Moniter Type:"));
    // On to 0:40, where points were scored.
    const auto title = [&] { return pane.tmux("display-message -p -t game '#{pane_title}'"); };
    for (const char* at : {"0:10", "0:20", "0:30", "0:40"}) {
      pane.type("Right");
      EXPECT_TRUE(poll(std::chrono::seconds(5), [&] { return title().find(at) == 0; })) << title();
    }
    ASSERT_TRUE(pane.waitFor("Points:"));
    pane.type("t");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    pane.type("q");
    ASSERT_TRUE(pane.waitFor("inferiority"));
    const std::vector<std::string> question = linesOf(pane.screen());
    const std::string scrolledBefore = pane.tmux("display-message -p -t game '#{history_size}'");
    pane.type("1");
    expectEnded(pane, 0);
    std::vector<std::string> after = linesOf(pane.screen());
    if (rows == 25) {
      // Its last two rows hold no text: the news goes there, and nothing scrolls away.
      ASSERT_GT(after.size(), 24u) << pane.screen();
      EXPECT_EQ(after[23].rfind("A new best: ", 0), 0u) << pane.screen();
      EXPECT_EQ(after[24].substr(0, 1), "$") << "the shell goes on below it";
      after.resize(23);
      std::vector<std::string> shown = question;
      shown.resize(23);
      EXPECT_EQ(after, shown) << "the last screen is as the game left it";
      EXPECT_EQ(pane.tmux("display-message -p -t game '#{history_size}'"), scrolledBefore);
      continue;
    }
    ASSERT_GT(after.size(), 28u) << pane.screen();
    EXPECT_EQ(after[27].rfind("A new best: ", 0), 0u) << pane.screen();
    EXPECT_EQ(after[27].find("A new best: 0 points"), std::string::npos) << pane.screen();
    EXPECT_EQ(after[28].substr(0, 1), "$") << "the shell goes on below it";

    const std::string program = "XDG_DATA_HOME=" + quoted(data) + " " + quoted(KORVALD_BINARY);
    const std::vector<std::string> table = linesOf(run(program + " --games"));
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[1].rfind("   1 ", 0), 0u);
    EXPECT_NE(table[1].find("quit (question)"), std::string::npos) << table[1];
    for (const std::size_t row : {1u, 2u, 3u}) {
      EXPECT_LT(table[row].size(), 80u) << table[row];
      if (row > 1) {
        EXPECT_NE(table[row].find("quit (menu)"), std::string::npos) << table[row];
      }
      EXPECT_NE(table[row].find("verifies"), std::string::npos) << table[row];
    }
    // The best is the game taken over, the last one too; of the two others, the shorter.
    for (const char* which :
         {" --replay-last --verify", " --replay-best --verify", " --replay-rank 2 --verify"}) {
      EXPECT_NE(run(program + which).find(": matches"), std::string::npos) << which;
    }
    EXPECT_NE(run(program + " --replay-rank 4 2>&1; echo $?").find("\n8\n"), std::string::npos);
  }
}

// A game killed on the way leaves its .part in the folder: listed as an interrupted game,
// and played back from the list.
TEST_F(TerminalEndToEnd, AGameKilledOnTheWayIsListedAsInterrupted) {
  Pane pane(80, 25);
  const std::string data = pane.path("data").string();
  pane.startGame("", "env XDG_DATA_HOME=" + quoted(data) + " ");
  ASSERT_TRUE(pane.waitFor("Moniter Type:"));
  ASSERT_TRUE(goesOnToTheMenu(pane));
  pane.type("1");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // a block or more written
  run("kill -KILL " + pane.file("pid"));
  EXPECT_EQ(pane.waitForStatus(), 128 + SIGKILL);
  const std::string program = "XDG_DATA_HOME=" + quoted(data) + " " + quoted(KORVALD_BINARY);
  const std::vector<std::string> table = linesOf(run(program + " --games"));
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[1].rfind("   1 ", 0), 0u) << table[1];
  EXPECT_NE(table[1].find("interrupted"), std::string::npos) << table[1];
  EXPECT_NE(table[1].find("verifies"), std::string::npos) << table[1];
  const std::string checked = run(program + " --replay-rank 1 --verify");
  EXPECT_NE(checked.find(".kvr.part: interrupted"), std::string::npos) << checked;
  EXPECT_NE(checked.find(": matches"), std::string::npos) << checked;
}

}  // namespace
}  // namespace korvald

namespace korvald {
namespace {

const fs::path kInterrupted =
    fs::path(KORVALD_SOURCE_DIR) / "tests/recordings/interrupted.kvr.part";

std::string paneTitle(const Pane& pane) {
  return pane.tmux("display-message -p -t game '#{pane_title}'");
}

// A playback stopped by Ctrl+C or a signal is no playback that went another way: it ends
// with the stop's status and says where it stood, and the row below the picture that showed
// where it stood is cleared, with the shell's prompt alone on it.
TEST_F(TerminalEndToEnd, APlaybackStoppedByCtrlCOrASignalEndsWithTheStopsStatusAndSaysWhere) {
  const fs::path golden = fs::path(KORVALD_SOURCE_DIR) / "tests/recordings/long-game.kvr";
  const struct {
    const char* stop;
    int status;
  } cases[] = {{"C-c", 130}, {"TERM", 143}, {"HUP", 129}, {"INT", 130}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stop);
    Pane pane(80, 26);
    pane.startGame("--replay " + quoted(golden.string()) + " 2> " +
                   quoted(pane.path("err").string()));
    ASSERT_TRUE(shows(pane, "Moniter Type:"));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_TRUE(pane.waitFor(" / 3:19")) << "where it stands, below the picture";
    if (std::string(c.stop) == "C-c") {
      pane.type("C-c");
    } else {
      run(std::string("kill -") + c.stop + " " + pane.file("pid"));
    }
    expectEnded(pane, c.status);
    const std::string said = pane.file("err");
    EXPECT_EQ(said.rfind("korvald: the playback was stopped at 0:0", 0), 0u) << said;
    EXPECT_NE(said.find(" of 3:19.05\n"), std::string::npos) << said;
    EXPECT_EQ(said.find("differs"), std::string::npos) << said;
    ASSERT_TRUE(pane.waitFor("\n$")) << pane.screen();
    const std::vector<std::string> after = linesOf(pane.screen());
    ASSERT_EQ(after.size(), 26u) << pane.screen();
    EXPECT_EQ(after[25], "$") << pane.screen();
  }
}

// The line a stopped playback ends with, said on the terminal it played on, goes on the
// line the shell goes on at, as a new best does: nothing of the last screen scrolls away,
// in an 80x25 or 80x26 terminal as in a larger one.
TEST_F(TerminalEndToEnd, APlaybackStoppedSaysWhereOnTheLineTheShellGoesOnAt) {
  const fs::path golden = fs::path(KORVALD_SOURCE_DIR) / "tests/recordings/minute-of-play.kvr";
  const struct {
    int rows;
    std::size_t lineRow;  // from 0
  } cases[] = {{25, 23}, {26, 24}, {30, 27}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows");
    Pane pane(80, c.rows);
    pane.startGame("--replay " + quoted(golden.string()));
    ASSERT_TRUE(shows(pane, "Moniter Type:"));
    pane.type("Right");  // into play, where the picture's first row is its frame
    pane.type("Right");
    ASSERT_TRUE(pane.waitFor("Points:")) << pane.screen();
    const std::vector<std::string> last = linesOf(pane.screen());
    const std::string scrolledBefore = pane.tmux("display-message -p -t game '#{history_size}'");
    pane.type("q");
    expectEnded(pane, 0);
    ASSERT_TRUE(pane.waitFor("\n$")) << pane.screen();
    const std::vector<std::string> after = linesOf(pane.screen());
    ASSERT_GT(after.size(), c.lineRow + 1) << pane.screen();
    EXPECT_EQ(after[c.lineRow].rfind("korvald: the playback was stopped at 0:", 0), 0u)
        << pane.screen();
    EXPECT_EQ(after[c.lineRow + 1], "$") << "the shell goes on below it:\n" << pane.screen();
    const std::size_t top = (c.rows - 25) / 2;
    ASSERT_GT(last.size(), top);
    EXPECT_EQ(after[top], last[top]) << pane.screen();
    EXPECT_EQ(pane.tmux("display-message -p -t game '#{history_size}'"), scrolledBefore);
  }
}

// End goes to the last screen and stays there, its verdict beside it, until the player
// leaves it with q or Esc (an Esc alone, which no other byte follows); that then ends as
// the playback's own end does, saying nothing, and the row that showed where it stood is
// cleared.
TEST_F(TerminalEndToEnd, EndStaysAtTheLastScreenWithTheVerdictUntilQOrEsc) {
  const fs::path golden = fs::path(KORVALD_SOURCE_DIR) / "tests/recordings/quit-question.kvr";
  for (const char* leave : {"q", "Escape"}) {
    SCOPED_TRACE(leave);
    Pane pane(80, 26);
    pane.startGame("--replay " + quoted(golden.string()) + " 2> " +
                   quoted(pane.path("err").string()));
    ASSERT_TRUE(shows(pane, "Moniter Type:"));
    pane.type("End");
    ASSERT_TRUE(pane.waitFor("0:13 / 0:13  at the end: matches")) << pane.screen();
    EXPECT_TRUE(poll(std::chrono::seconds(5), [&] {
      return paneTitle(pane).find("at the end: matches") != std::string::npos;
    })) << paneTitle(pane);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_FALSE(fs::exists(pane.path("status"))) << "it stays";
    pane.type(leave);
    expectEnded(pane, 0);
    EXPECT_EQ(pane.file("err"), "");
    ASSERT_TRUE(pane.waitFor("\n$")) << pane.screen();
    const std::vector<std::string> after = linesOf(pane.screen());
    ASSERT_EQ(after.size(), 26u) << pane.screen();
    EXPECT_EQ(after[25], "$") << "the playback's row cleared:\n" << pane.screen();
  }
}

// A new best is said on the line the shell goes on at, which is then below it, and nothing
// of the last screen scrolls away: in an 80x25 or 80x26 terminal on the last screen's blank
// row above the terminal's last. The game is the interrupted recording taken over at its
// last screen, 50 points, after a game of none.
TEST_F(TerminalEndToEnd, ANewBestStaysOnTheLineTheShellGoesOnAtWithThePromptBelowIt) {
  const struct {
    int rows;
    std::size_t pictureTop, newsRow;  // from 0
  } cases[] = {{25, 0, 23}, {26, 0, 24}, {30, 2, 27}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows");
    Pane pane(80, c.rows);
    const std::string launcher = "env XDG_DATA_HOME=" + quoted(pane.path("data").string()) + " ";
    pane.startGame("", launcher);
    ASSERT_TRUE(pane.waitFor("Moniter Type:"));
    ASSERT_TRUE(goesOnToTheMenu(pane));
    pane.type("1");  // played, or it would not be kept
    ASSERT_TRUE(pane.waitFor("Points:"));
    pane.type("q");
    ASSERT_TRUE(pane.waitFor("inferiority"));
    pane.type("1");
    expectEnded(pane, 0);
    fs::remove(pane.path("status"));
    pane.startGame("--replay " + quoted(kInterrupted.string()), launcher);
    ASSERT_TRUE(shows(pane, "Moniter Type:"));
    pane.type("End");
    EXPECT_TRUE(poll(std::chrono::seconds(5), [&] {
      return paneTitle(pane).find("at the end: matches") != std::string::npos;
    })) << paneTitle(pane);
    const std::vector<std::string> last = linesOf(pane.screen());
    const std::string scrolledBefore = pane.tmux("display-message -p -t game '#{history_size}'");
    pane.type("t");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    pane.type("C-c");
    expectEnded(pane, 130);
    ASSERT_TRUE(pane.waitFor("\n$")) << pane.screen();
    const std::vector<std::string> after = linesOf(pane.screen());
    ASSERT_GT(after.size(), c.newsRow + 1) << pane.screen();
    EXPECT_EQ(after[c.newsRow].rfind("A new best: 50 points, level 0, 0:1", 0), 0u)
        << pane.screen();
    EXPECT_EQ(after[c.newsRow + 1], "$") << "the shell goes on below it:\n" << pane.screen();
    // The picture's first row, its frame, is where it was.
    ASSERT_GT(last.size(), c.pictureTop);
    EXPECT_EQ(after[c.pictureTop], last[c.pictureTop]) << pane.screen();
    EXPECT_EQ(pane.tmux("display-message -p -t game '#{history_size}'"), scrolledBefore);
  }
}

}  // namespace
}  // namespace korvald
