/*
 * Computes what the playlist panel shows and where it sits, from values passed in and without
 * keeping state between calls. One part turns the panel's fields into rows of cell texts, a
 * selected row and button states, for either the radio list or the file playlist. The rest is
 * geometry: column and button positions, the resize hit test, and panel bounds. Dragging and
 * restoring from ratios both end in the same clamping step, which also yields the ratios that a
 * later restore can take.
 */
#include "core/playlist_panel_logic.h"

#include <algorithm>

#include "core/playlist_documents.h"
#include "platform/utf8_codec.h"

namespace player_core {
namespace {

// The order decides when several conditions hold: the row's own glyph wins over the codes, and the
// way back wins over a link to another list.
std::wstring RadioGlyph(const PlaylistItem& row) {
  if (!row.show_glyph) return std::wstring();
  if (!row.glyph.empty()) return row.glyph;
  if (row.back_to_catalogue) return L"0";
  if (row.opens_list) return L"1";
  if (!row.location.empty()) return L"3";
  return std::wstring();
}

// A zero-sized window gives a ratio of 0 (not set) rather than a division by zero.
float Ratio(float length, float window) { return window > 0 ? length / window : 0.0f; }

// Keeps the right and top edges and moves the left and bottom ones. The ratios describe the
// clamped size, not the wanted one.
PlaylistPanelGeometry ClampToSizeRules(const PlaylistPanelBounds& frame, float wanted_width, float wanted_height,
                                       float windowWidth, float windowHeight, float bottomLimit, float scale) {
  const float right = frame.right < 1 ? 1.0f : std::min(frame.right, std::max(windowWidth, 1.0f));
  const float top = frame.top;
  const float max_width = std::max(right - 100 * scale, 1.0f);
  const float max_height = std::max(bottomLimit - top, 1.0f);
  // The minimum gives way to the maximum when space is short: at scale 1 with the right edge at
  // 300, the maximum is 200, so the minimum drops from 255 to 200.
  const float min_width = std::min(max_width, 255 * scale);
  const float min_height = std::min(max_height, 160 * scale);
  const float width = wanted_width < min_width ? min_width : std::min(wanted_width, max_width);
  const float height = wanted_height < min_height ? min_height : std::min(wanted_height, max_height);
  PlaylistPanelGeometry geometry;
  geometry.bounds = {right - width, top, right, top + height};
  geometry.width_ratio = Ratio(width, windowWidth);
  geometry.height_ratio = Ratio(height, windowHeight);
  return geometry;
}

}  // namespace

// The button states come from the file playlist even while radio rows are shown. A folded source
// collapses the playlist into one row.
PlaylistPresentation BuildPlaylistPresentation(const PlaylistPanelFields& state, bool repeatAll) {
  PlaylistPresentation p;
  const bool radio = state.radio_list_shown == 1;
  const bool has_source = !state.playlist_source_location.empty();
  const bool folded = has_source && state.source_row_open;
  p.toolbar_visible = !radio;
  p.check_column_visible = !radio;
  p.glyph_column_visible = radio || has_source;

  const int64_t n = static_cast<int64_t>(state.file_playlist.size());
  // Signed 64-bit copies let -1 (no row) compare correctly with the row count.
  const int64_t sel = state.playlist_selected_row;
  const int64_t play = state.playlist_playing_row;

  if (radio) {
    for (const PlaylistItem& row : state.radio_rows) p.rows.push_back({RadioGlyph(row), row.title});
    p.selected_row = state.radio_selected_row;
  } else {
    if (has_source) {
      if (folded) {
        std::wstring title = PlaylistTitleForLocation(state.playlist_source_location);
        // A location ending in a slash has no text after it, so the whole location is shown
        // instead.
        if (title.empty()) title = tl::platform::ShownText(state.playlist_source_location);
        p.rows.push_back({L"1", L"", title});
      } else {
        p.rows.push_back({L"0", L"", L".."});
      }
    }
    if (!folded) {
      for (const PlaylistItem& row : state.file_playlist) {
        std::vector<std::wstring> cells;
        // Keeps the check and title cells in the same columns as in the source row above.
        if (has_source) cells.push_back(L"");
        cells.push_back(row.checked ? L"1" : L"0");
        cells.push_back(row.title);
        p.rows.push_back(std::move(cells));
      }
    }
    // With an open source, the ".." row comes first, so playlist row 2 is shown as row 3.
    if (!has_source) p.selected_row = state.playlist_selected_row;
    else if (folded) p.selected_row = 0;
    else p.selected_row = sel >= 0 ? state.playlist_selected_row + 1 : -1;
  }

  bool any_checked = false;
  for (const PlaylistItem& row : state.file_playlist) any_checked = any_checked || row.checked;
  p.remove_enabled = n > 0 && !folded && (any_checked || sel >= 0);
  p.clear_enabled = n > 0 || has_source;
  p.save_enabled = n > 0;
  p.prev_enabled = !state.playback_history.empty();
  p.play_enabled = folded || (sel >= 0 && sel < n);
  if (folded || n == 0) {
    p.next_enabled = false;
  } else if (repeatAll) {
    p.next_enabled = true;
  } else if (play >= 0) {
    // Either the playing or the selected row may have a successor: with 3 rows, playing 2 and
    // selected 0, next stays enabled.
    p.next_enabled = play + 1 < n || (sel >= 0 && sel + 1 < n);
  } else {
    p.next_enabled = sel >= 0 && sel + 1 < n;
  }
  return p;
}

PlaylistPanelLayout CalculatePlaylistPanelLayout(float gridWidth, float toolbarWidth, float scale,
                                                 bool twoNarrowColumns) {
  const float s = std::max(scale, 0.01f);
  PlaylistPanelLayout layout;
  layout.title_column_width = std::max(gridWidth - (twoNarrowColumns ? 48 : 24) * s - 22 * s, 60 * s);
  // Button positions are in unscaled units, unlike the title width: a 300 wide toolbar at scale
  // 1.5 gives 200 - 84 = 116, raised to 122.
  const float x = std::max(toolbarWidth / s - 84, 122.0f);
  layout.separator_x = x - 8;
  layout.prev_x = x;
  layout.play_x = x + 28;
  layout.next_x = x + 56;
  return layout;
}

int HitTestPlaylistResizeHandle(const PlaylistPanelBounds& bounds, float x, float y, float scale) {
  if (x < bounds.left || x > bounds.right || y < bounds.top || y > bounds.bottom) return 0;
  // The corner overlaps the left edge strip, so it must be tested first.
  if (x <= bounds.left + 16 * scale && y >= bounds.bottom - 16 * scale) return 2;
  if (x <= bounds.left + 5 * scale) return 1;
  return 0;
}

PlaylistPanelGeometry ResizePlaylistPanelBounds(const PlaylistPanelBounds& start, float startX, float startY,
                                                float x, float y, float windowWidth, float windowHeight,
                                                float bottomLimit, float scale, bool corner) {
  // The right edge stays put, so moving left widens: from 300 wide, a pointer going from 500 to
  // 460 gives 340.
  const float width = (start.right - start.left) - (x - startX);
  const float height = (start.bottom - start.top) + (corner ? (y - startY) : 0.0f);
  return ClampToSizeRules(start, width, height, windowWidth, windowHeight, bottomLimit, scale);
}

PlaylistPanelGeometry ApplyPlaylistPanelSizeRatios(const PlaylistPanelBounds& frame, float widthRatio,
                                                   float heightRatio, float defaultWidth, float windowWidth,
                                                   float windowHeight, float bottomLimit, float scale) {
  // A ratio of 0 means not set: the width takes the default and the height reaches down to the
  // bottom limit.
  const float width = widthRatio > 0 ? widthRatio * windowWidth : defaultWidth;
  const float height = heightRatio > 0 ? heightRatio * windowHeight : std::max(bottomLimit - frame.top, 1.0f);
  return ClampToSizeRules(frame, width, height, windowWidth, windowHeight, bottomLimit, scale);
}

// Measures the bounds as they are, without applying the size limits.
PlaylistPanelGeometry MeasurePlaylistPanelRatios(const PlaylistPanelBounds& bounds, float windowWidth,
                                                 float windowHeight) {
  PlaylistPanelGeometry geometry;
  geometry.bounds = bounds;
  geometry.width_ratio = Ratio(bounds.right - bounds.left, windowWidth);
  geometry.height_ratio = Ratio(bounds.bottom - bounds.top, windowHeight);
  return geometry;
}

}  // namespace player_core
