// Whether an open local media has come to its end without the playback library saying so:
// some readers (sound such as DTS, G.726 or Speex in AVI) give out all they hold, and the
// player goes on "playing" for ever, its clock running past the media's length while nothing
// more comes out. A clock that stands at the length while the player plays, and no sound block
// goes out and no picture comes for a while, is the media's end. A media that plays on past a
// length the library guessed short keeps giving out sound or pictures, and is not ended.
// Pure; main thread.
#pragma once

#include <cstdint>

namespace tl::app {

// How long the clock stands at the length, the player playing and nothing coming out, before
// that is taken as the end: longer than the gap between two pictures of a slide show.
inline constexpr uint64_t kStandingEndMs = 2500;

struct StandingEndFacts {
  uint64_t now_ms = 0;
  bool local = false;    // opened from a location without "://"
  bool playing = false;  // the player plays: not opening, not paused, not stopped
  int64_t time_ms = 0;   // the media's time as shown
  int64_t length_ms = 0; // the library's length; 0 or less: unknown
  uint64_t output = 0;   // sound blocks played and pictures taken so far
};

class StandingEndWatch {
 public:
  // True once, at the pass where the clock has stood long enough.
  bool Next(const StandingEndFacts& facts);

 private:
  bool standing_ = false;
  uint64_t output_ = 0;
  uint64_t lastMs_ = 0;
  uint64_t stoodMs_ = 0;
  bool ended_ = false;
};

}  // namespace tl::app
