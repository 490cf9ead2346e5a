// Runs the password clean-up once, when the shutdown lets it go: made right after the
// password presenter and gone just before it, so the file whose password was set during the
// last playback is protected after its media closed.
#pragma once

#include "app/open_media.h"

namespace tl::app {

class PasswordCleanup {
 public:
  explicit PasswordCleanup(MediaOpener& opener) : opener_(opener) {}
  ~PasswordCleanup() { opener_.CloseAtShutdown(); }
  PasswordCleanup(const PasswordCleanup&) = delete;
  PasswordCleanup& operator=(const PasswordCleanup&) = delete;

 private:
  MediaOpener& opener_;
};

}  // namespace tl::app
