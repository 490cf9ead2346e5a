// What tests of the preview look at and inject; not for the program.
#pragma once

#include "playback/metal_preview.h"

struct libvlc_instance_t;

namespace tl::platform {
class PixelBuffer;
}

namespace tl::platform {

struct MetalPreviewInspector {
  // Null before the first request with a media.
  static libvlc_instance_t* Instance(const MetalPreview& preview);
  // Hands a line to the preview's log scan as the library's log callback would.
  static void Log(MetalPreview& preview, const char* module, const char* format);
  // As if the output had failed to keep a frame.
  static void FailOutput(MetalPreview& preview);
  // An answer waits for Poll.
  static bool HasWaitingResult(const MetalPreview& preview);
  // The waiting answer's picture becomes this buffer's.
  static void ReplaceWaitingPicture(MetalPreview& preview, PixelBuffer* buffer, unsigned width, unsigned height);
};

}  // namespace tl::platform
