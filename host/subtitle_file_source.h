// Where a subtitle file handed to the media menu's attach came from.
#pragma once

#include <cstdint>

namespace tl {

enum class SubtitleFileSource : int32_t {
  kUser = 0,      // file dialog, dropped file, command line, local-subtitle menu item
  kService = 1,   // supplied by a subtitle service through the subtitle host
  kRestored = 2,  // downloaded in an earlier run and restored when its media opened
  kBeside = 3,    // named as the media, of a kind the playback library does not look for
};

}  // namespace tl
