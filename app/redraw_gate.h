// When the main loop's pass draws its windows. A pass runs every few milliseconds, but
// redrawing a picture that cannot have changed costs a whole window of pixels each time
// (about a third of a processor for an idle window the screen's size), so a pass draws
// when something may have changed: an event, a new video frame or subtitle, a sliding
// panel, a continuous animation (visualization, timeline preview), a new window size, and
// otherwise at the heartbeat, which keeps clocks, timers, carets and anything else that
// changes with time current within its period.
#pragma once

#include <cstdint>

namespace tl::app {

// What the pass saw; compared with the last drawn pass.
struct PassView {
  bool events = false;      // the pass handled an event of any window
  bool animating = false;   // something changes every pass while it shows
  uint64_t videoFrames = 0;  // frames imported so far
  uint64_t subtitles = 0;    // subtitle updates so far
  float topPanel = 0, bottomPanel = 0, sidePanel = 0;  // slide offsets
  int width = 0, height = 0;  // the main window's size
};

class RedrawGate {
 public:
  static constexpr uint64_t kHeartbeatMs = 100;

  // True when the pass must draw; the pass is then taken as drawn.
  bool ShouldDraw(uint64_t now_ms, const PassView& view);

 private:
  bool drawn_ = false;
  uint64_t drawnAtMs_ = 0;
  PassView last_;
};

}  // namespace tl::app
