/*
 * Changes a text node's font size by a wheel amount, then fits its panel to the newly measured
 * text and keeps that panel inside the given area.
 */
#include "host/osd_font_wheel.h"

#include <algorithm>
#include <cmath>

#include "form/fmx.h"
#include "host/shared_ui_nodes.h"

namespace tl {

bool adjust_osd_font(ui::fmx::Scene* scene, const char* panelNode, const char* textNode, const char* setNode,
                     bool isTimePanel, float x, float y, float amount, float width, float height) {
  // NaN compares unequal to zero, so it needs its own test.
  if (!(amount != 0) || std::isnan(amount) || !NodeVisible(scene, setNode)) return false;
  if (!point_inside_node(scene, panelNode, x, y)) return false;
  float size = 0;
  if (!ui::fmx::get_node_font_size(scene, textNode, &size)) return false;
  int steps = static_cast<int>(std::round(amount));  // halves away from zero
  // A fraction such as 0.3 rounds to 0 but still moves one step. Each step is 2 units: size 20
  // with amount -1.5 gives -2 steps and 16.
  if (steps == 0) steps = amount > 0 ? 1 : -1;
  ui::fmx::set_node_font_size(scene, textNode, std::clamp(size + 2.0f * static_cast<float>(steps), 10.0f, 96.0f));

  float tw = 0, th = 0;
  player_core::PlaylistPanelBounds r;
  if (ui::fmx::get_node_text_size(scene, textNode, &tw, &th) && NodeRect(scene, panelNode, &r)) {
    const float s = ui::fmx::get_scene_dpi_scale(scene);
    ui::fmx::set_node_size(scene, setNode, 29 * s, (isTimePanel ? 50 : 54) * s);
    const float panelWidth = tw + (isTimePanel ? 81 : 45) * s;
    const float panelHeight = std::max(22 * s + th, (isTimePanel ? 50 : 24) * s);
    ui::fmx::set_node_size(scene, panelNode, panelWidth, panelHeight);
    // The inner max keeps the upper bound from falling below zero when the panel is wider than the
    // area; it then sits at 0.
    const float left = std::clamp(r.left, 0.0f, std::max(0.0f, width - panelWidth));
    const float top = std::clamp(r.top, 0.0f, std::max(0.0f, height - panelHeight));
    ui::fmx::set_node_position(scene, panelNode, left, top);
  }
  return true;
}

}  // namespace tl
