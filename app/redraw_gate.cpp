/*
 * Compares each pass with the last drawn one, not the last seen, and keeps one deadline that a
 * drawing may set after ShouldDraw returns true.
 */
#include "app/redraw_gate.h"

namespace tl::app {

bool RedrawGate::ShouldDraw(uint64_t now_ms, const PassView& view) {
  const bool changed = !drawn_ || view.events || view.animating || view.videoFrames != last_.videoFrames ||
                       view.subtitles != last_.subtitles || view.topPanel != last_.topPanel ||
                       view.bottomPanel != last_.bottomPanel || view.sidePanel != last_.sidePanel ||
                       view.width != last_.width || view.height != last_.height || view.forms != last_.forms ||
                       view.background != last_.background || view.hint != last_.hint || now_ms >= holdsUntilMs_;
  if (!changed) return false;
  drawn_ = true;
  // The old deadline goes before the new drawing sets its own; left in place once reached, it
  // would make every later pass draw.
  holdsUntilMs_ = kNever;
  last_ = view;
  return true;
}

}  // namespace tl::app
