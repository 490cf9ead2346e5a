// Whether an open local media's sound can play, and whether a media with no picture played
// anything at all: what the frame loop's sound check concludes, pass by pass; pure, main
// thread.
//
// A sound track the library named as one it has no decoder for, while none of the media's
// sound has played, is told once, at once: the picture (if any) plays on, a media with
// nothing else to show ends there. A media with no picture track that the clock took for
// playing and that ends without a single block of sound played (a damaged file the library
// reads as sound of a moment) is told: its running clock showed nothing of it. So is one that
// ends before it played its first second while its length says it is longer than two (a file
// damaged after its first frames): nothing of it played. How far it played is the open media's
// to say (current_media.h): its clock, or the sound that went out where the clock stood. One
// that ended before it counted as playing is told by the end of the media as a failure.
#pragma once

#include <cstdint>

namespace tl::app {

// A sound that ends before it played this much ended at once; a sound of no length (a stream)
// has played once its time passed this much.
inline constexpr int64_t kFirstSecondMs = 1000;

struct SoundShowFacts {
  bool local = false;           // opened from a location without "://"
  bool ended = false;           // its end or failure was handled
  bool end_signalled = false;   // the player reached its end, not yet handled
  bool no_decoder = false;      // the library said no decoder took a sound stream of it
  bool sound_played = false;    // any of its sound went out
  bool counted_played = false;  // the program took it as playing (its time passed 0, say)
  bool picture_track = false;   // a video track was listed since the open, or a picture came
  int64_t played_ms = 0;        // how far it played so far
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
};

}  // namespace tl::app
