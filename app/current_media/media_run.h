// The run of the media open now, as the frame loop learns it pass by pass: a part of the open
// media (current_media.h), replaced whole with it at each open and at each release, so nothing
// of one media's run reaches the next. The pointer over the timeline is no part of it: an open
// does not start it afresh. Main thread.
#pragma once

#include <cstdint>
#include <future>
#include <string>

#include "app/codec_name_look.h"
#include "app/current_media/media_show_watch.h"
#include "app/current_media/sound_show_watch.h"
#include "app/steady_aspect.h"

namespace tl::app {

// The subtitle the user chose for a media: a file loaded from outside, else a track chosen in
// the menu, else none at all; empty when nothing was chosen.
struct SubtitleChoice {
  std::wstring file;
  std::string track;
  bool none = false;
  bool empty() const { return file.empty() && track.empty() && !none; }
};

struct MediaRun {
  uint64_t openTimeMs = 0;
  uint64_t trackRefreshDeadlineMs = 0;  // 0: refresh the track lists on the next pass
  bool videoTrackSeen = false;    // a video track was listed since the open
  uint32_t videoCodec = 0;        // its codec (the selected track's, else the first's)
  bool videoNoDecoder = false;    // the library named that codec as one it cannot decode
  bool videoNeverShown = false;   // that codec is one the library shows no picture of
  MediaShowWatch showWatch;       // the decoder check: what the media shows of itself
  std::future<PictureStart> pictureLook;  // where the file's pictures begin, being looked up
  SoundShowWatch soundWatch;      // the sound check: whether its sound can play
  CodecNameLook codecNames;       // the file's codecs in words, for the texts of both checks
  // A failure text told before the codec look answered (empty: none), and whether it is the
  // sound check's, else the picture's: told again with the names once they come.
  std::wstring toldWithoutNames;
  bool toldOfSound = false;
  SteadyAspect sourceAspect;      // the media's own aspect the window follows
  // What the user chose before the media was opened again over itself (the rest on its first
  // picture after its end, a repeat), for the new player once it lists its tracks; emptied
  // once given.
  SubtitleChoice chosenSubtitle;
};

}  // namespace tl::app
