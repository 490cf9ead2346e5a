// Runs the password clean-up once, when the shutdown lets it go: made right after the
// password presenter and gone just before it, so the file whose password was set during the
// last playback is protected after its media closed.
#pragma once

#include <functional>
#include <utility>

namespace tl::app {

class PasswordCleanup {
 public:
  explicit PasswordCleanup(std::function<void()> cleanup) : cleanup_(std::move(cleanup)) {}
  ~PasswordCleanup() { cleanup_(); }
  PasswordCleanup(const PasswordCleanup&) = delete;
  PasswordCleanup& operator=(const PasswordCleanup&) = delete;

 private:
  std::function<void()> cleanup_;  // never empty
};

}  // namespace tl::app
