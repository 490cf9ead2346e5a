// When the main loop's pass draws its windows. Redrawing a picture that cannot have
// changed costs a whole window of pixels each time (about a third of a processor for an
// idle window the screen's size drawn every pass), so a pass draws when something may have
// changed: an event, a new video frame or subtitle, a sliding panel, a continuous animation
// (visualization, timeline preview), a new window size or a new revision of the drawn forms
// (a text, a clock, a control's state: every node setter moves it on a real change). While
// something shows that changes with time in a way no revision catches (a caret, a form
// window, a popup menu), the heartbeat keeps it current within its period; a still window
// is not redrawn at all.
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
  uint64_t forms = 0;         // the main window's forms (SharedFmxUi::drawnRevision)
  const void* background = nullptr;  // the scene drawn behind the forms, if any
  bool ticking = false;       // something shown changes with time: the heartbeat applies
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
