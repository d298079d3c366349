/*
 * Turns a named run of bytes into a recording or a one-line failure: the size limit comes first,
 * then decodeInPlace() checks the content, and the text helpers word whatever went wrong.
 */
#include "recording/reading.h"

#include <cstdio>
#include <utility>

namespace korvald {

std::variant<Recording, ReadFailure> readRecording(std::string_view name, std::string bytes,
                                                   std::size_t mostBytes) {
  if (bytes.size() > mostBytes) {
    // Exactly `mostBytes` still passes. Nothing has been decoded yet, so the line is built without
    // a DecodeFailure.
    return ReadFailure{DecodeError::kTooLarge,
                       unreadableRecordingText(name, "too large for a recording")};
  }
  auto decoded = decodeInPlace(std::move(bytes));
  if (const auto* failure = std::get_if<DecodeFailure>(&decoded)) {
    return ReadFailure{failure->error, recordingFailureText(name, *failure)};
  }
  // std::get gives an lvalue here, so without the move the recording's checkpoints would be
  // copied.
  return std::move(std::get<Recording>(decoded));
}

std::string recordingProblemText(const DecodeFailure& failure) {
  switch (failure.error) {
    case DecodeError::kNotARecording:
      return "not a recording";
    case DecodeError::kTruncated:
      return "truncated recording: " + failure.detail;
    case DecodeError::kCorrupted:
      return "corrupted recording: " + failure.detail;
    case DecodeError::kNewerFormat:
      return "recording from a newer program: " + failure.detail;
    case DecodeError::kOtherMachine:
      return "recording for another machine: " + failure.detail;
    case DecodeError::kTooLarge:
      return "too large for a recording";
    case DecodeError::kTooLong:
      return "too long to check: " + failure.detail;
  }
  return failure.detail;
}

std::string recordingFailureText(std::string_view name, const DecodeFailure& failure) {
  return std::string(name) + ": " + recordingProblemText(failure);
}

std::string unreadableRecordingText(std::string_view name, std::string_view why) {
  return "cannot read the recording " + std::string(name) + ": " + std::string(why);
}

std::string printableName(std::string_view name, std::size_t longest) {
  std::string out;
  for (std::size_t i = 0; i < name.size() && i < longest; ++i) {
    // Where char is signed, 0xE9 would otherwise be negative and print as FFFFFFE9.
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
    } else {
      // A backslash, an x, two digits and the closing null.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    }
  }
  // `longest` counts bytes of the name, not of the output: "a\nb" cut at 2 gives "a\x0A...", eight
  // characters.
  if (name.size() > longest) out += "...";
  return out;
}

}  // namespace korvald
