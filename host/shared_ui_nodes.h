// Small node queries the form user interface's files share: the root object of a panel and
// forgiving visibility and rectangle tests. Main thread only.
#pragma once

#include <vector>

#include "core/playlist_panel_logic.h"
#include "form/node_handle.h"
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

// The same three for a node already found; false for an empty handle.
bool NodeVisible(const ui::fmx::NodeHandle& node);
bool NodeRect(const ui::fmx::NodeHandle& node, player_core::PlaylistPanelBounds* out);
bool point_inside_node(const ui::fmx::NodeHandle& node, float x, float y);

// The nodes the form interface reads and writes at every pass, kept per scene so that a pass
// searches none by name: each panel's root object (which its scene cannot lack), and the
// status line's text, the settings parts of the on-screen text and time panels and the
// notices' buttons, which a form may lack.
class SharedUiPassNodes {
 public:
  SharedUiPassNodes();
  // RootName's node of the panel in `scene`; empty for a null scene or a value outside 0..16.
  const ui::fmx::NodeHandle& root(SharedUiPanel panel, ui::fmx::Scene* scene);

  ui::fmx::NodeSlot osdText, osdTextSet, osdTimeSet, osdTimeColor;
  // The notices' buttons, whose texts set the notices' widths.
  ui::fmx::NodeSlot subtitleNoticeButton, narratorNoticeButton;

 private:
  std::vector<ui::fmx::NodeSlot> roots_;  // by panel value
};

}  // namespace tl
