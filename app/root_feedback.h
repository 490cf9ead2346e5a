// How the root's own routines speak to the user: the short-lived status line, the OK message
// box, waking the overlay panels and saving the settings with the resume point. `run` fills
// them from the form user interface and its save routine; tests record them. Main thread.
#pragma once

#include <functional>
#include <string>

namespace tl::app {

struct RootFeedback {
  // The status line with the text; it expires 2500 ms later.
  std::function<void(const std::wstring& text)> status;
  // The message box with the text and an OK button.
  std::function<void(const std::wstring& text)> message;
  // The top and bottom panels wake at the form user interface's clock.
  std::function<void()> wake;
  // The settings and the current media's resume point go to disk.
  std::function<void()> save;
};

}  // namespace tl::app
