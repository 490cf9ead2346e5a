// Whether the buffering notice stands for the current media in this pass. Pure; main thread.
#pragma once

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

}  // namespace tl::app
