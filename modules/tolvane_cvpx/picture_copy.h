// Copies the visible area of a CPU picture into one of our two-plane pixel buffers, so
// the application never holds a picture of the playback core. Planar 4:2:0 pictures are
// interleaved on the way, which spares the core a converter (and keeps the decoder's
// picture, with its HDR metadata, in our hands).
#pragma once

#include <vlc_common.h>
#include <vlc_picture.h>

#include "platform/pixel_buffer.h"

namespace tl::vlc_plugins {

// True for the chromas CopyVisibleArea reads: NV12, P010, I420, J420 and 10-bit I420.
bool IsCopyableChroma(vlc_fourcc_t chroma);

// The area the picture shows: offsets and size in luma samples. Odd offsets are taken
// down to the even sample that starts a chroma pair.
struct VisibleArea {
  unsigned x = 0;
  unsigned y = 0;
  unsigned width = 0;
  unsigned height = 0;
};

// Copies `area` of a picture of `chroma` into `out`, whose size must equal the area's and
// whose depth must match the chroma's (8-bit for NV12/I420/J420, 10-bit for P010/I420_10L,
// stored in the high bits of 16-bit words). False, with `out` unchanged, for another
// chroma or a plane that does not hold the area.
bool CopyVisibleArea(const picture_t& picture, vlc_fourcc_t chroma, VisibleArea area,
                     tl::platform::PixelBuffer& out);

}  // namespace tl::vlc_plugins
