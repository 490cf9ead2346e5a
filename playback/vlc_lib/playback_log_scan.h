// The playback library's log lines that tell the playback object how video is decoded.
//
// A line counts only by its unformatted format string (and, for the two confirmations, only
// from the plug-in that writes them): the formatted text quotes file names, locations and
// stream titles, which come from the media and could otherwise carry the sentences.
#pragma once

#include <string_view>

namespace tl::platform {

struct PlaybackLogEffect {
  bool hardwareVerified = false;  // sets hardware, clears software
  bool softwareVerified = false;  // sets software, clears hardware
  bool codecRejected = false;
  bool fileCut = false;  // the media's bytes end where its data goes on: what played is all there is

  bool operator==(const PlaybackLogEffect&) const = default;
};

// `module`: the module that logged the line (may be empty); `format`: its format string.
PlaybackLogEffect ScanPlaybackLogLine(std::string_view module, std::string_view format);

}  // namespace tl::platform
