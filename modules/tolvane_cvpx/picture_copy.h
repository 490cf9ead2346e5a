// The visible area of a CPU picture as one of our pixel buffers: 8-bit planar 4:2:0
// pictures (I420, J420) are lent as they are, held until the application lets the buffer
// go, so the decoder's output reaches the screen without a copy; the other layouts are
// copied into a two-plane buffer (10-bit planar interleaved on the way, which spares the
// core a converter and keeps the decoder's picture, with its HDR metadata, in our hands).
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

// True for the chromas LendVisibleArea takes: I420 and J420.
bool IsLendableChroma(vlc_fourcc_t chroma);

// A three-plane buffer ('y420', or 'f420' when `full_range`) viewing `area` of the picture
// in place; it holds the picture until its last reference goes. Null, with the picture
// untouched, for another chroma, a plane that does not hold the area, or no memory.
tl::platform::PixelBufferRef LendVisibleArea(picture_t& picture, vlc_fourcc_t chroma, VisibleArea area,
                                             bool full_range);

}  // namespace tl::vlc_plugins
