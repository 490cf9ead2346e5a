// Size and place of the timeline hover hint: a callout above the slider with the preview
// picture and the hovered time under it, or only the time when previews are time-only.
// Pure; in the form's units (points); main thread.
#pragma once

namespace player::core::preview_presentation {

struct PreviewGeometry {
  float scale = 1.0f;
  float margin = 0.0f;
  float timeHeight = 0.0f;     // the time label
  float calloutHeight = 0.0f;  // under the label, taken by the callout's arrow
  float pictureHeight = 0.0f;  // 0 without a picture
  float panelWidth = 0.0f;     // whole; even for slider hints
  float fontSize = 0.0f;       // of the time label
};

struct PreviewPlacement {
  float x = 0.0f;  // the hint's top-left corner
  float y = 0.0f;
  float arrowOffset = 0.0f;  // the arrow's horizontal position inside the hint
};

// The preview height the user may choose: 125..420.
int ClampPreviewHeight(int height);
// 125; the argument is not read.
int GetSliderPreviewMinimumHeight(float unused);
// One wheel step over the hint: +14 for a positive delta, -14 for a negative one or NaN,
// then clamped; a delta of exactly 0 returns `height` as it is. `unused` is not read.
int AdjustPreviewHeight(int height, float wheelDelta, float unused);
// Rounded (halves away from zero), at least 140 (also for NaN), odd raised to even.
float SnapPreviewPanelWidth(float width);
// A hint `panelHeight` tall (already clamped) showing video of display aspect
// `videoAspect` (16:9 when not positive).
PreviewGeometry ComputeSliderPreviewGeometry(int panelHeight, float videoAspect);
// A hint without picture; `textWidth` is the time text measured at font size 18.
PreviewGeometry ComputeTimeOnlyPreviewGeometry(float textWidth);
// Bottom edge at `anchorY`, arrow at `anchorX` (the pointer on the slider), keeping 8 units
// from both edges of `availableWidth`; the left edge wins when the hint does not fit.
PreviewPlacement PlanSliderPreviewPlacement(float anchorX, float anchorY, float width, float height,
                                            float availableWidth);

}  // namespace player::core::preview_presentation
