/*
 * Places the seek hint over the timeline and remembers the result. Layout gathers everything the
 * arrangement depends on into one Inputs value and returns the last result while that value is
 * unchanged; otherwise Arrange writes text, sizes and position into the scene's nodes and lays the
 * scene out. The scene's layout revision is part of the inputs, so a change made to the scene from
 * elsewhere also forces a new arrangement.
 */
#include "host/timeline_preview_layout.h"

#include "core/time_presentation.h"
#include "form/layout.h"
#include "form/main_form_names.h"
#include "form/node_access.h"
#include "host/shared_fmx_ui.h"

namespace tl {
namespace {

namespace main_form = ui::fmx::main_form;
namespace preview = player::core::preview_presentation;

// The seek-hint scene's callout, picture and time label.
constexpr const char* kHint = main_form::kSeekHint;
constexpr const char* kPicture = main_form::kImagePreview;
constexpr const char* kTime = main_form::kSliderPosHintTime;
// The width cache in Arrange is keyed by the text alone, which holds only while this size is a
// constant.
constexpr float kTimeOnlyFontSize = 18;
constexpr float kTimeOnlyPanelHeight = 44;

}  // namespace

// The picture and the time label are marked optional, while the hint and the bottom panel keep the
// slot's default need.
TimelinePreview::TimelinePreview()
    : hint_(kHint),
      picture_(kPicture, ui::fmx::NodeSlot::Need::kOptional),
      time_(kTime, ui::fmx::NodeSlot::Need::kOptional),
      bottomPanel_(main_form::kBottomPanel) {}

TimelinePreviewLayout TimelinePreview::Layout(SharedFmxUi& ui, int previewHeight, float videoAspect, float pointerX,
                                              float bottomOffset, float layoutWidth, float layoutHeight,
                                              int64_t timeMs, int64_t lengthMs, bool showPicture) {
  ui::fmx::Scene* scene = ui.loadedScene(SharedUiPanel::SliderPosHint);
  Inputs in;
  in.scene = scene;
  in.layoutRevision = scene != nullptr ? scene->layout_revision : 0;
  // Clamped before the comparison, so two settings that clamp to the same height count as the same
  // input.
  in.previewHeight = preview::ClampPreviewHeight(previewHeight);
  in.videoAspect = videoAspect;
  in.pointerX = pointerX;
  in.bottomOffset = bottomOffset;
  in.layoutWidth = layoutWidth;
  in.layoutHeight = layoutHeight;
  ui::fmx::get_node_bounds(bottomPanel_.in(ui.scene(SharedUiPanel::PanelBottomMenu)), nullptr, &in.barTop, nullptr,
                           nullptr);
  in.timeMs = timeMs;
  in.lengthMs = lengthMs;
  in.showPicture = showPicture;
  // An empty arranged_ equals no Inputs, so the first call always arranges.
  if (arranged_ == in) return last_;
  last_ = Arrange(scene, in);
  // Taken after the arrangement, which moves it: a change by anyone else moves it again.
  in.layoutRevision = scene != nullptr ? scene->layout_revision : 0;
  arranged_ = in;
  return last_;
}

TimelinePreviewLayout TimelinePreview::Arrange(ui::fmx::Scene* scene, const Inputs& in) {
  const ui::fmx::NodeHandle& hint = hint_.in(scene);
  const ui::fmx::NodeHandle& time = time_.in(scene);
  const int clamped = in.previewHeight;
  const bool showPicture = in.showPicture;
  TimelinePreviewLayout result;
  result.geometry = preview::ComputeSliderPreviewGeometry(clamped, in.videoAspect);
  const std::wstring text = player::core::playback_presentation::FormatDuration(in.timeMs, in.lengthMs);
  ui::fmx::set_node_text(time, text);
  float panelHeight = static_cast<float>(clamped);
  if (!showPicture) {
    // The size has to be set before measuring, because an earlier arrangement may have left the
    // label at the geometry's font size.
    ui::fmx::set_node_font_size(time, kTimeOnlyFontSize);
    // The test for an empty cached text makes the very first call measure, even if the text itself
    // is empty.
    if (text != measuredText_ || measuredText_.empty()) {
      // Starting values, which stand if the measurement writes nothing.
      measuredWidth_ = 72;
      measuredHeight_ = kTimeOnlyFontSize;
      ui::fmx::measure_node_text(time, text, &measuredWidth_, &measuredHeight_);
      measuredText_ = text;
    }
    // Replaces the picture geometry computed above: the panel is now as wide as the time needs and
    // 44 high, whatever the preview height.
    result.geometry = preview::ComputeTimeOnlyPreviewGeometry(measuredWidth_);
    panelHeight = kTimeOnlyPanelHeight;
  }
  ui::fmx::set_node_visible(picture_.in(scene), showPicture);

  const preview::PreviewPlacement placement = preview::PlanSliderPreviewPlacement(
      in.pointerX, in.bottomOffset + in.barTop, result.geometry.panelWidth, panelHeight, in.layoutWidth);

  const preview::PreviewGeometry& g = result.geometry;
  ui::fmx::set_node_size(hint, g.panelWidth, panelHeight);
  ui::fmx::set_node_size(time, g.panelWidth, g.timeHeight);
  ui::fmx::set_node_margins(time, 0, 0, 0, g.calloutHeight);
  ui::fmx::set_node_font_size(time, g.fontSize);
  ui::fmx::set_node_position(hint, placement.x, placement.y);
  ui::fmx::set_node_callout_offset(hint, placement.arrowOffset);
  // Again: the label's font size may have changed.
  ui::fmx::set_node_text(time, text);
  // Comes after all the node changes, so that one layout pass takes in every one of them.
  ui::fmx::layout_scene(scene, in.layoutWidth, in.layoutHeight, 1);
  result.x = placement.x;
  result.y = placement.y;
  return result;
}

}  // namespace tl
