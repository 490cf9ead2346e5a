// The timeline hover hint laid out for one pointer position.
#pragma once

#include <cstdint>
#include <optional>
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
// slider and lays it out at the layout size (design units), asked at every pass while the
// pointer is over the slider: a pointer that rests there costs a comparison, as the scene is
// arranged only when what it is arranged from moved. The nodes are found once per scene and
// the time's width measured only for a new text. The preview height is the user's setting
// (clamped here); times in milliseconds. Main thread.
class TimelinePreview {
 public:
  TimelinePreview();
  TimelinePreviewLayout Layout(SharedFmxUi& ui, int previewHeight, float videoAspect, float pointerX,
                               float bottomOffset, float layoutWidth, float layoutHeight, int64_t timeMs,
                               int64_t lengthMs, bool showPicture);

 private:
  // What the last arrangement was made from.
  struct Inputs {
    const ui::fmx::Scene* scene = nullptr;
    uint64_t layoutRevision = 0;  // the scene's, after the arrangement
    int previewHeight = 0;
    float videoAspect = 0, pointerX = 0, bottomOffset = 0, layoutWidth = 0, layoutHeight = 0;
    float barTop = 0;  // the bottom panel's top
    int64_t timeMs = 0, lengthMs = 0;
    bool showPicture = false;
    bool operator==(const Inputs&) const = default;
  };
  TimelinePreviewLayout Arrange(ui::fmx::Scene* scene, const Inputs& in);

  ui::fmx::NodeSlot hint_, picture_, time_, bottomPanel_;
  std::wstring measuredText_;  // the text alone at the time-only size, and its size
  float measuredWidth_ = 0, measuredHeight_ = 0;
  std::optional<Inputs> arranged_;
  TimelinePreviewLayout last_;
};

}  // namespace tl
