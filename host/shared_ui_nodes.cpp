/*
 * Answers node queries in two forms, by scene and name or by a handle already found, and turns
 * every failed lookup into a plain false. The pass nodes hold one slot per panel root, built from
 * the panel table, and resolve it against whichever scene the caller hands in.
 */
#include "host/shared_ui_nodes.h"

#include "form/main_form_names.h"
#include "form/node_access.h"
#include "host/shared_ui_panels.h"

namespace tl {

// The range test guards PanelRow, which indexes the table unchecked. The pointer is usable as a C
// string because the table's roots are literals.
const char* RootName(SharedUiPanel panel) { return IsPanel(panel) ? PanelRow(panel).form.root.data() : nullptr; }

bool NodeVisible(ui::fmx::Scene* scene, const char* name) {
  bool shown = false;
  return ui::fmx::get_node_visible(scene, name, &shown) && shown;
}

bool NodeRect(ui::fmx::Scene* scene, const char* name, player_core::PlaylistPanelBounds* out) {
  return ui::fmx::get_node_bounds(scene, name, &out->left, &out->top, &out->right, &out->bottom);
}

bool point_inside_node(ui::fmx::Scene* scene, const char* name, float x, float y) {
  player_core::PlaylistPanelBounds r;
  // The rectangle is read only after NodeRect succeeds. All four edges count as inside: for a node
  // from 10 to 20, both x = 10 and x = 20 hit, so two nodes sharing an edge both match on it.
  return scene != nullptr && NodeRect(scene, name, &r) && x >= r.left && x <= r.right && y >= r.top &&
         y <= r.bottom;
}

bool NodeVisible(const ui::fmx::NodeHandle& node) {
  bool shown = false;
  return ui::fmx::get_node_visible(node, &shown) && shown;
}

bool NodeRect(const ui::fmx::NodeHandle& node, player_core::PlaylistPanelBounds* out) {
  return ui::fmx::get_node_bounds(node, &out->left, &out->top, &out->right, &out->bottom);
}

bool point_inside_node(const ui::fmx::NodeHandle& node, float x, float y) {
  player_core::PlaylistPanelBounds r;
  return NodeRect(node, &r) && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

namespace {
constexpr auto kOptional = ui::fmx::NodeSlot::Need::kOptional;
}  // namespace

SharedUiPassNodes::SharedUiPassNodes()
    : osdText(ui::fmx::main_form::kOSDText, kOptional),
      osdTextSet(ui::fmx::main_form::kPanelOSDTextSet, kOptional),
      osdTimeSet(ui::fmx::main_form::kPanelOSDTimeSet, kOptional),
      osdTimeColor(ui::fmx::main_form::kPanelOSDTimeColor, kOptional),
      subtitleNoticeButton(ui::fmx::main_form::kBtnSubDown, kOptional),
      narratorNoticeButton(ui::fmx::main_form::kBtnNarratorDown, kOptional) {
  roots_.reserve(kSharedUiPanelCount);
  for (int32_t panel = 0; panel < kSharedUiPanelCount; ++panel) {
    // Slots are added in panel value order, since root() uses the value as the index.
    roots_.emplace_back(RootName(static_cast<SharedUiPanel>(panel)));
  }
}

const ui::fmx::NodeHandle& SharedUiPassNodes::root(SharedUiPanel panel, ui::fmx::Scene* scene) {
  // Static, so the empty handle returned by reference outlives the call.
  static const ui::fmx::NodeHandle kNone;
  const auto index = static_cast<int32_t>(panel);
  if (index < 0 || index >= kSharedUiPanelCount) return kNone;
  return roots_[static_cast<size_t>(index)].in(scene);
}

}  // namespace tl
