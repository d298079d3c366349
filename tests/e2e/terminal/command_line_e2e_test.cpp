// The real binary's command line, run without a terminal: had it tried to open the
// terminal, it would end with status 1 instead.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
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
// standard output and error into files of their own.
Outcome runKorvald(std::vector<std::string> arguments) {
  Outcome run;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  if (out == nullptr || err == nullptr) {
    ADD_FAILURE() << "no temporary files";
    return run;
  }
  std::vector<char*> argv{const_cast<char*>(KORVALD_BINARY)};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int input = ::open("/dev/null", O_RDONLY);
    if (input < 0 || ::dup2(input, 0) < 0 || ::dup2(::fileno(out), 1) < 0 ||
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

}  // namespace
}  // namespace korvald
