/*
 * Checks what a fresh PlayerState holds and how it lies in memory. One record carries the
 * playlist, playback, overlay and settings values, has a level meter of its own, and starts with
 * its overlay state, so code given only that part still works on the shared record.
 */
#include "core/player_state.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace player_core {
namespace {

// Passing the record by value does not compile, so it has to be shared by reference or pointer.
static_assert(!std::is_copy_constructible_v<PlayerState>, "one record per run");

TEST(PlayerState, StartsWithTheDefaultsOfEveryRowIndexRepeatPointAndHandle) {
  const PlayerState state;
  // -1 stands for no row because row 0 is a real one; the radio selection starts at 0 instead.
  EXPECT_EQ(state.playlist_selected_row, -1);
  EXPECT_EQ(state.playlist_playing_row, -1);
  EXPECT_EQ(state.radio_selected_row, 0);
  EXPECT_EQ(state.repeat_a_ms, -1);
  EXPECT_EQ(state.repeat_b_ms, -1);
  EXPECT_EQ(state.player, nullptr);
  EXPECT_EQ(state.player_instance, nullptr);
  EXPECT_EQ(state.aspect_ratio, nullptr);
  EXPECT_EQ(state.video_composition, video_composition::Settings{});
  EXPECT_EQ(state.video_composition.subtitle_percent, 90);
  EXPECT_FALSE(state.video_composition.fullscreen);
  EXPECT_EQ(state.after_playback_action, 0);
  EXPECT_EQ(state.countdown_deadline_ms, 0u);
  EXPECT_FALSE(state.resume_pending);
  EXPECT_EQ(state.media_path, L"");
  EXPECT_EQ(state.osd.label_time_mode, 0);
  for (const auto& panel : state.osd.panels) {
    EXPECT_EQ(panel.offset, 0.0f);
    EXPECT_FALSE(panel.target_visible);
  }
  // The settings carry their built-in defaults until the store loads them.
  EXPECT_EQ(state.settings.volume, 150);
  EXPECT_EQ(state.settings.font_family, L"Arial");
}

TEST(PlayerState, EveryRecordHasAMeterOfItsOwn) {
  const PlayerState a;
  const PlayerState b;
  ASSERT_NE(a.level_meter, nullptr);
  ASSERT_NE(b.level_meter, nullptr);
  EXPECT_NE(a.level_meter, b.level_meter);
  EXPECT_FALSE(a.level_meter->levels().ready);
}

// Code that knows only the overlay state gets the record's own address.
void MovePointer(OsdState* osd) { osd->pointer_x = 17; }

TEST(PlayerState, TheOverlayStateSharesTheRecordsAddress) {
  PlayerState state;
  OsdState* osd = &state.osd;
  // Holds only while osd sits at the very start of PlayerState; a member placed before it would
  // move it.
  EXPECT_EQ(static_cast<void*>(osd), static_cast<void*>(&state));
  MovePointer(osd);
  EXPECT_EQ(state.osd.pointer_x, 17);
  state.osd.panel(OsdPanel::Bottom).offset = 4.0f;
  EXPECT_EQ(osd->panels[1].offset, 4.0f);
}

}  // namespace
}  // namespace player_core
