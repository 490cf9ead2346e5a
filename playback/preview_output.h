// The preview player's frame output: receives the decoded pixel buffers of the preview
// player through our surface output, keeps at most one pending frame while a capture is
// armed and the one frame accepted for the newest result.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "playback/preview_platform.h"

namespace tl::platform {

class MetalVideoFrame;
class PixelBuffer;

class PreviewOutput final : public player_core::PreviewPlatform {
 public:
  // `hardwareDecoding`: the answer of HardwareDecodingEnabled.
  explicit PreviewOutput(bool hardwareDecoding);
  // Releases the media reference and any frames.
  ~PreviewOutput() override;
  PreviewOutput(const PreviewOutput&) = delete;
  PreviewOutput& operator=(const PreviewOutput&) = delete;

  bool InitializeThread() override;
  void UninitializeThread() override;
  int64_t MonotonicMilliseconds() const override;
  bool ConvertMediaPath(const std::wstring& path, std::string& mrlOut) override;
  bool EnsureOutputDevice() override;
  // Registers Frame as the player's display callback; 0 (the registration has no result).
  int RegisterVideoOutput(libvlc_media_player_t* player, std::function<void()> wake) override;
  void ClearVideoOutputCallbacks() override;
  bool HardwareDecodingEnabled() const override;
  void SuspendCapture() override;
  void InvalidateOutput() override;
  void BeginCapture() override;
  void DiscardOutputFrame() override;
  bool AcceptOutputFrame() override;
  // Adds ":no-spu" and keeps one reference to the media for its statistics.
  void ConfigureMediaOptions(libvlc_media_t* media) override;
  // Nothing: the thumbnail keeps the decoded size and is scaled when drawn.
  void ReportTargetSize(uint32_t width, uint32_t height) override;
  player_core::PreviewCaptureState CaptureOutput() override;

  // The display callback, on the library's video output thread: counts the frame and,
  // while armed, keeps it as the pending frame and wakes the worker (outside the lock).
  static void Frame(void* opaque, PixelBuffer* buffer, unsigned width, unsigned height, unsigned sarNum,
                    unsigned sarDen);

  // Worker thread: the accepted frame, emptying the slot; null when there is none.
  std::unique_ptr<MetalVideoFrame> TakeAcceptedFrame();
  // Frames the output was handed, armed or not. Any thread.
  uint64_t Received() const { return received_.load(); }
  // Keeping a frame failed since the last TakeFailure. Any thread.
  bool Failed() const { return failed_.load(); }
  bool TakeFailure() { return failed_.exchange(false); }
  // Pictures the library decoded for the current media; 0 without media or statistics.
  uint64_t Decoded() const;

 private:
  friend struct MetalPreviewInspector;
  std::atomic<uint64_t> received_{0};
  std::atomic<bool> failed_{false};
  const bool hardwareDecoding_;
  mutable std::mutex mutex_;  // guards the fields below; may be taken inside the worker's lock
  bool captureArmed_ = false;
  libvlc_media_t* media_ = nullptr;  // one reference held
  std::function<void()> wake_;
  std::unique_ptr<MetalVideoFrame> pendingFrame_;
  std::unique_ptr<MetalVideoFrame> acceptedFrame_;
};

}  // namespace tl::platform
