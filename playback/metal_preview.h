// The timeline hover preview as the main loop sees it: set the media, ask for the frame at a
// hovered time, take the answer once per pass, draw the thumbnail. Inside: a playback
// instance of its own (made at the first request), the preview output and the worker.
// Main thread only, except where a line says otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "playback/preview_platform.h"

namespace tl::skia {
class GpuBackend;
}

namespace tl::platform {

class MetalPreview {
 public:
  // Nothing is created before the first request. `edrOutput` is the colour output of the
  // thumbnails (the main loop asks for standard range); `softwareDecode` decodes without
  // hardware; `requireHardware` makes the surface output refuse other video.
  MetalPreview(void* metalDevice, bool edrOutput, bool softwareDecode, bool requireHardware);
  // Stops the worker and its player, then lets go of the instance.
  ~MetalPreview();
  MetalPreview(const MetalPreview&) = delete;
  MetalPreview& operator=(const MetalPreview&) = delete;

  // Empty: no media. Drops a waiting result and the shown thumbnail; clears the flags.
  void SetMedia(const std::wstring& path);
  void SetInteractiveActive(bool active);
  // Run on the preview's worker, outside every lock of this object, each time an answer
  // waits for Poll: a loop that rests until there is work wakes then. Null for none; must
  // not block.
  void SetWakeup(std::function<void()> wakeup);
  // The frame near `timeMs` of a media `lengthMs` long (unknown when not positive). Makes
  // the instance on the first call with a media set; throws std::runtime_error
  // "Preview: cannot create VLC instance" when the library refuses.
  void RequestHoverFrame(int64_t timeMs, int64_t lengthMs, uint32_t requestId, uint32_t width, uint32_t height);
  // The newest answer when it belongs to `requestId` (a waiting answer to another request is
  // dropped); its frame, if any, becomes the thumbnail. After a decoder or output failure
  // the media's previews turn time-only. Import failures throw std::runtime_error.
  std::optional<player_core::PreviewFrameResult> Poll(uint32_t requestId, skia::GpuBackend& backend);
  // Draws the thumbnail stretched into the rectangle; false when there is none.
  bool Draw(skia::GpuBackend& backend, float x, float y, float w, float h);

  bool HasFrame() const;
  // Any thread.
  bool HardwareVerified() const;
  bool SoftwareVerified() const;
  uint64_t Received() const;
  uint64_t Imported() const;
  uint64_t Decoded() const;

 private:
  friend struct MetalPreviewInspector;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tl::platform
