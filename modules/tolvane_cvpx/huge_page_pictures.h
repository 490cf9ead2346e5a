// Pictures of one format laid out in one region of memory that asks the system for huge
// pages. The decoder writes straight into the output's pictures, each of them first touched
// there; faulting a frame in page by page (hundreds of 4 KiB pages, each a trip into the
// kernel) costs more than decoding into it.
#pragma once

#include <vlc_common.h>
#include <vlc_picture_pool.h>

namespace tl::vlc_plugins {

// A pool of `count` pictures of `format` (the layout VLC's own pictures have). Null when
// the format has no planar layout or memory runs out. The memory goes when the last
// picture does, which may be after the pool is released.
picture_pool_t* NewHugePagePicturePool(const video_format_t& format, unsigned count);

}  // namespace tl::vlc_plugins
