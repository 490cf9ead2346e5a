// tl::PlaybackShell: what the playback commands' host asks of the application above the
// hosts: the open road and the status line. Implemented by the application root; main thread
// only.
#pragma once

#include <functional>
#include <string>

namespace tl {

class PlaybackShell {
 public:
  // Reopens the media without its resume point; true when the open was started. The
  // outcome, when wanted, comes through `completion` (may be empty).
  virtual bool ReopenMedia(const std::wstring& path, std::function<void(bool opened)> completion) = 0;
  virtual void ShowStatus(const std::wstring& text) = 0;

 protected:
  ~PlaybackShell() = default;
};

}  // namespace tl
