// Small node queries the form user interface's files share: the root object of a panel and
// forgiving visibility and rectangle tests. Main thread only.
#pragma once

#include "core/playlist_panel_logic.h"
#include "host/shared_ui_panel.h"

namespace ui::fmx {
struct Scene;
}

namespace tl {

// The root object of the panel's form (host/form_names.h); null for a value outside 0..16.
const char* RootName(SharedUiPanel panel);

// The node is visible; false for a null scene or a missing node.
bool NodeVisible(ui::fmx::Scene* scene, const char* name);

// The node's laid-out rectangle; false for a null scene or a missing node.
bool NodeRect(ui::fmx::Scene* scene, const char* name, player_core::PlaylistPanelBounds* out);

// x0 <= x <= x1 and y0 <= y <= y1 of the node's laid-out rectangle.
bool point_inside_node(ui::fmx::Scene* scene, const char* name, float x, float y);

}  // namespace tl
