#include "host/shared_ui_nodes.h"

#include "form/node_access.h"
#include "host/form_names.h"

namespace tl {

const char* RootName(SharedUiPanel panel) {
  for (const auto& row : form_names::kPanelScenes) {
    if (row.panel == static_cast<int>(panel)) return row.root.data();  // literals: terminated
  }
  return nullptr;
}

bool NodeVisible(ui::fmx::Scene* scene, const char* name) {
  bool shown = false;
  return ui::fmx::get_node_visible(scene, name, &shown) && shown;
}

bool NodeRect(ui::fmx::Scene* scene, const char* name, player_core::PlaylistPanelBounds* out) {
  return ui::fmx::get_node_bounds(scene, name, &out->left, &out->top, &out->right, &out->bottom);
}

bool point_inside_node(ui::fmx::Scene* scene, const char* name, float x, float y) {
  player_core::PlaylistPanelBounds r;
  return scene != nullptr && NodeRect(scene, name, &r) && x >= r.left && x <= r.right && y >= r.top &&
         y <= r.bottom;
}

}  // namespace tl
