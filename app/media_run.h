// The run of the media open now, as the frame loop learns it pass by pass. The opener
// replaces it whole at each open and at each release, so nothing of one media's run reaches
// the next. The pointer over the timeline is no part of it: an open does not start it afresh.
// Main thread.
#pragma once

#include <cstdint>
#include <future>
#include <string>

#include "app/codec_name_look.h"
#include "app/media_ending.h"
#include "app/media_show_watch.h"
#include "app/sound_show_watch.h"
#include "app/standing_end_watch.h"
#include "app/steady_aspect.h"

namespace tl::app {

struct MediaRun {
  // A picture came, or its sound played (it may have ended since).
  bool played() const {
    return phase == MediaPhase::kPlaying || (phase == MediaPhase::kEnded && PlayedBefore(ending));
  }
  // Told before it played, what follows it still to run once the text is gone.
  bool failureBeingTold() const {
    return phase == MediaPhase::kFailedThenClosed || phase == MediaPhase::kFailedThenGoingOn;
  }

  uint64_t openTimeMs = 0;
  uint64_t trackRefreshDeadlineMs = 0;  // 0: refresh the track lists on the next pass
  MediaPhase phase = MediaPhase::kOpening;  // changed by the root's EnterPhase only
  MediaEnding ending = MediaEnding::kPlayedToEnd;  // how it ended, once it did
  MediaArrival arrival = MediaArrival::kUser;
  bool videoTrackSeen = false;    // a video track was listed since the open
  uint32_t videoCodec = 0;        // its codec (the selected track's, else the first's)
  bool videoNoDecoder = false;    // the library named that codec as one it cannot decode
  bool videoNeverShown = false;   // that codec is one the library shows no picture of
  MediaShowWatch showWatch;       // the decoder check: what the media shows of itself
  std::future<PictureStart> pictureLook;  // where the file's pictures begin, being looked up
  SoundShowWatch soundWatch;      // the sound check: whether its sound can play
  StandingEndWatch standingEnd;   // whether it ended without the library saying so
  CodecNameLook codecNames;       // the file's codecs in words, for the texts of both checks
  // A failure text told before the codec look answered (empty: none), and whether it is the
  // sound check's, else the picture's: told again with the names once they come.
  std::wstring toldWithoutNames;
  bool toldOfSound = false;
  SteadyAspect sourceAspect;      // the media's own aspect the window follows
  // Where a resume seek went while the player has not come there yet (-1: none). Until then
  // the library may still report the time it had before the seek, which is no place to keep.
  int64_t resumeLandingMs = -1;
};

}  // namespace tl::app
