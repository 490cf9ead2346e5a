/*
 * Runs Xvfb as a child, learns the display number from its output and points DISPLAY at it until
 * the destructor puts the earlier value back. DISPLAY belongs to the whole process, so nested
 * instances must end in reverse order of their start.
 */
#include "tests/support/private_xvfb.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/wait.h"

namespace test {

PrivateXvfb::PrivateXvfb(int width, int height, KeyRepeat repeat) {
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // -displayfd lets the server pick a free display and tell us which on standard output.
  std::vector<std::string> command = {"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
  if (repeat == KeyRepeat::kOff) command.push_back("-r");
  server_ = std::make_unique<ChildProcess>(command);
  if (!server_->started()) throw std::runtime_error("Xvfb could not be started");
  const std::string number = server_->ReadLine(static_cast<int>(test::kHangBound.count()));
  if (number.empty()) throw std::runtime_error("Xvfb did not report its display");
  display_ = ":" + number;
  // Copied before setenv, which may invalidate the pointer getenv gave.
  if (const char* old = std::getenv("DISPLAY")) {
    had_display_ = true;
    previous_display_ = old;
  }
  setenv("DISPLAY", display_.c_str(), 1);
}

// Only the process is stopped here; the destructor still has DISPLAY to restore.
void PrivateXvfb::End() { server_->Stop(); }

PrivateXvfb::~PrivateXvfb() {
  server_.reset();
  if (had_display_) {
    setenv("DISPLAY", previous_display_.c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
}

}  // namespace test
