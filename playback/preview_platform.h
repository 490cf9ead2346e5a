// The timeline preview worker's view of frame transport: what a platform must do so that
// the worker can capture one decoded frame per request. The preview output implements it
// on our pixel buffers; tests give a fake.
//
// Lock order: the worker may call every operation while holding its own lock. An
// implementation may take only its own lock inside them, and calls the worker's wake
// function outside that lock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct libvlc_media_player_t;
struct libvlc_media_t;

namespace player_core {

// The answer to one preview request.
struct PreviewFrameResult {
  uint32_t requestId = 0;
  int64_t timeMs = 0;     // media time of the frame shown, or the requested time without frame
  bool hasFrame = false;  // a frame waits in the platform's accepted slot
  bool degraded = false;  // the worker has switched to time-only results
  uint32_t width = 0;     // of the frame the capture ended on; 0 when unusable or time-only
  uint32_t height = 0;

  bool operator==(const PreviewFrameResult&) const = default;
};

// What the output holds while a capture may be armed.
struct PreviewCaptureState {
  bool armed = false;
  bool hasFrame = false;  // a frame is pending
  uint32_t width = 0;     // of the pending frame; 0 without one
  uint32_t height = 0;
};

class PreviewPlatform {
 public:
  virtual ~PreviewPlatform() = default;

  // Worker thread, at start: true when UninitializeThread must run at its end.
  virtual bool InitializeThread() = 0;
  // Worker thread, at exit.
  virtual void UninitializeThread() = 0;
  // Any thread; a monotonic clock in milliseconds.
  virtual int64_t MonotonicMilliseconds() const = 0;
  // Worker thread: the location in the playback library's 8-bit form; false to refuse.
  virtual bool ConvertMediaPath(const std::wstring& path, std::string& mrlOut) = 0;
  // Worker thread: prepares the frame output; false gives up opening.
  virtual bool EnsureOutputDevice() = 0;
  // Worker thread: installs the player's video output callbacks. `wake` must be called from
  // the output's thread, outside any lock of the platform, each time a frame was kept
  // while a capture is armed.
  virtual int RegisterVideoOutput(libvlc_media_player_t* player, std::function<void()> wake) = 0;
  // Worker thread: drops the wake function and any held frames.
  virtual void ClearVideoOutputCallbacks() = 0;
  // Worker thread: chooses the media option ":hw-dec=1" or ":hw-dec=0".
  virtual bool HardwareDecodingEnabled() const = 0;
  // Any thread: disarms capturing and drops the pending frame.
  virtual void SuspendCapture() = 0;
  // Any thread: disarms, drops the pending and the accepted frame.
  virtual void InvalidateOutput() = 0;
  // Worker thread: drops the pending frame and arms capturing.
  virtual void BeginCapture() = 0;
  // Output thread: drops the pending frame; capturing stays armed.
  virtual void DiscardOutputFrame() = 0;
  // Output thread: when armed with a frame pending, moves it to the accepted slot
  // (replacing the old one), disarms and returns true.
  virtual bool AcceptOutputFrame() = 0;
  // Worker thread: adds the platform's own options to a media about to be opened.
  virtual void ConfigureMediaOptions(libvlc_media_t* media) = 0;
  // Worker thread: the requested thumbnail size in pixels.
  virtual void ReportTargetSize(uint32_t width, uint32_t height) = 0;
  // Output thread.
  virtual PreviewCaptureState CaptureOutput() = 0;
};

}  // namespace player_core
