// The timeline hover hint laid out for one pointer position.
#pragma once

#include <cstdint>
#include <string>

#include "core/preview_presentation.h"
#include "form/node_handle.h"

namespace tl {

class SharedFmxUi;

struct TimelinePreviewLayout {
  player::core::preview_presentation::PreviewGeometry geometry;
  float x = 0;  // the hint's top-left corner, design units
  float y = 0;
};

// Arranges the seek-hint scene (callout, picture, time label) above the pointer on the
// slider and lays it out at the layout size (design units), at every pass while the pointer
// is over the slider: the nodes are found once per scene and the time's width measured only
// for a new text. The preview height is the user's setting (clamped here); times in
// milliseconds. Main thread.
class TimelinePreview {
 public:
  TimelinePreview();
  TimelinePreviewLayout Layout(SharedFmxUi& ui, int previewHeight, float videoAspect, float pointerX,
                               float bottomOffset, float layoutWidth, float layoutHeight, int64_t timeMs,
                               int64_t lengthMs, bool showPicture);

 private:
  ui::fmx::NodeSlot hint_, picture_, time_, bottomPanel_;
  std::wstring measuredText_;  // the text alone at the time-only size, and its size
  float measuredWidth_ = 0, measuredHeight_ = 0;
};

}  // namespace tl
