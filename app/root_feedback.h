// How the root's own routines speak to the user: the short-lived status line, the OK message
// box, waking the overlay panels and saving the settings with the resume point. The root
// implements it over the form user interface and its save routine; tests record it. Main
// thread.
#pragma once

#include <cstdint>
#include <string>

namespace tl::app {

// How long the status line shows a text.
inline constexpr uint64_t kStatusTextMs = 2500;

class RootFeedback {
 public:
  virtual ~RootFeedback() = default;

  // The status line with the text; it expires kStatusTextMs later.
  virtual void ShowStatus(const std::wstring& text) = 0;
  // The message box with the text and an OK button.
  virtual void ShowMessage(const std::wstring& text) = 0;
  // The top and bottom panels wake at the form user interface's clock.
  virtual void WakePanels() = 0;
  // The settings and the current media's resume point go to disk.
  virtual void SaveWithStatus() = 0;
};

}  // namespace tl::app
