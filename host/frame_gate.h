// tl::FrameGate: whether a window of its own (a form window, a popup menu) needs its frame
// drawn again. A window keeps showing the frame it was given last, and drawing a form anew
// costs milliseconds for pixels that are already on the screen, so a frame is drawn only when
// it may look different: its key moved (the scenes' paint revisions, the size and scale it is
// drawn at, what is drawn over it), the moment the drawing said it changes by itself came (a
// caret's blink), or the window system lost the window's pixels (exposed, shown again).
// Main thread.
#pragma once

#include <cstdint>

namespace tl {

class FrameGate {
 public:
  static constexpr uint64_t kNever = UINT64_MAX;

  // True when the frame of this key must be drawn at `nowMs` (the renderer's clock).
  bool Due(uint64_t nowMs, uint64_t key) const {
    return !drawn_ || key != key_ || nowMs >= holdsUntilMs_;
  }
  // The frame of this key was presented; it stays true until `holdsUntilMs` (kNever: until
  // the key moves).
  void Drawn(uint64_t key, uint64_t holdsUntilMs) {
    drawn_ = true;
    key_ = key;
    holdsUntilMs_ = holdsUntilMs;
    ++framesDrawn_;
  }
  // The window's pixels are gone: the next frame is drawn whatever its key.
  void Invalidate() { drawn_ = false; }

  // When the frame drawn last changes by itself; kNever when it does not or none is shown.
  uint64_t holdsUntilMs() const { return drawn_ ? holdsUntilMs_ : kNever; }
  // Frames presented through this gate.
  uint64_t framesDrawn() const { return framesDrawn_; }

 private:
  bool drawn_ = false;
  uint64_t key_ = 0;
  uint64_t holdsUntilMs_ = kNever;
  uint64_t framesDrawn_ = 0;
};

}  // namespace tl
