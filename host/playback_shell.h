// tl::PlaybackShell: what the playback commands' host asks of the application above the
// hosts: the narrator that follows the movie, the open road, the status line and the panels.
// Implemented by the application root; main thread only.
#pragma once

#include <functional>
#include <string>

namespace tl {

class PlaybackShell {
 public:
  virtual void StopNarrator() = 0;
  virtual void ApplyNarratorVolume() = 0;
  virtual void SetNarratorPaused(bool paused) = 0;
  // The panels wake after a command.
  virtual void RefreshAfterCommand() = 0;
  // Reopens the media without its resume point; true when the open was started. The
  // outcome, when wanted, comes through `completion` (may be empty).
  virtual bool ReopenMedia(const std::wstring& path, std::function<void(bool opened)> completion) = 0;
  virtual void ShowPlaybackStatus(const std::wstring& text) = 0;

 protected:
  ~PlaybackShell() = default;
};

}  // namespace tl
