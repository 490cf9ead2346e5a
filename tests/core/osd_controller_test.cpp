/*
 * Checks the on-screen panels, the automatic hiding of the cursor, the buffering notice and the
 * expiry of text. Time comes from a fake clock that tests move by hand, so slides and delays can
 * be checked to the millisecond. A wake time, the pointer, a pause or an open control decides
 * whether a panel should be visible; the animation steps then move its offset towards that target.
 * OsdState carries the wake times, targets and offsets from one call to the next, while the host
 * supplies the clock, the measurements and the visible flags.
 */
#include "core/osd_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/core/fake_osd_host.h"

namespace player_core {
namespace {

using test::FakeOsdHost;

// A wake lasts 1000 ms, so waking at 5000 gives 6000. The top zone is y below 50 and the bottom
// zone is y more than height minus 100, both limits being exclusive. In a height of 120 the zones
// overlap: 30 is below 50 and above 20, so both panels wake. A pointer outside the height, or a
// height of 0, wakes neither.
TEST(OsdWake, PointerZonesWakeTheTopAndBottomPanels) {
  struct Case {
    float y, height;
    bool top, bottom;
  } cases[] = {
      {49, 600, true, false}, {50, 600, false, false}, {501, 600, false, true}, {500, 600, false, false},
      {-1, 600, false, false}, {601, 600, false, false}, {30, 0, false, false}, {30, 120, true, true},
  };
  for (const auto& c : cases) {
    OsdState state;
    OsdController::WakePanelsForPointer(state, c.y, c.height, 5000);
    EXPECT_EQ(state.top_wake_until_ms == 6000, c.top) << c.y << " in " << c.height;
    EXPECT_EQ(state.bottom_wake_until_ms == 6000, c.bottom) << c.y << " in " << c.height;
  }
  OsdState state;
  // The two flags choose top and bottom separately; an unselected panel keeps its old wake time,
  // here 0.
  OsdController::WakePanels(state, false, true, 100);
  EXPECT_EQ(state.top_wake_until_ms, 0u);
  EXPECT_EQ(state.bottom_wake_until_ms, 1100u);
  // A touch has no zone and also wakes the speed and size panel, which the pointer zones leave
  // alone.
  OsdController::WakePanelsForTouch(state, 200);
  EXPECT_EQ(state.top_wake_until_ms, 1200u);
  EXPECT_EQ(state.speed_size_wake_until_ms, 1200u);
}

// The top panel 78 high (travel 80) slides in over 80 ms, one step per frame pass.
TEST(OsdAnimation, TopPanelSlidesInOverEightyMilliseconds) {
  FakeOsdHost host;
  host.layer_rect[0] = OsdRect{0, 0, 600, 78};
  OsdState state;
  state.panel(OsdPanel::Top).offset = -80;
  host.now_ms = 1000;
  OsdController::WakePanels(state, true, false, host.now_ms);
  // The change of target also stamps the time of the last step. That makes the first frame 16 ms
  // long and its move 16 units, from -80 to -64.
  OsdController::UpdateVisibility(state, host);
  EXPECT_TRUE(state.panel(OsdPanel::Top).target_visible);
  EXPECT_TRUE(host.visible[0]);
  std::vector<float> offsets;
  for (int frame = 0; frame < 6; ++frame) {
    host.now_ms += 16;
    OsdController::AdvanceTopPanelAnimation(state, host);
    offsets.push_back(OsdController::GetTopPanelDrawOffsetY(state));
  }
  // A travel of 80 in 80 ms is one unit per millisecond. The fifth frame lands exactly on 0 and
  // the sixth stays there, so the panel does not overshoot.
  EXPECT_EQ(offsets, (std::vector<float>{-64, -48, -32, -16, 0, 0}));
}

TEST(OsdAnimation, ALongFrameMovesAtMostFiftyMillisecondsWorth) {
  FakeOsdHost host;  // nothing measurable: the bottom panel travels 100 over 110 ms
  host.layer_rect = {};
  OsdState state;
  // The fields are the time of the last step, the offset and the visible target.
  state.panel(OsdPanel::Bottom) = {1000, 100.0f, true};
  host.now_ms = 1200;  // a 200 ms frame
  OsdController::AdvanceBottomPanelAnimation(state, host);
  // Elapsed time is capped at 50 ms, so the panel moves 50 * 100 / 110, about 45.5 units, and
  // stops near 54.5.
  EXPECT_NEAR(state.panel(OsdPanel::Bottom).offset, 100.0f - 50.0f * 100.0f / 110.0f, 0.001f);
  // The step time jumps to the present, so the 150 ms above the cap are dropped and not made up in
  // later frames.
  EXPECT_EQ(state.panel(OsdPanel::Bottom).last_step_ms, 1200u);
}

TEST(OsdAnimation, SnapsWithinHalfAUnitAndNeverStepsLessThanOne) {
  FakeOsdHost host;
  OsdState state;
  state.panel(OsdPanel::Top) = {1000, -0.4f, true};
  host.now_ms = 1016;
  OsdController::AdvanceTopPanelAnimation(state, host);
  EXPECT_EQ(state.panel(OsdPanel::Top).offset, 0.0f);
  // The first step after start-up has no elapsed time, yet moves one unit.
  state.panel(OsdPanel::Top) = {0, -80.0f, true};
  // A last step time of 0 means that no step has been taken. Read as a real time it would give
  // 1016 ms, capped to 50, and the panel would jump to -30.
  OsdController::AdvanceTopPanelAnimation(state, host);
  EXPECT_EQ(state.panel(OsdPanel::Top).offset, -79.0f);
}

// Without measurements each panel has a fixed travel. The sign gives the direction out of view:
// the top panel goes up, the bottom one down, and the speed and size panel to the right.
TEST(OsdAnimation, UnmeasurablePanelsTravelTheirFallbackDistances) {
  struct Case {
    OsdPanel panel;
    float hidden_offset;
  } cases[] = {{OsdPanel::Top, -80}, {OsdPanel::Bottom, 100}, {OsdPanel::SpeedSize, 50}};
  for (const auto& c : cases) {
    FakeOsdHost host;  // no rectangle, bounds or node can be read
    OsdState state;
    state.panel(c.panel) = {1000, 0.0f, false};
    // Forty frames of 16 ms make 640 ms, well beyond the longest slide of 110 ms, so the offset
    // must have settled.
    for (int frame = 0; frame < 40; ++frame) {
      host.now_ms += 16;
      if (c.panel == OsdPanel::Top) OsdController::AdvanceTopPanelAnimation(state, host);
      if (c.panel == OsdPanel::Bottom) OsdController::AdvanceBottomPanelAnimation(state, host);
      if (c.panel == OsdPanel::SpeedSize) OsdController::AdvanceSpeedSizePanelAnimation(state, host);
    }
    EXPECT_EQ(state.panel(c.panel).offset, c.hidden_offset) << static_cast<int>(c.panel);
    EXPECT_FALSE(host.visible[FakeOsdHost::Index(c.panel)]);
  }
}

TEST(OsdVisibility, AHiddenPanelStaysOnScreenUntilItHasSlidOut) {
  FakeOsdHost host;
  host.layer_rect[1] = OsdRect{0, 500, 600, 598};  // travel 100
  OsdState state;
  state.panel(OsdPanel::Bottom) = {0, 0.0f, true};
  host.visible[1] = true;
  host.now_ms = 5000;  // no wake, pointer outside: the target becomes hidden
  OsdController::UpdateVisibility(state, host);
  EXPECT_FALSE(state.panel(OsdPanel::Bottom).target_visible);
  // The stamp restarts the timing, so the first step counts 11 ms and not the whole time since 0.
  EXPECT_EQ(state.panel(OsdPanel::Bottom).last_step_ms, 5000u);
  EXPECT_TRUE(host.visible[1]);
  int frames = 0;
  // The frame limit ends the loop if the panel never disappears; the count below then fails
  // instead of the test hanging.
  while (host.visible[1] && frames < 100) {
    host.now_ms += 11;
    OsdController::AdvanceBottomPanelAnimation(state, host);
    OsdController::UpdateVisibility(state, host);
    ++frames;
  }
  // The rectangle is 98 high and the travel 100, so 11 ms of 110 move the panel 10 units a frame.
  EXPECT_EQ(frames, 10) << "110 ms in 11 ms frames";
  EXPECT_EQ(OsdController::GetBottomPanelDrawOffsetY(state), 100.0f);
}

TEST(OsdVisibility, PausedColourOrVolumeShowBothPanelsPointerShowsItsOwn) {
  struct Case {
    const char* what;
    bool paused, color, volume;
    int pointer_y;
    bool top, bottom;
  } cases[] = {
      {"playing, pointer away", false, false, false, 300, false, false},
      {"paused", true, false, false, 300, true, true},
      {"colour panel", false, true, false, 300, true, true},
      {"volume slider", false, false, true, 300, true, true},
      {"pointer on the top panel's edge", false, false, false, 40, true, false},
      {"pointer over the bottom panel", false, false, false, 560, false, true},
  };
  for (const auto& c : cases) {
    FakeOsdHost host;
    // The wake times are still 0 and long past at 10000, so each row shows the effect of its own
    // condition alone.
    host.now_ms = 10000;
    host.paused = c.paused;
    host.color_visible = c.color;
    host.volume_visible = c.volume;
    // The top panel ends at 40 and the bottom one starts at 500. A pointer at 300 touches neither,
    // while 40 lies on the edge and still counts as inside.
    host.scene_bounds[0] = OsdRect{0, 0, 600, 40};
    host.scene_bounds[1] = OsdRect{0, 500, 600, 600};
    OsdState state;
    state.pointer_inside = true;
    state.pointer_x = 300;
    state.pointer_y = c.pointer_y;
    OsdController::UpdateVisibility(state, host);
    EXPECT_EQ(state.panel(OsdPanel::Top).target_visible, c.top) << c.what;
    EXPECT_EQ(state.panel(OsdPanel::Bottom).target_visible, c.bottom) << c.what;
  }
}

TEST(OsdSpeedSize, ARequestedPanelSlidesInFromOutOfView) {
  FakeOsdHost host;
  host.speed_size_node = OsdRect{0, 0, 58, 200};  // travel 60 over 90 ms
  OsdState state;
  host.now_ms = 2000;
  OsdController::SetSpeedSizePanelTargetVisible(state, host, true);
  EXPECT_TRUE(state.speed_size_requested);
  // The panel is 58 wide and travels 60, so a new request places it fully outside before the slide
  // begins.
  EXPECT_EQ(state.panel(OsdPanel::SpeedSize).offset, 60.0f);
  EXPECT_TRUE(host.visible[2]);
  host.now_ms += 45;
  OsdController::AdvanceSpeedSizePanelAnimation(state, host);
  // Half of the 90 ms has passed, so half of the 60 units remain.
  EXPECT_FLOAT_EQ(OsdController::GetSpeedSizePanelDrawOffsetX(state), 30.0f);
  // A touch wake shows it too, until the wake ends.
  OsdState touched;
  OsdController::WakePanelsForTouch(touched, host.now_ms);
  OsdController::SetSpeedSizePanelTargetVisible(touched, host, false);
  EXPECT_TRUE(touched.panel(OsdPanel::SpeedSize).target_visible);
  // The touch at 2045 keeps the panel awake until 3045. The clock is now 3046, and with no request
  // the target becomes hidden.
  host.now_ms += 1001;
  OsdController::SetSpeedSizePanelTargetVisible(touched, host, false);
  EXPECT_FALSE(touched.panel(OsdPanel::SpeedSize).target_visible);
}

// The limit is exclusive: 1000 ms of stillness keeps the cursor and 1001 hides it. Each later row
// waits 5000 ms and changes one condition, which alone must keep the cursor shown.
TEST(OsdCursor, HiddenOnlyAfterMoreThanASecondStillWhilePlaying) {
  struct Case {
    const char* what;
    uint64_t still_ms;
    bool paused, panel_visible, enabled, inside;
    bool hide;
  } cases[] = {
      {"1000 ms keeps it", 1000, false, false, true, true, false},
      {"1001 ms hides it", 1001, false, false, true, true, true},
      {"paused never", 5000, true, false, true, true, false},
      {"a panel is visible", 5000, false, true, true, true, false},
      {"switched off", 5000, false, false, false, true, false},
      {"outside the window", 5000, false, false, true, false, false},
  };
  for (const auto& c : cases) {
    FakeOsdHost host;
    host.now_ms = 20000;
    host.paused = c.paused;
    host.visible[2] = c.panel_visible;
    OsdState state;
    state.pointer_inside = c.inside;
    state.pointer_moved_ms = host.now_ms - c.still_ms;
    EXPECT_EQ(OsdController::ShouldAutoHideCursor(state, host, c.enabled), c.hide) << c.what;
  }
}

// Layers are asked in a fixed order, and the first one that is interactive at the pointer supplies
// the cursor.
TEST(OsdCursor, TheFirstInteractiveLayerAnswersInItsOwnPlace) {
  FakeOsdHost host;
  OsdState state;
  state.panel(OsdPanel::Bottom).offset = 30;
  host.interactive = [](OsdInteractiveLayer layer, float, float) { return layer == OsdInteractiveLayer::BottomMenu; };
  EXPECT_EQ(OsdController::CursorForLayers(state, host, 100, 550), 19);
  ASSERT_EQ(host.cursor_points.size(), 1u);
  // The bottom panel is drawn 30 lower, so the pointer at 550 is over the layer's own point 550 -
  // 30 = 520.
  EXPECT_EQ(host.cursor_points[0].y, 520.0f) << "shifted by the bottom panel's draw offset";
  host.interactive = [](OsdInteractiveLayer layer, float, float) {
    return layer == OsdInteractiveLayer::ColorControl || layer == OsdInteractiveLayer::TopMenu;
  };
  EXPECT_EQ(OsdController::CursorForLayers(state, host, 1, 1), 12) << "the colour panel comes first";
  host.interactive = nullptr;
  // With no interactive layer the answer is 0.
  EXPECT_EQ(OsdController::CursorForLayers(state, host, 1, 1), 0);
}

// Update takes the time, whether buffering is going on and whether the notice may be shown, and
// returns what to do now. The delay runs from the first update of a phase: from 1000, 1649 is too
// early and 1650 shows the notice. Hide is returned once, when a phase with a shown notice ends.
TEST(BufferingNotice, ShownAfter650MsOnceAndHiddenAtTheEnd) {
  BufferingNotice notice;
  EXPECT_EQ(notice.Update(1000, true, true), BufferingNotice::Nothing);
  EXPECT_EQ(notice.Update(1649, true, true), BufferingNotice::Nothing);
  EXPECT_EQ(notice.Update(1650, true, true), BufferingNotice::Show);
  EXPECT_EQ(notice.Update(1700, true, true), BufferingNotice::Nothing) << "shown once";
  EXPECT_EQ(notice.Update(1800, false, true), BufferingNotice::Hide);
  EXPECT_EQ(notice.Update(1900, false, true), BufferingNotice::Nothing);

  // A phase of 649 ms never shows it; not allowed keeps it waiting.
  BufferingNotice brief;
  brief.Update(0, true, true);
  brief.Update(649, true, true);
  // 650 ms have passed, but buffering has ended. Nothing was shown, so there is nothing to hide
  // either.
  EXPECT_EQ(brief.Update(650, false, true), BufferingNotice::Nothing);
  BufferingNotice held;
  held.Update(0, true, false);
  EXPECT_EQ(held.Update(700, true, false), BufferingNotice::Nothing);
  // The delay ran on while showing was not allowed, so the notice appears at the first permitted
  // update and does not wait another 650 ms.
  EXPECT_EQ(held.Update(710, true, true), BufferingNotice::Show);

  BufferingNotice superseded;
  superseded.Update(0, true, true);
  // Superseding silences the rest of this phase: no Show comes however long it lasts, and no Hide
  // at its end. The end of buffering returns the state to Idle.
  superseded.Supersede();
  EXPECT_EQ(superseded.Update(5000, true, true), BufferingNotice::Nothing);
  EXPECT_EQ(superseded.Update(5001, false, true), BufferingNotice::Nothing);
  EXPECT_EQ(superseded.state(), BufferingNotice::Idle);
}

TEST(OsdText, ExpiryIsNowPlusTheDuration) {
  OsdState state;
  OsdController::SetTextExpiration(state, 2500, 1000);
  EXPECT_EQ(state.text_expiry_ms, 3500u);
}

}  // namespace
}  // namespace player_core
