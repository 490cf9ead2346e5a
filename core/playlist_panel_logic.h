// The list panel's presentation (grid rows, selection, columns, toolbar) built from the
// player state, and the panel's geometry rules: column and toolbar layout, resize
// handles, size limits and stored size ratios. Free functions without state; main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/playlist_state_fields.h"

namespace ui::fmx {
struct Scene;
}

namespace player_core {

struct PlayerState;

// What the list panel shows. Hidden columns take no cell.
struct PlaylistPresentation {
  std::vector<std::vector<std::wstring>> rows;  // one text per visible column
  int32_t selected_row = -1;
  bool toolbar_visible = false;
  bool check_column_visible = false;
  bool glyph_column_visible = false;
  bool remove_enabled = false;
  bool clear_enabled = false;
  bool save_enabled = false;
  bool prev_enabled = false;
  bool play_enabled = false;
  bool next_enabled = false;
  bool operator==(const PlaylistPresentation&) const = default;
};

// Scene pixels.
struct PlaylistPanelBounds {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
  bool operator==(const PlaylistPanelBounds&) const = default;
};

struct PlaylistPanelGeometry {
  PlaylistPanelBounds bounds;
  float width_ratio = 0;   // panel width / window width
  float height_ratio = 0;  // panel height / window height
};

struct PlaylistPanelLayout {
  float title_column_width = 0;  // scene pixels
  float separator_x = 0;         // design units, relative to the toolbar
  float prev_x = 0;
  float play_x = 0;
  float next_x = 0;
};

// `repeatAll` is the repeat button's all-rows state (settings `repeat2`).
PlaylistPresentation BuildPlaylistPresentation(const PlayerState& state, bool repeatAll);
PlaylistPresentation BuildPlaylistPresentation(const PlaylistPanelFields& state, bool repeatAll);

// Writes the presentation into the list panel's scene (columns, buttons, then the grid
// rows and selection of "PlayListOSD"). A null scene does nothing.
void ApplyPlaylistPresentation(ui::fmx::Scene* scene, const PlaylistPresentation& presentation);
// Sizes the title column and places the toolbar's navigation buttons for the panel's
// current width. A null scene does nothing; a hidden panel is shown during the call.
void ApplyPlaylistPanelLayout(ui::fmx::Scene* scene, float scale, bool twoNarrowColumns);
// The point (scene pixels) lies on the shown list panel "PanelList".
bool PlaylistOccludesOsdTime(ui::fmx::Scene* scene, bool panelShown, float x, float y);

// Widths in scene pixels; `twoNarrowColumns` when the glyph and check columns both show.
PlaylistPanelLayout CalculatePlaylistPanelLayout(float gridWidth, float toolbarWidth, float scale,
                                                 bool twoNarrowColumns);

// 0 no handle, 1 the left edge, 2 the lower-left corner.
int HitTestPlaylistResizeHandle(const PlaylistPanelBounds& bounds, float x, float y, float scale);

// New bounds while a handle is dragged from (startX, startY) to (x, y); `start` are the
// bounds when the drag began. The panel stays anchored at its top-right corner.
PlaylistPanelGeometry ResizePlaylistPanelBounds(const PlaylistPanelBounds& start, float startX, float startY,
                                                float x, float y, float windowWidth, float windowHeight,
                                                float bottomLimit, float scale, bool corner);

// Bounds from the stored ratios (0 = not set: the default width, the full height).
PlaylistPanelGeometry ApplyPlaylistPanelSizeRatios(const PlaylistPanelBounds& frame, float widthRatio,
                                                   float heightRatio, float defaultWidth, float windowWidth,
                                                   float windowHeight, float bottomLimit, float scale);

// The bounds unchanged with their ratios to the window.
PlaylistPanelGeometry MeasurePlaylistPanelRatios(const PlaylistPanelBounds& bounds, float windowWidth,
                                                 float windowHeight);

}  // namespace player_core
