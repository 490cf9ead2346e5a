/*
 * Loads the list panel's form fixture through fake services, then checks what the playlist
 * functions write into the scene: grid rows, visible and enabled flags, the selected row and the
 * places of columns and buttons. Each scene test builds its own panel, so hiding a node in one
 * does not reach another. The last test needs no scene: it runs the controller on a whole player
 * state, from folding and checking rows to going back and clearing.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/player_state.h"
#include "core/playlist_controller.h"
#include "core/playlist_panel_logic.h"
#include "form/fmx_loader.h"
#include "form/layout.h"
#include "form/node_access.h"
#include "form/node_lookup.h"
#include "tests/core/fake_playlist_services.h"
#include "tests/core/playlist_state_record.h"
#include "tests/form/fake_form_services.h"
#include "tests/support/temp_dir.h"

namespace {

using player_core::PlaylistPresentation;

// The names the list panel's code addresses, all present in the fixture form.
constexpr const char* kListPanelNodes[] = {
    "PanelList",       "PlayListOSD",  "PlaylistGlyphColumn", "PlaylistCheckColumn", "PlaylistTitleColumn",
    "PlaylistToolbar", "PlaylistRemove", "PlaylistClear",     "PlaylistSave",        "PlaylistToolbarSeparator",
    "PlaylistPrev",    "PlaylistPlay", "PlaylistNext"};

// Lays the fixture out at 300 by 300, so the tests can write positions as sums from 300.
struct ListPanel {
  ListPanel() {
    // The loader gets the form from the services, so the fixture's bytes must be filed under the
    // same path that the load call names.
    services.files[L"/forms/ListPanel.fmx"] =
        test::ReadAll(std::string(TL_SOURCE_DIR) + "/tests/core/fixtures/ListPanel.fmx");
    scene.reset(ui::fmx::load_scene_from_fmx(services, L"/forms/ListPanel.fmx", "PanelList", 300, 300));
    ui::fmx::layout_scene(scene.get(), 300, 300, 1);
  }
  ui::fmx::detail::Node* Node(const char* name) { return ui::fmx::detail::find_scene_node(scene.get(), name); }
  // The value starts as false so that it is defined even when the lookup fails; the inner
  // expectation then reports the node by name.
  bool Visible(const char* name) {
    bool value = false;
    EXPECT_TRUE(ui::fmx::get_node_visible(scene.get(), name, &value)) << name;
    return value;
  }
  bool Enabled(const char* name) {
    bool value = false;
    EXPECT_TRUE(ui::fmx::get_node_enabled(scene.get(), name, &value)) << name;
    return value;
  }

  // Declared before the scene: members are destroyed in reverse order, so the services outlive the
  // scene loaded through them.
  test::FakeFormServices services;
  test::SceneHandle scene{nullptr, &ui::fmx::destroy_scene};
};

TEST(PlaylistPanelScene, TheFixtureHoldsEveryNodeTheCodeAddresses) {
  ListPanel panel;
  ASSERT_NE(panel.scene, nullptr);
  for (const char* name : kListPanelNodes) EXPECT_NE(panel.Node(name), nullptr) << name;
}

TEST(PlaylistPanelScene, ThePresentationIsWrittenIntoTheScene) {
  ListPanel panel;
  PlaylistPresentation p;
  p.rows = {{L"0", L"", L".."}, {L"", L"1", L"Song"}};
  p.selected_row = 1;
  p.toolbar_visible = true;
  p.check_column_visible = true;
  p.glyph_column_visible = false;
  // Clear, save, previous and next keep their defaults, which the checks below expect to arrive as
  // disabled.
  p.remove_enabled = true;
  p.play_enabled = true;
  player_core::ApplyPlaylistPresentation(panel.scene.get(), p);
  EXPECT_TRUE(panel.Visible("PlaylistToolbar"));
  EXPECT_TRUE(panel.Visible("PlaylistCheckColumn"));
  EXPECT_FALSE(panel.Visible("PlaylistGlyphColumn"));
  EXPECT_TRUE(panel.Enabled("PlaylistRemove"));
  EXPECT_FALSE(panel.Enabled("PlaylistClear"));
  EXPECT_FALSE(panel.Enabled("PlaylistSave"));
  EXPECT_FALSE(panel.Enabled("PlaylistPrev"));
  EXPECT_TRUE(panel.Enabled("PlaylistPlay"));
  EXPECT_FALSE(panel.Enabled("PlaylistNext"));
  EXPECT_EQ(panel.Node("PlayListOSD")->grid_rows, p.rows);
  int selected = -1;
  ASSERT_TRUE(ui::fmx::get_string_grid_row(panel.scene.get(), "PlayListOSD", &selected));
  EXPECT_EQ(selected, 1);

  player_core::ApplyPlaylistPresentation(nullptr, p);  // nothing happens
}

TEST(PlaylistPanelScene, LayoutSizesTheTitleAndPlacesTheButtonsEvenWhenHidden) {
  ListPanel panel;
  ui::fmx::set_node_visible(panel.scene.get(), "PanelList", false);
  player_core::ApplyPlaylistPanelLayout(panel.scene.get(), 1, false);
  EXPECT_FALSE(panel.Visible("PanelList"));
  // 300 - 24 - 22 = 254. With true as the last argument 48 units come off instead of 24, which
  // gives 230.
  EXPECT_FLOAT_EQ(panel.Node("PlaylistTitleColumn")->width, 300 - 24 - 22);
  // The buttons start 84 units from the right edge and stand 28 apart, at 216, 244 and 272; the
  // separator is 8 units before them, at 208.
  EXPECT_FLOAT_EQ(panel.Node("PlaylistPrev")->position_x, 300 - 84);
  EXPECT_FLOAT_EQ(panel.Node("PlaylistPrev")->position_y, 1);
  EXPECT_FLOAT_EQ(panel.Node("PlaylistPlay")->position_x, 300 - 84 + 28);
  EXPECT_FLOAT_EQ(panel.Node("PlaylistNext")->position_x, 300 - 84 + 56);
  EXPECT_FLOAT_EQ(panel.Node("PlaylistToolbarSeparator")->position_x, 300 - 84 - 8);
  EXPECT_FLOAT_EQ(panel.Node("PlaylistToolbarSeparator")->position_y, 6);

  player_core::ApplyPlaylistPanelLayout(panel.scene.get(), 1, true);
  EXPECT_FLOAT_EQ(panel.Node("PlaylistTitleColumn")->width, 300 - 48 - 22);
  player_core::ApplyPlaylistPanelLayout(nullptr, 1, true);
}

TEST(PlaylistPanelScene, ThePanelCoversTheTimeLabelOnlyWhereItLies) {
  ListPanel panel;
  float left = 0, top = 0, right = 0, bottom = 0;
  ASSERT_TRUE(ui::fmx::get_node_bounds(panel.scene.get(), "PanelList", &left, &top, &right, &bottom));
  // The left and top edges count as inside, the right and bottom edges as outside. A false second
  // argument or a null scene gives false even for a point inside.
  EXPECT_TRUE(player_core::PlaylistOccludesOsdTime(panel.scene.get(), true, left, top));
  EXPECT_FALSE(player_core::PlaylistOccludesOsdTime(panel.scene.get(), true, right, top));
  EXPECT_FALSE(player_core::PlaylistOccludesOsdTime(panel.scene.get(), true, left, bottom));
  EXPECT_FALSE(player_core::PlaylistOccludesOsdTime(panel.scene.get(), false, left + 1, top + 1));
  EXPECT_FALSE(player_core::PlaylistOccludesOsdTime(nullptr, true, left + 1, top + 1));
}

// The operations on the one player state reach the same fields as the borrowed ones,
// including the two that live in the settings record.
TEST(PlaylistOnThePlayerState, TheFieldsAreTheStatesOwn) {
  player_core::PlayerState state;
  state.file_playlist = test::Rows({L"a", L"b"});
  state.settings.playlist_source_location = L"/m/list.pls";
  state.source_row_open = true;
  state.settings.playback_history = {L"http://radio.example/one"};
  // The stored source location has a row of its own at the top. With source_row_open set the two
  // files are folded away, so one row remains.
  const PlaylistPresentation folded = player_core::BuildPlaylistPresentation(state, false);
  EXPECT_EQ(folded.rows.size(), 1u);
  EXPECT_TRUE(folded.prev_enabled);

  player_core::PlaylistController::HandleListInput(state, player_core::PlaylistInputEvent::Press, 0, 2);
  EXPECT_FALSE(state.source_row_open);
  // With the files shown again, grid row 0 is the source, so grid row 2 is file_playlist[1] and
  // column 1 its check mark. The selection is kept as file index 1, not as the grid row.
  player_core::PlaylistController::HandleListInput(state, player_core::PlaylistInputEvent::Press, 2, 1);
  EXPECT_TRUE(state.file_playlist[1].checked);
  EXPECT_EQ(state.playlist_selected_row, 1);

  test::FakePlaylistServices paths;
  const auto previous = player_core::PlaylistController::FindPrevious(state, paths);
  EXPECT_EQ(previous.path, L"http://radio.example/one");
  player_core::PlaylistController::CompletePreviousOpen(state, true);
  EXPECT_TRUE(state.settings.playback_history.empty());
  EXPECT_TRUE(player_core::PlaylistController::ClearFilePlaylist(state).source_cleared);
  EXPECT_TRUE(state.settings.playlist_source_location.empty());
}

}  // namespace
