// What the frame loop knows of the open media at a pass, gathered in one place for the two
// that judge it: the end of the media and the decoder check. Main thread.
#pragma once

namespace tl::app {

struct MediaFacts {
  bool ended = false;             // its end (or a failure) was handled
  bool playback_started = false;  // a picture was imported, or its sound played
  bool video_track = false;       // a video track was listed since the open
  bool picture = false;           // a picture was imported
  bool no_decoder = false;        // the library named a video track's codec as one it cannot decode
  bool picture_never = false;     // a video track's codec is one the library shows no picture of
};

}  // namespace tl::app
