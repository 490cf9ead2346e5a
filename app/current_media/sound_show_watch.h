// Whether an open local media's sound can play, and whether a media with no picture played
// anything at all: what the frame loop's sound check concludes, pass by pass; pure, main
// thread.
//
// A sound track the library named as one it has no decoder for, while none of the media's
// sound has played, is told once, at once: the picture (if any) plays on, a media with
// nothing else to show ends there. A media with no picture track that the clock took for
// playing and that ends without a single block of sound played (a damaged file the library
// reads as sound of a moment) is told: its running clock showed nothing of it. So is one that
// ends before its clock passed a second while its length says it is longer than two (a file
// damaged after its first frames): nothing of it played. One that ended before it counted as
// playing is told by the end of the media as a failure.
#pragma once

#include <cstdint>

namespace tl::app {

struct SoundShowFacts {
  bool local = false;           // opened from a location without "://"
  bool ended = false;           // its end or failure was handled
  bool end_signalled = false;   // the player reached its end, not yet handled
  bool no_decoder = false;      // the library said no decoder took a sound stream of it
  bool sound_played = false;    // any of its sound went out
  bool counted_played = false;  // the program took it as playing (its time passed 0, say)
  bool picture_track = false;   // a video track was listed since the open, or a picture came
  int64_t time_ms = 0;          // its time now
  int64_t length_ms = 0;        // its length as the library gives it; 0 or less: none
};

enum class SoundShowVerdict {
  kWait,
  kNoDecoder,      // the sound cannot come: no decoder for its codec
  kNothingPlayed,  // it ended with nothing of it played
};

class SoundShowWatch {
 public:
  SoundShowVerdict Next(const SoundShowFacts& facts);

 private:
  bool told_ = false;
  int64_t furthestMs_ = 0;  // the furthest its time came
};

}  // namespace tl::app
