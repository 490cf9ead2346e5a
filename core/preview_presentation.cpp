/*
 * Works out the size and position of the hover hint by arithmetic on the arguments alone, with no
 * stored state. A chosen height is clamped first, the geometry is derived from it, and the
 * placement then needs the finished width and height.
 */
#include "core/preview_presentation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace player::core::preview_presentation {
namespace {

constexpr int kMinimumHeight = 125;
constexpr int kMaximumHeight = 420;
constexpr int kWheelStep = 14;
constexpr float kDesignHeight = 185.0f;  // the height at which the hint has scale 1
constexpr float kDefaultAspect = 16.0f / 9.0f;
constexpr float kMinimumPanelWidth = 140.0f;
constexpr float kEdgeGap = 8.0f;
constexpr float kArrowHalfWidth = 11.5f;

}  // namespace

int ClampPreviewHeight(int height) { return std::clamp(height, kMinimumHeight, kMaximumHeight); }

int GetSliderPreviewMinimumHeight(float) { return kMinimumHeight; }

int AdjustPreviewHeight(int height, float wheelDelta, float) {
  if (wheelDelta == 0.0f) return height;
  // In 64 bits, so a height near the int limits cannot wrap before clamping.
  const int64_t stepped = static_cast<int64_t>(height) + (wheelDelta > 0.0f ? kWheelStep : -kWheelStep);
  // 415 plus a step gives 429 and becomes 420; 130 minus a step gives 116 and becomes 125.
  return static_cast<int>(std::clamp<int64_t>(stepped, kMinimumHeight, kMaximumHeight));
}

float SnapPreviewPanelWidth(float width) {
  float n = std::round(width);
  // Negated because a comparison with NaN is false, so NaN also takes the minimum.
  if (!(n >= kMinimumPanelWidth)) n = kMinimumPanelWidth;
  if (std::fmod(n, 2.0f) != 0.0f) n += 1.0f;
  return n;
}

PreviewGeometry ComputeSliderPreviewGeometry(int panelHeight, float videoAspect) {
  PreviewGeometry g;
  const float height = static_cast<float>(panelHeight);
  g.scale = height / kDesignHeight;
  g.margin = 6.0f * g.scale;
  g.timeHeight = 22.0f * g.scale;
  g.calloutHeight = std::max(18.0f * g.scale, 22.0f);
  // At height 185 the scale is 1 and the picture gets 185 - 22 - 22 - 12 = 129. At 16:9 the panel
  // is 241.33 wide, rounded to 241 and raised to 242.
  g.pictureHeight = std::max(height - g.calloutHeight - g.timeHeight - 2.0f * g.margin, 1.0f);
  const float aspect = videoAspect > 0.0f ? videoAspect : kDefaultAspect;
  g.panelWidth = SnapPreviewPanelWidth(g.pictureHeight * aspect + 2.0f * g.margin);
  // Below scale 1 the label height less 4 is the smaller term: height 125 gives about 10.9, not
  // 12.2.
  g.fontSize = std::max(std::min(18.0f * g.scale, 22.0f * g.scale - 4.0f), 8.0f);
  return g;
}

PreviewGeometry ComputeTimeOnlyPreviewGeometry(float textWidth) {
  PreviewGeometry g;
  g.scale = 1.0f;
  g.margin = 0.0f;
  g.timeHeight = 26.0f;
  g.calloutHeight = 18.0f;
  g.pictureHeight = 0.0f;
  const float width = std::ceil(textWidth + 34.0f);
  g.panelWidth = width >= 72.0f ? width : 72.0f;  // also for a NaN measurement
  g.fontSize = 18.0f;
  return g;
}

PreviewPlacement PlanSliderPreviewPlacement(float anchorX, float anchorY, float width, float height,
                                            float availableWidth) {
  PreviewPlacement p;
  const float right = std::max(availableWidth - width - kEdgeGap, kEdgeGap);
  p.x = std::max(std::min(anchorX - width / 2.0f, right), kEdgeGap);
  p.y = anchorY - height;
  // Near the left edge the hint stops following the pointer: anchor 10 with width 242 puts x at 8,
  // and the offset of -9.5 becomes 0.
  p.arrowOffset = std::max(anchorX - p.x - kArrowHalfWidth, 0.0f);
  return p;
}

}  // namespace player::core::preview_presentation
