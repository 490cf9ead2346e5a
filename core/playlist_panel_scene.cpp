/*
 * Carries computed list panel state into the scene: visibility, enabled flags and grid rows on one
 * path, column width and button positions on another. The layout path measures the nodes first,
 * leaves the arithmetic to the geometry rules and writes the results back. It depends on the
 * caller for scale and column state, and keeps nothing between calls.
 */
#include "core/playlist_panel_logic.h"

#include <algorithm>

#include "core/player_state.h"
#include "form/main_form_names.h"
#include "form/node_access.h"
#include "form/scene.h"

namespace player_core {

namespace names = ui::fmx::main_form;

PlaylistPresentation BuildPlaylistPresentation(const PlayerState& state, bool repeatAll) {
  return BuildPlaylistPresentation(PlaylistPanelFieldsOf(state), repeatAll);
}

void ApplyPlaylistPresentation(ui::fmx::Scene* scene, const PlaylistPresentation& p) {
  if (scene == nullptr) return;
  ui::fmx::set_node_visible(scene, names::kPlaylistToolbar, p.toolbar_visible);
  ui::fmx::set_node_visible(scene, names::kPlaylistCheckColumn, p.check_column_visible);
  ui::fmx::set_node_visible(scene, names::kPlaylistGlyphColumn, p.glyph_column_visible);
  ui::fmx::set_node_enabled(scene, names::kPlaylistRemove, p.remove_enabled);
  ui::fmx::set_node_enabled(scene, names::kPlaylistClear, p.clear_enabled);
  ui::fmx::set_node_enabled(scene, names::kPlaylistSave, p.save_enabled);
  ui::fmx::set_node_enabled(scene, names::kPlaylistPrev, p.prev_enabled);
  ui::fmx::set_node_enabled(scene, names::kPlaylistPlay, p.play_enabled);
  ui::fmx::set_node_enabled(scene, names::kPlaylistNext, p.next_enabled);
  // The rows hold cells for visible columns only, so they must come from the same presentation as
  // the column visibility set above.
  ui::fmx::set_string_grid_rows(scene, names::kPlayListOSD, p.rows, p.selected_row);
}

void ApplyPlaylistPanelLayout(ui::fmx::Scene* scene, float scale, bool twoNarrowColumns) {
  if (scene == nullptr) return;
  // Children of a hidden panel have no bounds to measure.
  bool panel_visible = true;
  // True only when the panel was found and is hidden, so a panel that was already visible is not
  // hidden again at the end.
  const bool shown_for_layout = ui::fmx::get_node_visible(scene, names::kListPanel, &panel_visible) && !panel_visible;
  if (shown_for_layout) ui::fmx::set_node_visible(scene, names::kListPanel, true);

  float left = 0, top = 0, right = 0, bottom = 0;
  const bool has_grid = ui::fmx::get_node_bounds(scene, names::kPlayListOSD, &left, &top, &right, &bottom);
  const float grid_width = right - left;
  const bool has_toolbar = ui::fmx::get_node_bounds(scene, names::kPlaylistToolbar, &left, &top, &right, &bottom);
  const float toolbar_width = right - left;
  const PlaylistPanelLayout layout =
      CalculatePlaylistPanelLayout(grid_width, toolbar_width, scale, twoNarrowColumns);
  // Without measured bounds the computed width would rest on a zero grid width, so the column is
  // left as it was.
  if (has_grid) ui::fmx::set_node_size(scene, names::kPlaylistTitleColumn, layout.title_column_width, 0);
  if (has_toolbar) {
    ui::fmx::set_node_local_position(scene, names::kPlaylistToolbarSeparator, layout.separator_x, 6);
    ui::fmx::set_node_local_position(scene, names::kPlaylistPrev, layout.prev_x, 1);
    ui::fmx::set_node_local_position(scene, names::kPlaylistPlay, layout.play_x, 1);
    ui::fmx::set_node_local_position(scene, names::kPlaylistNext, layout.next_x, 1);
  }
  if (shown_for_layout) ui::fmx::set_node_visible(scene, names::kListPanel, false);
}

// The flag and the null test come first, so a hidden panel is never measured. The right and bottom
// edges do not count: a panel from 100 to 300 covers x = 299 but not 300.
bool PlaylistOccludesOsdTime(ui::fmx::Scene* scene, bool panelShown, float x, float y) {
  float left = 0, top = 0, right = 0, bottom = 0;
  return panelShown && scene != nullptr &&
         ui::fmx::get_node_bounds(scene, names::kListPanel, &left, &top, &right, &bottom) && left <= x && x < right &&
         top <= y && y < bottom;
}

}  // namespace player_core
