// What an end signal of the player means for the current media: nothing (none came, or the
// end was handled already), a failure, or the end of the media with its follow-up chain.
// Pure; main thread.
#pragma once

#include <cstdint>

#include "app/current_media/media_facts.h"

namespace tl::app {

enum class EndOfMedia { kIgnored, kFailure, kPictureFailure, kCompletion };

struct EndOfMediaFacts {
  MediaFacts media;
  bool end_signalled = false;     // the player's end flag, read and cleared this pass
  bool radio_station = false;
  int64_t duration_ms = 0;        // the library's length; below 1 when it gives none
};

// A radio station without a length fails. VLC 3 reports many unreadable media (garbage
// behind a valid signature, a web page under a video name, an MP4 whose index is lost, an
// MP4 whose index a server cannot seek to) as ended rather than failed, so a media, local or
// streamed, that ends before playback started fails too, instead of running the
// after-playback chain as if it had been watched.
// A video that ends without a single picture, its sound played or its codec named by the
// library as one it has no decoder for, fails for its picture: told so, its chain runs but for
// its last resort, which would show its first picture, which it has not, by playing it again,
// and again.
EndOfMedia ClassifyEndOfMedia(const EndOfMediaFacts& facts);

}  // namespace tl::app
