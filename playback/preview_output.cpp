/*
 * Moves decoded pictures through two slots. Frame, on the library's thread, fills the pending slot
 * while a capture is armed and then wakes the worker, which reads CaptureOutput and either
 * discards the picture or accepts it. Accepting moves it to the second slot and disarms, and
 * TakeAcceptedFrame empties that slot. One mutex guards both slots, the armed flag, the media and
 * the wake function; the frame count and failure flag are atomics, readable without it.
 */
#include "playback/preview_output.h"

#include <chrono>
#include <new>
#include <utility>

#include "playback/video/metal_video_surface.h"
#include "platform/utf8_codec.h"
#include "playback/vlc_lib/vlc_lib.h"

namespace tl::platform {

PreviewOutput::PreviewOutput(bool hardwareDecoding) : hardwareDecoding_(hardwareDecoding) {}

PreviewOutput::~PreviewOutput() {
  libvlc_media_t* media = nullptr;
  {
    std::lock_guard lock(mutex_);
    media = std::exchange(media_, nullptr);
    pendingFrame_.reset();
    acceptedFrame_.reset();
  }
  vlc_lib::ReleaseMedia(media);
}

bool PreviewOutput::InitializeThread() { return false; }

void PreviewOutput::UninitializeThread() {}

int64_t PreviewOutput::MonotonicMilliseconds() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool PreviewOutput::ConvertMediaPath(const std::wstring& path, std::string& mrlOut) {
  // The media's own bytes, a name that is no UTF-8 included (platform/utf8_codec.h).
  std::string utf8 = tl::platform::WideToName(path);
  if (utf8.empty()) return false;
  mrlOut = std::move(utf8);
  return true;
}

bool PreviewOutput::EnsureOutputDevice() { return true; }

int PreviewOutput::RegisterVideoOutput(libvlc_media_player_t* player, std::function<void()> wake) {
  {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
  }
  // Registered after the wake function is stored, so the first frame already finds it.
  vlc_lib::SetSurfaceDisplayCallback(player, &PreviewOutput::Frame, this);
  return 0;
}

void PreviewOutput::ClearVideoOutputCallbacks() {
  // Called before locking because it takes the same non-recursive mutex.
  InvalidateOutput();
  std::lock_guard lock(mutex_);
  wake_ = nullptr;
}

bool PreviewOutput::HardwareDecodingEnabled() const { return hardwareDecoding_; }

// Spares the accepted frame, unlike InvalidateOutput: the worker also suspends when it pauses
// after a capture that has just filled that slot.
void PreviewOutput::SuspendCapture() {
  std::lock_guard lock(mutex_);
  captureArmed_ = false;
  pendingFrame_.reset();
}

void PreviewOutput::InvalidateOutput() {
  std::lock_guard lock(mutex_);
  captureArmed_ = false;
  pendingFrame_.reset();
  acceptedFrame_.reset();
}

void PreviewOutput::BeginCapture() {
  std::lock_guard lock(mutex_);
  pendingFrame_.reset();
  captureArmed_ = true;
}

void PreviewOutput::DiscardOutputFrame() {
  std::lock_guard lock(mutex_);
  pendingFrame_.reset();
}

bool PreviewOutput::AcceptOutputFrame() {
  std::lock_guard lock(mutex_);
  // On false the older accepted frame stays in its slot.
  if (!captureArmed_ || !pendingFrame_) return false;
  acceptedFrame_ = std::move(pendingFrame_);
  captureArmed_ = false;
  return true;
}

void PreviewOutput::ConfigureMediaOptions(libvlc_media_t* media) {
  if (media == nullptr) return;
  vlc_lib::AddMediaOption(media, ":no-spu");
  // The driver's SetMedia gives up the caller's reference, so the statistics need one of their
  // own.
  vlc_lib::RetainMedia(media);
  libvlc_media_t* previous = nullptr;
  {
    std::lock_guard lock(mutex_);
    previous = std::exchange(media_, media);
  }
  vlc_lib::ReleaseMedia(previous);
}

void PreviewOutput::ReportTargetSize(uint32_t, uint32_t) {}

player_core::PreviewCaptureState PreviewOutput::CaptureOutput() {
  std::lock_guard lock(mutex_);
  if (!pendingFrame_) return {captureArmed_, false, 0, 0};
  return {captureArmed_, true, pendingFrame_->visibleWidth(), pendingFrame_->visibleHeight()};
}

void PreviewOutput::Frame(void* opaque, PixelBuffer* buffer, unsigned width, unsigned height, unsigned sarNum,
                          unsigned sarDen) {
  auto* self = static_cast<PreviewOutput*>(opaque);
  std::function<void()> wake;
  {
    std::lock_guard lock(self->mutex_);
    self->received_.fetch_add(1);
    if (!self->captureArmed_ || buffer == nullptr) return;
    try {
      // Replaces a pending frame not yet accepted, so the newest picture wins.
      self->pendingFrame_ = MetalVideoFrame::Retain(buffer, width, height, sarNum, sarDen);
    } catch (const std::bad_alloc&) {
      // Never thrown into the library's thread: the main thread turns the flag into
      // time-only previews for this media.
      self->failed_.store(true);
      return;
    }
    // Copied under the lock, so ClearVideoOutputCallbacks may empty the member while this call
    // runs its copy.
    wake = self->wake_;
  }
  // The worker takes its own lock and then ours: never call it with ours held.
  if (wake) wake();
}

std::unique_ptr<MetalVideoFrame> PreviewOutput::TakeAcceptedFrame() {
  std::lock_guard lock(mutex_);
  return std::move(acceptedFrame_);
}

uint64_t PreviewOutput::Decoded() const {
  // Held across the query so that ConfigureMediaOptions cannot swap out and release the media
  // meanwhile.
  std::lock_guard lock(mutex_);
  return vlc_lib::GetDecodedVideoCount(media_);
}

}  // namespace tl::platform
