// The real binary's command line, run without a terminal: had it tried to open the
// terminal, it would end with status 1 instead.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace korvald {
namespace {

struct Outcome {
  int status = -1;  // the exit status, or -1 when it did not exit normally
  std::string out;
  std::string err;
};

std::string readAll(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char buffer[4096];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
  return text;
}

// Runs the binary with `arguments`, no shell in between: standard input from /dev/null,
// standard output and error into files of their own, or standard output into the file
// `outPath` names.
Outcome runKorvald(std::vector<std::string> arguments, const char* outPath = nullptr,
                   const char* binary = KORVALD_BINARY) {
  Outcome run;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  if (out == nullptr || err == nullptr) {
    ADD_FAILURE() << "no temporary files";
    return run;
  }
  std::vector<char*> argv{const_cast<char*>(binary)};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int input = ::open("/dev/null", O_RDONLY);
    const int output = outPath ? ::open(outPath, O_WRONLY) : ::fileno(out);
    if (input < 0 || output < 0 || ::dup2(input, 0) < 0 || ::dup2(output, 1) < 0 ||
        ::dup2(::fileno(err), 2) < 0) {
      ::_exit(127);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int wstatus = 0;
  if (child > 0 && ::waitpid(child, &wstatus, 0) == child && WIFEXITED(wstatus)) {
    run.status = WEXITSTATUS(wstatus);
  }
  run.out = readAll(out);
  run.err = readAll(err);
  std::fclose(out);
  std::fclose(err);
  return run;
}

TEST(CommandLineEndToEnd, VersionAndHelpPrintOnStandardOutputAndExitZero) {
  const Outcome version = runKorvald({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "korvald " KORVALD_VERSION "\n");
  EXPECT_EQ(version.err, "");

  const Outcome help = runKorvald({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: korvald ", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("Exit status:"), std::string::npos) << help.out;
  EXPECT_EQ(help.err, "");
}

// As the core tools do: a help, a version or a check's line that could not be written is no
// success, and is not taken for "does not match" either.
TEST(CommandLineEndToEnd, AFullStandardOutputGetsOneLineOnStandardErrorAndStatusOne) {
  const std::string golden =
      std::string(KORVALD_SOURCE_DIR) + "/tests/recordings/quit-question.kvr";
  const std::vector<std::vector<std::string>> lines = {
      {"--help"}, {"--version"}, {"--replay", golden, "--verify"}};
  for (const auto& arguments : lines) {
    SCOPED_TRACE(arguments.front());
    const Outcome run = runKorvald(arguments, "/dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("korvald: cannot write the ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(std::strerror(ENOSPC)), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  }
}

#ifdef KORVALD_HAVE_WINDOW
// korvald alone, where no window program is beside it or at its installed place: --window
// says so in one line, naming both places and the package that brings the window, and ends
// with status 1; with no terminal it gives the terminal's reason with the window's.
TEST(CommandLineEndToEnd, WithoutTheWindowProgramTheWindowIsRefusedInOneLine) {
  namespace fs = std::filesystem;
  const fs::path made = fs::temp_directory_path() / ("korvald-alone-" + std::to_string(::getpid()));
  fs::create_directories(made / "bin");
  const fs::path top = fs::canonical(made);  // as the program sees its own file
  const fs::path dir = top / "bin";
  const fs::path alone = dir / "korvald";
  fs::copy_file(KORVALD_BINARY, alone, fs::copy_options::overwrite_existing);
  const std::string missing = "the window program is not installed (not at " +
                              (top / "libexec/korvald/korvald-window").string() + " nor " +
                              (dir / "korvald-window").string() +
                              "; install the korvald-window package)\n";

  const Outcome window = runKorvald({"--window"}, nullptr, alone.c_str());
  EXPECT_EQ(window.status, 1);
  EXPECT_EQ(window.err, "korvald: cannot open a window: " + missing);

  const Outcome noTerminal = runKorvald({}, nullptr, alone.c_str());
  EXPECT_EQ(noTerminal.status, 1);
  EXPECT_EQ(
      noTerminal.err,
      "korvald: standard input or output is not a terminal, and cannot open a window: " + missing);
  fs::remove_all(top);
}
#endif

TEST(CommandLineEndToEnd, AnUnknownArgumentGetsOneUsageLineAndStatusTwo) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--bogus"}, std::vector<std::string>{"--help", "extra"}}) {
    SCOPED_TRACE(arguments.back());
    const Outcome run = runKorvald(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("korvald: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("usage: korvald"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  }
}

// Every kind of file that is no recording to play: one line on standard error that names the
// file (a name's control bytes shown as \xNN, so the line stays one), the status the help
// documents, and nothing on standard output; a good one checks out with status 0.
TEST(CommandLineEndToEnd, EachBadRecordingGetsOneLineNamingItAndItsStatus) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("korvald-bad-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string good;
  {
    std::FILE* in = std::fopen(KORVALD_SOURCE_DIR "/tests/recordings/quit-question.kvr", "rb");
    ASSERT_NE(in, nullptr);
    good = readAll(in);
    std::fclose(in);
  }
  ASSERT_GT(good.size(), 20u);
  std::string newer = good;
  newer[4] = 0x7F;  // the format version, right after the magic: one no program reads yet
  std::string flipped = good;
  flipped[good.size() - 6] ^= 0x01;
  const struct {
    const char* name;
    std::string bytes;  // none: the file is not there
    int status;
    const char* says;
  } cases[] = {
      {"missing.kvr", "", 3, "cannot read the recording"},
      {"text.kvr", "just some text\n", 4, "not a recording"},
      {"cut.kvr", good.substr(0, 7), 6, "truncated"},  // inside its header
      {"flipped.kvr", flipped, 6, "corrupted"},
      {"newer.kvr", newer, 7, "newer"},
      {"line\nbreak\x1b[2J.kvr", "just some text\n", 4, "line\\x0Abreak\\x1B[2J.kvr"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir / c.name;
    if (!c.bytes.empty()) {
      std::FILE* out = std::fopen(file.c_str(), "wb");
      ASSERT_NE(out, nullptr);
      std::fwrite(c.bytes.data(), 1, c.bytes.size(), out);
      std::fclose(out);
    }
    for (const bool verify : {false, true}) {
      std::vector<std::string> arguments = {"--replay", file.string()};
      if (verify) arguments.push_back("--verify");
      const Outcome run = runKorvald(arguments);
      EXPECT_EQ(run.status, c.status) << run.err;
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err.rfind("korvald: ", 0), 0u) << run.err;
      EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
      EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
      EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    }
  }
  const Outcome verified = runKorvald(
      {"--replay", KORVALD_SOURCE_DIR "/tests/recordings/quit-question.kvr", "--verify"});
  EXPECT_EQ(verified.status, 0) << verified.err;
  EXPECT_NE(verified.out.find(": matches\n"), std::string::npos) << verified.out;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace korvald
