/*
 * Answers a command line that needs no game, sending help and version to standard output and
 * refusals to standard error, and hands back an exit status, or nullopt when the game is to be
 * played.
 */
#include "program/command_reply.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "program/exit_status.h"

namespace korvald {

int writeOut(const std::string& text, const char* what, bool thenClose) {
  errno = 0;
  std::fputs(text.c_str(), stdout);
  // ferror also catches a write that failed inside fputs, which a later successful flush would
  // hide.
  const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout);
  const int error = errno;
  if ((!thenClose || std::fclose(stdout) == 0) && flushed) return exit_status::kSuccess;
  // After a failed flush the saved error counts, since fclose may have changed errno; otherwise
  // the failure is fclose's own.
  const int reason = flushed ? errno : error;
  if (reason != 0) {
    std::fprintf(stderr, "korvald: cannot write the %s: %s\n", what, std::strerror(reason));
  } else {
    std::fprintf(stderr, "korvald: cannot write the %s\n", what);
  }
  return exit_status::kNoHost;
}

std::optional<int> replyWithoutPlaying(const CommandLine& line, Features features) {
  switch (line.action) {
    case CommandLine::Action::kShowHelp:
      return writeOut(helpText(features), "help", true);
    case CommandLine::Action::kShowVersion:
      return writeOut(versionText() + "\n", "version", true);
    case CommandLine::Action::kRefuse:
      std::fprintf(stderr, "%s\n", refusalText(line, features).c_str());
      return exit_status::kUsage;
    case CommandLine::Action::kPlay:
      break;
  }
  return std::nullopt;
}

}  // namespace korvald
