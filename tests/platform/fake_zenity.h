// A fake zenity for tests: a shell script in a temporary folder that logs its arguments
// (one per line) and then prints the given output (and error output) and exits with the
// given code.
#pragma once

#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "tests/support/temp_dir.h"

namespace test {

class FakeZenity {
 public:
  // A run's arguments are appended in one write, so a reader never sees half of them.
  FakeZenity(const std::string& output, int exit_code, const std::string& error_output = "") {
    script_ = folder_.Write(
        "zenity", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + (folder_.path() / "args").string() +
                      "'\nprintf '%s' '" + output + "'\nprintf '%s' '" + error_output + "' >&2\nexit " +
                      std::to_string(exit_code) + "\n");
    chmod(script_.c_str(), 0755);
  }
  const std::filesystem::path& path() const { return script_; }
  std::filesystem::path folder() const { return folder_.path(); }
  // The arguments of every run so far, one per line.
  std::string arguments() const { return ReadAll(folder_.path() / "args"); }

 private:
  TempDir folder_;
  std::filesystem::path script_;
};

}  // namespace test
