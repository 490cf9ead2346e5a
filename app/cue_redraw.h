// A cue on a paused picture keeps the look it was drawn with: a new size or colour reaches it
// through a seek to where the picture stands, which has the playback library read the cue
// again and draw the picture anew. The library loses a paused seek's picture when another
// seek comes before it: the picture stands with no redraw at all, and the cue keeps the look
// it last had or goes. A drag of the size slider chooses sizes pass after pass, so one redraw
// is under way at a time: a look chosen meanwhile is drawn once that redraw's picture came, or
// after a bound, should the picture never come. Main thread.
#pragma once

#include <cstdint>
#include <optional>

namespace tl::app {

class CueRedraw {
 public:
  // How long a redraw counts as under way without its picture.
  static constexpr uint64_t kPictureBoundMs = 3000;

  // A new look was chosen while the cue stands paused, `pictures` the new pictures the
  // player had shown so far: true when the cue is to be redrawn now, false when the redraw
  // waits for the one under way.
  bool Ask(uint64_t pictures, uint64_t nowMs);
  // At every pass: true when a look chosen while a redraw was under way is to be redrawn now.
  bool Due(uint64_t pictures, uint64_t nowMs);
  // The film plays on, stops or another opens: nothing waits to be redrawn.
  void Drop();

 private:
  bool UnderWay(uint64_t pictures, uint64_t nowMs) const;
  void Start(uint64_t pictures, uint64_t nowMs);

  std::optional<uint64_t> picturesAtStart_;  // while a redraw is under way
  uint64_t startMs_ = 0;
  bool waiting_ = false;
};

}  // namespace tl::app
