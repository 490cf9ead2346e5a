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
constexpr float kTimeOnlyFontSize = 18;
constexpr float kTimeOnlyPanelHeight = 44;

}  // namespace

TimelinePreviewLayout LayoutTimelinePreview(SharedFmxUi& ui, int previewHeight, float videoAspect, float pointerX,
                                            float bottomOffset, float layoutWidth, float layoutHeight,
                                            int64_t timeMs, int64_t lengthMs, bool showPicture) {
  ui::fmx::Scene* scene = ui.loadedScene(SharedUiPanel::SliderPosHint);
  const int clamped = preview::ClampPreviewHeight(previewHeight);
  TimelinePreviewLayout result;
  result.geometry = preview::ComputeSliderPreviewGeometry(clamped, videoAspect);
  const std::wstring text = player::core::playback_presentation::FormatDuration(timeMs, lengthMs);
  ui::fmx::set_node_text(scene, kTime, text.c_str());
  float panelHeight = static_cast<float>(clamped);
  if (!showPicture) {
    ui::fmx::set_node_font_size(scene, kTime, kTimeOnlyFontSize);
    float width = 72;
    float height = kTimeOnlyFontSize;
    ui::fmx::get_node_natural_text_size(scene, kTime, &width, &height);
    result.geometry = preview::ComputeTimeOnlyPreviewGeometry(width);
    panelHeight = kTimeOnlyPanelHeight;
  }
  ui::fmx::set_node_visible(scene, kPicture, showPicture);

  float top = 0;
  ui::fmx::get_node_bounds(ui.scene(SharedUiPanel::PanelBottomMenu), main_form::kBottomPanel, nullptr, &top, nullptr,
                           nullptr);
  const preview::PreviewPlacement placement = preview::PlanSliderPreviewPlacement(
      pointerX, bottomOffset + top, result.geometry.panelWidth, panelHeight, layoutWidth);

  const preview::PreviewGeometry& g = result.geometry;
  ui::fmx::set_node_size(scene, kHint, g.panelWidth, panelHeight);
  ui::fmx::set_node_size(scene, kTime, g.panelWidth, g.timeHeight);
  ui::fmx::set_node_margins(scene, kTime, 0, 0, 0, g.calloutHeight);
  ui::fmx::set_node_font_size(scene, kTime, g.fontSize);
  ui::fmx::set_node_position(scene, kHint, placement.x, placement.y);
  ui::fmx::set_node_callout_offset(scene, kHint, placement.arrowOffset);
  // Again: the label's font size may have changed.
  ui::fmx::set_node_text(scene, kTime, text.c_str());
  ui::fmx::layout_scene(scene, layoutWidth, layoutHeight, 1);
  result.x = placement.x;
  result.y = placement.y;
  return result;
}

}  // namespace tl
