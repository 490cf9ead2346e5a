// The run of the media open now, as the frame loop learns it pass by pass. The opener
// replaces it whole at each open and at each release, so nothing of one media's run reaches
// the next. The pointer over the timeline is no part of it: an open does not start it afresh.
// Main thread.
#pragma once

#include <cstdint>
#include <future>
#include <string>

#include "app/codec_name_look.h"
#include "app/media_show_watch.h"
#include "app/sound_show_watch.h"
#include "app/steady_aspect.h"

namespace tl::app {

struct MediaRun {
  uint64_t openTimeMs = 0;
  uint64_t trackRefreshDeadlineMs = 0;  // 0: refresh the track lists on the next pass
  bool playbackStarted = false;   // a picture was imported, or its sound played
  bool videoTrackSeen = false;    // a video track was listed since the open
  uint32_t videoCodec = 0;        // its codec (the selected track's, else the first's)
  bool videoNoDecoder = false;    // the library named that codec as one it cannot decode
  bool videoNeverShown = false;   // that codec is one the library shows no picture of
  bool stallTold = false;         // told stalled: ended, unless it starts after all
  MediaShowWatch showWatch;       // the decoder check: what the media shows of itself
  std::future<PictureStart> pictureLook;  // where the file's pictures begin, being looked up
  SoundShowWatch soundWatch;      // the sound check: whether its sound can play
  CodecNameLook codecNames;       // the file's codecs in words, for the texts of both checks
  SteadyAspect sourceAspect;      // the media's own aspect the window follows
  bool closeWhenSaid = false;     // failed before it played: closed once its failure text is gone
  bool goOnWhenSaid = false;      // ended with nothing to show: the chain goes on once its failure text is gone
  // Where a resume seek went while the player has not come there yet (-1: none). Until then
  // the library may still report the time it had before the seek, which is no place to keep.
  int64_t resumeLandingMs = -1;
  // The subtitle file beside the media that the library is to list as a track once it plays
  // (empty: none, or looked at): a file it cannot read gives no track and is told.
  std::wstring besideSubtitle;
  // The subtitle file beside the media that the library takes by itself although it was told
  // unusable (empty: none, or switched off): its track shows nothing.
  std::wstring refusedSubtitle;
};

}  // namespace tl::app
