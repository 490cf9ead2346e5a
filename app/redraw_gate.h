// When the main loop's pass draws the main window. Redrawing a picture that cannot have
// changed costs a whole window of pixels each time (about a third of a processor for an
// idle window the screen's size drawn every pass), so a pass draws when something may have
// changed: an event, a new video frame or subtitle, a sliding panel, a continuous animation
// (visualization), a new window size, a new revision of the drawn forms (a text, a clock, a
// control's state: every node setter moves it on a real change), a new timeline preview
// picture or place, or the moment the last drawing said it changes by itself (a caret's
// blink). A still window is not redrawn at all. The windows of their own (forms, popup
// menus) have gates of their own (tl::FrameGate).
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
  uint64_t hint = 0;          // the seek hint's preview picture and where it goes; 0: hidden
};

class RedrawGate {
 public:
  static constexpr uint64_t kNever = UINT64_MAX;

  // True when the pass must draw; the pass is then taken as drawn, holding until the
  // drawing says otherwise.
  bool ShouldDraw(uint64_t now_ms, const PassView& view);
  // What the pass drew stays true until `ms` (a caret's next blink); kNever: until something
  // in the view moves.
  void DrawnHoldsUntil(uint64_t ms) { holdsUntilMs_ = ms; }
  uint64_t holdsUntilMs() const { return holdsUntilMs_; }

 private:
  bool drawn_ = false;
  uint64_t holdsUntilMs_ = kNever;
  PassView last_;
};

}  // namespace tl::app
