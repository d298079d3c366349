#pragma once
// A folder of a test's own in the temporary directory, made afresh under a name no other
// test or run takes, and removed with everything in it when the test is done.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace korvald::test_support {

class ScratchFolder {
 public:
  // `name` begins the folder's name ("korvald-run" makes "korvald-run-Xa3f9Q").
  explicit ScratchFolder(const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
  }
  ~ScratchFolder() {
    if (folder_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool made() const { return !folder_.empty(); }
  const std::filesystem::path& path() const { return folder_; }
  std::filesystem::path path(const std::string& name) const { return folder_ / name; }

 private:
  std::filesystem::path folder_;
};

}  // namespace korvald::test_support
