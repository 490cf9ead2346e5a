#include "core/playlist_panel_logic.h"

#include <algorithm>

#include "core/player_state.h"
#include "form/node_access.h"
#include "form/scene.h"

namespace player_core {

PlaylistPresentation BuildPlaylistPresentation(const PlayerState& state, bool repeatAll) {
  return BuildPlaylistPresentation(PlaylistPanelFieldsOf(state), repeatAll);
}

void ApplyPlaylistPresentation(ui::fmx::Scene* scene, const PlaylistPresentation& p) {
  if (scene == nullptr) return;
  ui::fmx::set_node_visible(scene, "PlaylistToolbar", p.toolbar_visible);
  ui::fmx::set_node_visible(scene, "PlaylistCheckColumn", p.check_column_visible);
  ui::fmx::set_node_visible(scene, "PlaylistGlyphColumn", p.glyph_column_visible);
  ui::fmx::set_node_enabled(scene, "PlaylistRemove", p.remove_enabled);
  ui::fmx::set_node_enabled(scene, "PlaylistClear", p.clear_enabled);
  ui::fmx::set_node_enabled(scene, "PlaylistSave", p.save_enabled);
  ui::fmx::set_node_enabled(scene, "PlaylistPrev", p.prev_enabled);
  ui::fmx::set_node_enabled(scene, "PlaylistPlay", p.play_enabled);
  ui::fmx::set_node_enabled(scene, "PlaylistNext", p.next_enabled);
  ui::fmx::set_string_grid_rows(scene, "PlayListOSD", p.rows, p.selected_row);
}

void ApplyPlaylistPanelLayout(ui::fmx::Scene* scene, float scale, bool twoNarrowColumns) {
  if (scene == nullptr) return;
  // Children of a hidden panel have no bounds to measure.
  bool panel_visible = true;
  const bool shown_for_layout = ui::fmx::get_node_visible(scene, "PanelList", &panel_visible) && !panel_visible;
  if (shown_for_layout) ui::fmx::set_node_visible(scene, "PanelList", true);

  float left = 0, top = 0, right = 0, bottom = 0;
  const bool has_grid = ui::fmx::get_node_bounds(scene, "PlayListOSD", &left, &top, &right, &bottom);
  const float grid_width = right - left;
  const bool has_toolbar = ui::fmx::get_node_bounds(scene, "PlaylistToolbar", &left, &top, &right, &bottom);
  const float toolbar_width = right - left;
  const PlaylistPanelLayout layout =
      CalculatePlaylistPanelLayout(grid_width, toolbar_width, scale, twoNarrowColumns);
  if (has_grid) ui::fmx::set_node_size(scene, "PlaylistTitleColumn", layout.title_column_width, 0);
  if (has_toolbar) {
    ui::fmx::set_node_local_position(scene, "PlaylistToolbarSeparator", layout.separator_x, 6);
    ui::fmx::set_node_local_position(scene, "PlaylistPrev", layout.prev_x, 1);
    ui::fmx::set_node_local_position(scene, "PlaylistPlay", layout.play_x, 1);
    ui::fmx::set_node_local_position(scene, "PlaylistNext", layout.next_x, 1);
  }
  if (shown_for_layout) ui::fmx::set_node_visible(scene, "PanelList", false);
}

bool PlaylistOccludesOsdTime(ui::fmx::Scene* scene, bool panelShown, float x, float y) {
  float left = 0, top = 0, right = 0, bottom = 0;
  return panelShown && scene != nullptr && ui::fmx::get_node_bounds(scene, "PanelList", &left, &top, &right, &bottom) &&
         left <= x && x < right && top <= y && y < bottom;
}

}  // namespace player_core
