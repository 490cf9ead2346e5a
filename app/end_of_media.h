// What an end signal of the player means for the current media: nothing (none came, or the
// end was handled already), a failure, or the end of the media with its follow-up chain.
// Pure; main thread.
#pragma once

#include <cstdint>

namespace tl::app {

enum class EndOfMedia { kIgnored, kFailure, kPictureFailure, kCompletion };

struct EndOfMediaFacts {
  bool end_signalled = false;     // the player's end flag, read and cleared this pass
  bool already_handled = false;   // the end (or a failure) of this media was handled
  bool radio_station = false;
  int64_t duration_ms = 0;        // the library's length; below 1 when it gives none
  bool playback_started = false;  // a frame was imported, or audio played past 0
  bool video_track = false;       // a video track was listed since the open
  bool picture = false;           // a frame was imported
  bool no_decoder = false;        // the library named a video track's codec as one it cannot decode
};

// A radio station without a length fails. VLC 3 reports many unreadable media (garbage
// behind a valid signature, a web page under a video name, an MP4 whose index is lost, an
// MP4 whose index a server cannot seek to) as ended rather than failed, so a media, local or
// streamed, that ends before playback started fails too, instead of running the
// after-playback chain as if it had been watched.
// A video that ends without a single picture, its sound played or its codec named by the
// library as one it has no decoder for, fails for its picture: its chain would end in showing
// its first picture, which it has not, by playing it again, and again.
EndOfMedia ClassifyEndOfMedia(const EndOfMediaFacts& facts);

}  // namespace tl::app
