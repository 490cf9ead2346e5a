// The mouse wheel over an on-screen text or time panel in setup changes its font size.
#pragma once

namespace ui::fmx {
struct Scene;
}

namespace tl {

// 2 units per wheel step (a fraction counts as one step), held between 10 and 96; the panel
// and its Set button are sized after the new text and kept inside width x height. False,
// changing nothing, for no wheel amount, a panel not in setup (its Set node hidden), a point
// outside the panel or an unreadable font size. Scene pixels.
bool adjust_osd_font(ui::fmx::Scene* scene, const char* panelNode, const char* textNode, const char* setNode,
                     bool isTimePanel, float x, float y, float amount, float width, float height);

}  // namespace tl
