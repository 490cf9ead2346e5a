// Runs the password clean-up once, when the shutdown lets it go: made right after the
// password presenter and gone just before it, so the file whose password was set during the
// last playback is protected after its media closed. The lock is written off the window's
// thread; `awaitLocks` then gives it the quit's bounded time.
#pragma once

#include <functional>
#include <utility>

#include "app/open_media.h"

namespace tl::app {

class PasswordCleanup {
 public:
  PasswordCleanup(MediaOpener& opener, std::function<void()> awaitLocks)
      : opener_(opener), awaitLocks_(std::move(awaitLocks)) {}
  ~PasswordCleanup() {
    opener_.CloseAtShutdown();
    if (awaitLocks_) awaitLocks_();
  }
  PasswordCleanup(const PasswordCleanup&) = delete;
  PasswordCleanup& operator=(const PasswordCleanup&) = delete;

 private:
  MediaOpener& opener_;
  std::function<void()> awaitLocks_;
};

}  // namespace tl::app
