// Carries one of our pixel buffers on a playback-core picture, so pictures of our decoder
// reach our video output without a copy. The core copies and destroys a picture's
// context with the picture, which retains and releases the buffer.
#pragma once

#include <vlc_common.h>
#include <vlc_picture.h>

#include "platform/pixel_buffer.h"

namespace tl::vlc_plugins {

// Replaces the picture's context with one holding a reference to `buffer`; false when
// memory runs out (the picture is then unchanged).
bool AttachPixelBuffer(picture_t* picture, tl::platform::PixelBufferRef buffer);

// The buffer a picture carries, or null for a picture without one. Only for pictures in
// the chromas our decoder emits ("CVPN", "CVPP"), whose contexts are always ours. Lent:
// valid while the picture is held.
tl::platform::PixelBuffer* PictureBuffer(const picture_t* picture);

}  // namespace tl::vlc_plugins
