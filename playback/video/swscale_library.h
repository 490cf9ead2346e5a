// libswscale, loaded at the first frame scaled instead of with the program: with libavutil and
// the video acceleration libraries that come with it, it is 0.6 MB resident from the start of
// a player that may show no video. The functions the frame converter calls.
#pragma once

extern "C" {
#include <libswscale/swscale.h>
}

namespace tl::skia {

struct SwscaleLibrary {
  decltype(&::sws_getContext) get_context;
  decltype(&::sws_scale) scale;
  decltype(&::sws_freeContext) free_context;
};

// Loads libswscale once per process and keeps it; null when it or one of its functions is
// missing. Any thread.
const SwscaleLibrary* LoadSwscaleLibrary();

}  // namespace tl::skia
