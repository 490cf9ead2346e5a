/*
 * Checks what the playlist panel shows and where its parts lie, without any window. The
 * presentation tests fill a state record, pass its Panel() view to BuildPlaylistPresentation and
 * compare rows, selection and enabled buttons; after changing the record they build again, as a
 * presentation is a result and does not follow the state. The geometry tests pass plain numbers:
 * layout, hit testing, dragging, and the conversion between panel bounds and the ratios that
 * restore them. Dragging and restoring obey the same size limits.
 */
#include "core/playlist_panel_logic.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/core/playlist_state_record.h"

namespace {

using player_core::BuildPlaylistPresentation;
using player_core::PlaylistPanelBounds;
using player_core::PlaylistPresentation;
using Cells = std::vector<std::vector<std::wstring>>;

// The field order is relied on by ButtonsOf and by the positional literals in the tests, so a new
// button has to be added at the same place in all of them.
struct Buttons {
  bool remove, clear, save, prev, play, next;
  bool operator==(const Buttons&) const = default;
};
Buttons ButtonsOf(const PlaylistPresentation& p) {
  return {p.remove_enabled, p.clear_enabled, p.save_enabled, p.prev_enabled, p.play_enabled, p.next_enabled};
}

TEST(PlaylistPresentation, AFileListWithoutADocument) {
  test::PlaylistStateRecord s;
  s.file_playlist = test::Rows({L"a", L"b", L"c"});
  s.playlist_selected_row = 0;
  s.playlist_playing_row = 1;
  const PlaylistPresentation p = BuildPlaylistPresentation(s.Panel(), false);
  // Without a source document a row has two cells, the tick as "0" or "1" and the title.
  EXPECT_EQ(p.rows, (Cells{{L"0", L"a"}, {L"0", L"b"}, {L"0", L"c"}}));
  EXPECT_EQ(p.selected_row, 0);
  EXPECT_TRUE(p.toolbar_visible);
  EXPECT_TRUE(p.check_column_visible);
  EXPECT_FALSE(p.glyph_column_visible);
  // Previous is off although the second row plays; this record has no playback history.
  EXPECT_EQ(ButtonsOf(p), (Buttons{true, true, true, false, true, true}));
}

TEST(PlaylistPresentation, NextIsEnabledWhenSomethingFollows) {
  // Either the selected or the playing row can enable the button by having a row after it. Of rows
  // 0 to 2, playing row 2 has none, so only repeat-all turns it on; with neither row set it stays
  // off.
  struct Case {
    int32_t selected, playing;
    bool repeat_all;
    bool next;
  } cases[] = {
      {1, 2, false, true},    // the selection has a follower
      {-1, 2, false, false},  // the last row plays, nothing selected
      {-1, 2, true, true},
      {2, -1, false, false},
      {0, -1, false, true},
      {-1, -1, false, false},
      {-1, 0, false, true},
  };
  for (const auto& c : cases) {
    test::PlaylistStateRecord s;
    s.file_playlist = test::Rows({L"a", L"b", L"c"});
    s.playlist_selected_row = c.selected;
    s.playlist_playing_row = c.playing;
    EXPECT_EQ(BuildPlaylistPresentation(s.Panel(), c.repeat_all).next_enabled, c.next)
        << c.selected << " " << c.playing << " " << c.repeat_all;
  }
}

TEST(PlaylistPresentation, ASourceDocumentFoldedAndUnfolded) {
  test::PlaylistStateRecord s;
  s.file_playlist = test::Rows({L"a", L"b"});
  s.file_playlist[1].checked = true;
  s.playlist_source_location = L"http://lists.example/dir/rock.pls";
  // True folds the list: one row stands for the whole document.
  s.source_row_open = true;
  s.playlist_selected_row = 1;
  s.playback_history = {L"/m/old.mkv"};

  PlaylistPresentation folded = BuildPlaylistPresentation(s.Panel(), true);
  EXPECT_EQ(folded.rows, (Cells{{L"1", L"", L"rock.pls"}}));
  // Row 1 of the list is selected, but folded there is only row 0 to show it on.
  EXPECT_EQ(folded.selected_row, 0);
  EXPECT_TRUE(folded.glyph_column_visible);
  // Remove is off while folded, and so is next, even though repeat-all is passed as true here.
  EXPECT_EQ(ButtonsOf(folded), (Buttons{false, true, true, true, true, false}));

  s.source_row_open = false;
  PlaylistPresentation open = BuildPlaylistPresentation(s.Panel(), false);
  // Unfolded, a ".." row comes first and list rows leave the glyph cell empty. List row n is
  // therefore shown as row n + 1, which moves the selection from 1 to 2.
  EXPECT_EQ(open.rows, (Cells{{L"0", L"", L".."}, {L"", L"0", L"a"}, {L"", L"1", L"b"}}));
  EXPECT_EQ(open.selected_row, 2);
  EXPECT_TRUE(open.remove_enabled);

  s.playlist_source_location = L"proto://host/";  // no file name: the whole location
  s.source_row_open = true;
  EXPECT_EQ(BuildPlaylistPresentation(s.Panel(), false).rows, (Cells{{L"1", L"", L"proto://host/"}}));
  // A folder named with a byte that is no UTF-8: the row shows U+FFFD for it.
  s.playlist_source_location = L"/m/filmy\xDCFF/";
  EXPECT_EQ(BuildPlaylistPresentation(s.Panel(), false).rows, (Cells{{L"1", L"", L"/m/filmy\uFFFD/"}}));
  s.playlist_source_location = L"/m/lista\xDCFF.pls";
  EXPECT_EQ(BuildPlaylistPresentation(s.Panel(), false).rows, (Cells{{L"1", L"", L"lista\uFFFD.pls"}}));

  s.file_playlist.clear();  // an emptied document can still be cleared
  s.playlist_selected_row = -1;
  s.source_row_open = false;
  // Clear stays on because a source document is still set, while save needs rows. Previous is on
  // with an empty list; the history still holds its entry.
  EXPECT_EQ(ButtonsOf(BuildPlaylistPresentation(s.Panel(), false)), (Buttons{false, true, false, true, false, false}));
}

TEST(PlaylistPresentation, RadioRowsShowTheirGlyphCodes) {
  test::PlaylistStateRecord s;
  s.radio_list_shown = 1;
  s.radio_selected_row = 2;
  // The first flag decides whether a glyph is shown. With it set, a glyph of the row's own wins
  // ("X"); otherwise the second flag gives "1", the third "0", and a plain station "3". The "."
  // row, which has no location, stays blank.
  s.radio_rows = {
      {L"", L".", L"", true},                                        // the catalogue's first row
      {L"", L"rock.pls", L"http://h/rock.pls", true, true},          // a sub-list
      {L"", L"Radio One", L"http://h/one", true},                    // a station
      {L"", L"..", L"TOLRadio.pls", true, false, true},              // back to the catalogue
      {L"X", L"own glyph", L"http://h/x", true},
      {L"", L"hidden glyph", L"http://h/y", false},
  };
  const PlaylistPresentation p = BuildPlaylistPresentation(s.Panel(), false);
  EXPECT_EQ(p.rows, (Cells{{L"", L"."},
                           {L"1", L"rock.pls"},
                           {L"3", L"Radio One"},
                           {L"0", L".."},
                           {L"X", L"own glyph"},
                           {L"", L"hidden glyph"}}));
  EXPECT_EQ(p.selected_row, 2);
  EXPECT_FALSE(p.toolbar_visible);
  EXPECT_FALSE(p.check_column_visible);
  EXPECT_TRUE(p.glyph_column_visible);
}

TEST(PlaylistPanelGeometry, ColumnAndToolbarLayout) {
  // The title column gets what is left of the width after 24 and 22 units, both multiplied by the
  // scale. The three buttons stand 28 apart, so they begin 84 before the end, with the separator 8
  // further left.
  auto layout = player_core::CalculatePlaylistPanelLayout(400, 300, 1, false);
  EXPECT_FLOAT_EQ(layout.title_column_width, 400 - 24 - 22);
  EXPECT_FLOAT_EQ(layout.prev_x, 300 - 84);
  EXPECT_FLOAT_EQ(layout.separator_x, 300 - 84 - 8);
  EXPECT_FLOAT_EQ(layout.play_x, 300 - 84 + 28);
  EXPECT_FLOAT_EQ(layout.next_x, 300 - 84 + 56);

  layout = player_core::CalculatePlaylistPanelLayout(400, 300, 2, true);
  // Passing true doubles the first column from 24 to 48 units, which is 96 at scale 2.
  EXPECT_FLOAT_EQ(layout.title_column_width, 400 - 96 - 44);
  EXPECT_FLOAT_EQ(layout.prev_x, 122);  // 150 - 84 is below the floor

  layout = player_core::CalculatePlaylistPanelLayout(50, 0, 0, false);  // scale floored at 0.01
  EXPECT_FLOAT_EQ(layout.title_column_width, 50 - 0.24f - 0.22f);
  // 10 - 24 - 22 would be negative, so the width stops at its minimum of 60.
  EXPECT_FLOAT_EQ(player_core::CalculatePlaylistPanelLayout(10, 0, 1, false).title_column_width, 60);
}

TEST(PlaylistPanelGeometry, ResizeHandles) {
  // The results are 2 for the bottom left corner, 1 for the left edge and 0 for neither. The
  // corner reaches 16 units in from both sides and the edge 5, limits included and multiplied by
  // the scale: 105 hits and 106 misses at scale 1, while 110 still hits at scale 2. The corner
  // goes first where the two overlap.
  const PlaylistPanelBounds b{100, 50, 500, 450};
  struct Case {
    float x, y, scale;
    int want;
  } cases[] = {{100, 450, 1, 2}, {116, 434, 1, 2}, {117, 440, 1, 0}, {105, 200, 1, 1}, {106, 200, 1, 0},
               {99, 200, 1, 0},  {300, 451, 1, 0}, {110, 200, 2, 1},    {130, 420, 2, 2}};
  for (const auto& c : cases)
    EXPECT_EQ(player_core::HitTestPlaylistResizeHandle(b, c.x, c.y, c.scale), c.want) << c.x << "," << c.y;
}

TEST(PlaylistPanelGeometry, DraggingKeepsTheSizeWithinItsLimits) {
  const PlaylistPanelBounds start{500, 40, 800, 400};  // 300 wide, 360 high
  struct Case {
    float dx, dy;
    bool corner;
    float scale;
    PlaylistPanelBounds want;
  } cases[] = {
      {-50, 0, false, 1, {450, 40, 800, 400}},     // 50 to the left widens by 50
      {-800, 0, false, 1, {100, 40, 800, 400}},    // stops at right - 100
      {+200, 0, false, 1, {545, 40, 800, 400}},    // stops at 255
      {0, +100, true, 1, {500, 40, 800, 500}},     // the corner moves the bottom too
      {0, +500, true, 1, {500, 40, 800, 560}},     // down to the bottom limit
      {0, -400, true, 1, {500, 40, 800, 200}},     // at least 160 high
      {0, +100, false, 1, {500, 40, 800, 400}},    // the edge keeps the height
      {+200, 0, false, 2, {290, 40, 800, 400}},    // 255 x scale is the floor at scale 2
  };
  for (const auto& c : cases) {
    // The pointer is pressed at 510, 300, so only its movement counts, not its distance from the
    // edge. The window is 1000 by 600 and the bottom limit 560. The right and top sides stay where
    // they are.
    const auto g = player_core::ResizePlaylistPanelBounds(start, 510, 300, 510 + c.dx, 300 + c.dy, 1000, 600, 560,
                                                          c.scale, c.corner);
    EXPECT_EQ(g.bounds, c.want) << c.dx << "," << c.dy;
    // The ratios describe the limited bounds and not the requested ones, so storing them cannot
    // bring back a size that was refused.
    EXPECT_FLOAT_EQ(g.width_ratio, (g.bounds.right - g.bounds.left) / 1000);
    EXPECT_FLOAT_EQ(g.height_ratio, (g.bounds.bottom - g.bounds.top) / 600);
  }
  // In a window narrower than the minimum the maximum wins.
  const auto small = player_core::ResizePlaylistPanelBounds({0, 0, 300, 200}, 0, 0, 100, 0, 300, 200, 200, 1, false);
  // The maximum width is 300 - 100 = 200, below the minimum of 255, so the left side ends at 100.
  EXPECT_EQ(small.bounds, (PlaylistPanelBounds{100, 0, 300, 200}));
}

TEST(PlaylistPanelGeometry, StoredRatiosRestoreTheSize) {
  const PlaylistPanelBounds frame{0, 40, 800, 400};
  // Half of 1000 is a width of 500, measured leftwards from the right side: 800 - 500 = 300.
  auto g = player_core::ApplyPlaylistPanelSizeRatios(frame, 0.5f, 0, 320, 1000, 600, 560, 1);
  EXPECT_EQ(g.bounds, (PlaylistPanelBounds{300, 40, 800, 560}));  // height ratio 0: down to the limit
  EXPECT_FLOAT_EQ(g.width_ratio, 0.5f);
  EXPECT_FLOAT_EQ(g.height_ratio, 520.0f / 600);

  g = player_core::ApplyPlaylistPanelSizeRatios(frame, 0, 0.5f, 320, 1000, 600, 560, 1);
  // A width ratio of 0 takes the default of 320, so the left side is 800 - 320 = 480. The height
  // is 0.5 x 600 = 300, added to the top at 40.
  EXPECT_EQ(g.bounds, (PlaylistPanelBounds{480, 40, 800, 340}));

  // The right side first moves from 1200 to 1000. The width asked for, 990, is cut to 900, and the
  // height of 6 is raised to 160.
  g = player_core::ApplyPlaylistPanelSizeRatios({0, 40, 1200, 400}, 0.99f, 0.01f, 320, 1000, 600, 560, 1);
  EXPECT_EQ(g.bounds, (PlaylistPanelBounds{100, 40, 1000, 200}));  // right edge kept inside the window
  EXPECT_FLOAT_EQ(g.width_ratio, 0.9f);  // recomputed from the clamped size

  const auto m = player_core::MeasurePlaylistPanelRatios({200, 0, 700, 300}, 1000, 600);
  EXPECT_FLOAT_EQ(m.width_ratio, 0.5f);
  EXPECT_FLOAT_EQ(m.height_ratio, 0.5f);
  // A window without size gives a ratio of 0 instead of a division by zero, and 0 is also the
  // value that restores the default width.
  EXPECT_FLOAT_EQ(player_core::MeasurePlaylistPanelRatios({0, 0, 10, 10}, 0, 0).width_ratio, 0);
}

}  // namespace
