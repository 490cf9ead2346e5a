// Whether the buffering notice stands for the current media in this pass, and from when an open
// that waits on its disk is told waiting. Pure; main thread.
#pragma once

#include <cstdint>
#include <optional>

namespace tl::app {

struct BufferingFacts {
  bool open_pending = false;    // another media is being probed or waits for its password
  bool end_handled = false;     // the media ended, failed or was stopped
  bool network_media = false;   // a stream, a file opened by its file URL, or a radio station
  bool new_frame = false;       // this pass imported a picture
  bool library_waits = false;   // the playback library waits for data
};

// Only a network media that has not ended waits for data, and not while a media replacing
// it is on its way: the notice would speak of the media being left.
bool BufferingNoticeWaits(const BufferingFacts& facts);

// When an open that waits on its disk is told waiting, as a stream that waits for data is: a
// few seconds after the start of what it waits for; none while it waits for nothing. A file's
// probe or a locked film's unlock under way is the open itself, whatever import came before it; a list or a folder to be
// played is waited for while no probe runs, as its open begins only once its import is taken;
// the look for the file that follows an ended media only while neither runs, as either drops it.
std::optional<uint64_t> OpenWaitToldAtMs(std::optional<uint64_t> openUnderWaySinceMs,
                                         std::optional<uint64_t> playingImportSinceMs,
                                         std::optional<uint64_t> nextFileLookSinceMs);

}  // namespace tl::app
