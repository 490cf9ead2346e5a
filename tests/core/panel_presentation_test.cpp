#include "core/panel_presentation.h"

#include <gtest/gtest.h>

#include "form/node_access.h"
#include "form/scene.h"
#include "tests/core/playback_panels_form.h"

namespace player::core::playback_presentation {
namespace {

using ui::fmx::Scene;

std::wstring TextOf(Scene* scene, const char* name) {
  std::wstring text;
  EXPECT_TRUE(ui::fmx::get_node_text(scene, name, &text)) << name;
  return text;
}

bool Visible(Scene* scene, const char* name) {
  bool visible = false;
  EXPECT_TRUE(ui::fmx::get_node_visible(scene, name, &visible)) << name;
  return visible;
}

bool Enabled(Scene* scene, const char* name) {
  bool enabled = false;
  EXPECT_TRUE(ui::fmx::get_node_enabled(scene, name, &enabled)) << name;
  return enabled;
}

float Left(Scene* scene, const char* name) {
  float left = -1;
  EXPECT_TRUE(ui::fmx::get_node_bounds(scene, name, &left, nullptr, nullptr, nullptr)) << name;
  return left;
}

// 59:59 of a one-hour media: both values take the long form.
const TimeState kNearTheEnd{3599000, 3600000, 1000};

TEST(PlaybackPanels, CentresTheTimeLabelAtEveryScale) {
  for (float scale : {1.0f, 2.0f}) {
    test::PlaybackPanelsForm form(scale);
    Scene* scene = form.scene();
    ASSERT_NE(scene, nullptr);
    PlaybackPanels panels;
    panels.ShowBottom(scene, true, true, 0.25, 0, kNearTheEnd, L"12:00");
    EXPECT_EQ(TextOf(scene, "LabelTime"), L"00:59:59/01:00:00");
    EXPECT_TRUE(Visible(scene, "LabelTime"));
    // Subtitle button right 50, middle group left 250, text 17 x 6 px, all in design
    // units times the scale; the 9 px inset is in pixels at every scale.
    const float start = 50 * scale - 9;
    EXPECT_FLOAT_EQ(Left(scene, "LabelTime"), (250 * scale - start) / 2 + start - 51 * scale) << "scale " << scale;
    EXPECT_DOUBLE_EQ(scene->slider_ratio, 0.25);
  }
}

TEST(PlaybackPanels, ButtonsFollowOpenAndPlaying) {
  test::PlaybackPanelsForm form;
  Scene* scene = form.scene();
  PlaybackPanels panels;
  panels.ShowBottom(scene, false, false, 0.0, 0, {}, L"");
  EXPECT_FALSE(Visible(scene, "btPause"));
  for (const char* name : {"BtPlay", "BtBack", "BtStep", "btNext"}) EXPECT_FALSE(Enabled(scene, name)) << name;
  EXPECT_TRUE(Enabled(scene, "BtFullScreen"));
  EXPECT_EQ(TextOf(scene, "LabelTime"), L"00:00");

  panels.ShowBottom(scene, true, true, 2.0, 0, kNearTheEnd, L"");
  EXPECT_TRUE(Visible(scene, "btPause"));
  for (const char* name : {"BtPlay", "BtBack", "BtStep", "btNext"}) EXPECT_TRUE(Enabled(scene, name)) << name;
  EXPECT_DOUBLE_EQ(scene->slider_ratio, 1.0);
}

// One label written pass after pass as the gap it is centred in narrows and widens again.
TEST(PlaybackPanels, NarrowGapsTakeTheShortTextThenHideTheLabel) {
  struct Case {
    int mode;
    float mid_left;  // gap = mid_left - 50, room = gap - 8
    const wchar_t* text;
    bool visible;
  } cases[] = {
      {0, 250, L"00:59:59/01:00:00", true},
      {1, 250, L"00:59:59/-00:00:01", true},
      {2, 250, L"21:07", true},          // the clock
      {0, 130, L"00:59:59", true},       // room 72 < 102: the short text (48)
      {1, 130, L"-00:00:01", true},
      {2, 130, L"21:07", true},          // the clock fits as it is
      {0, 100, L"00:59:59", false},      // room 42: even the short text is too wide
      {0, 50, L"00:59:59", false},       // no gap at all
      {0, 250, L"00:59:59/01:00:00", true},  // wide again: shown again, with the long text
  };
  test::PlaybackPanelsForm form;
  Scene* scene = form.scene();
  PlaybackPanels panels;
  for (const auto& c : cases) {
    ui::fmx::set_node_position(scene, "PanelBottomMenuMid", c.mid_left, 60);
    panels.ShowLabelTime(scene, c.mode, kNearTheEnd, L"21:07");
    EXPECT_EQ(TextOf(scene, "LabelTime"), c.text) << c.mode << " " << c.mid_left;
    EXPECT_EQ(Visible(scene, "LabelTime"), c.visible) << c.mode << " " << c.mid_left;
  }
}

// A form lacking what a panel writes: nothing of it is written, and nothing else fails.
TEST(PlaybackPanels, AMissingNodeIsNotWrittenAndTheRestIs) {
  PlaybackPanels panels;
  panels.ShowBottom(nullptr, true, true, 0.5, 0, kNearTheEnd, L"");  // a null scene is allowed
  test::FakeFormServices services;
  // No middle group: the label has no gap to be centred in, and no position slider.
  auto bare = test::LoadForm(services,
                             "object frmBare: TForm\n  object LabelTime: TLabel\n    Text = 'x'\n  end\n"
                             "  object btSetSub: TButton\n  end\n  object btPause: TButton\n  end\nend\n",
                             "frmBare");
  ASSERT_NE(bare, nullptr);
  ui::fmx::layout_scene(bare.get(), 600, 120, 1);
  EXPECT_NO_THROW(panels.ShowBottom(bare.get(), true, false, 0.5, 0, kNearTheEnd, L""));
  EXPECT_EQ(TextOf(bare.get(), "LabelTime"), L"x");
  EXPECT_FALSE(Visible(bare.get(), "btPause")) << "the nodes it has are written";
  EXPECT_NO_THROW(panels.ShowOsdTime(bare.get(), kNearTheEnd, 0, L""));
  EXPECT_NO_THROW(panels.ShowVolume(bare.get(), 100));
  float left = 0;
  EXPECT_FALSE(panels.SliderBounds(bare.get(), &left, nullptr, nullptr, nullptr));
}

TEST(PanelPresentation, TopVolumeOsdTimeAndLogo) {
  test::PlaybackPanelsForm form;
  Scene* scene = form.scene();
  ApplyTopPlaybackState(scene, L"Film.mkv");
  EXPECT_EQ(TextOf(scene, "LabelFileName"), L"Film.mkv");
  PlaybackPanels panels;
  double volume = -1;
  for (auto [in, want] : {std::pair{150, 150.0}, std::pair{250, 200.0}, std::pair{-3, 0.0}}) {
    panels.ShowVolume(scene, in);
    ASSERT_TRUE(ui::fmx::get_node_value(scene, "SliderVolume", &volume));
    EXPECT_EQ(volume, want) << in;
  }
  panels.ShowOsdTime(scene, {61000, 120000, 59000}, 3, L"12:00");
  EXPECT_EQ(TextOf(scene, "OSDTime"), L"00:00:59");

  EXPECT_TRUE(ShouldShowLogoPanel(false, false, false));
  EXPECT_TRUE(ShouldShowLogoPanel(true, true, true));
  EXPECT_FALSE(ShouldShowLogoPanel(true, true, false));
  EXPECT_FALSE(ShouldShowLogoPanel(true, false, true));
}

// The panels keep the texts of the last pass until what they show moves: the shown second of
// the time, the remaining time or the length, whether there is a length, the mode, the clock.
TEST(PlaybackPanels, TimeTextsFollowTheShownSecondsModesAndClock) {
  struct Step {
    int labelMode, osdMode;
    TimeState time;
    const wchar_t* clock;
    const wchar_t* label;
    const wchar_t* osd;
  } steps[] = {
      {0, 2, {61000, 120000, 59000}, L"21:07:05", L"01:01/02:00", L"00:01:01"},
      {0, 2, {61999, 120000, 58001}, L"21:07:05", L"01:01/02:00", L"00:01:01"},
      {0, 2, {62000, 120000, 58000}, L"21:07:05", L"01:02/02:00", L"00:01:02"},
      {1, 3, {62000, 120000, 58000}, L"21:07:05", L"01:02/-00:58", L"00:00:58"},
      {1, 3, {62000, 120000, 57999}, L"21:07:05", L"01:02/-00:57", L"00:00:57"},
      {2, 0, {62000, 120000, 57999}, L"21:07:05", L"21:07:05", L"21:07:05"},
      {2, 0, {62000, 120000, 57999}, L"21:07:06", L"21:07:06", L"21:07:06"},
      {0, 2, {-500, 120000, 120500}, L"21:07:06", L"00:00/02:00", L"00:00:00"},
      // No length, then one shorter than a second: the same whole seconds.
      {0, 2, {0, 0, 0}, L"21:07:06", L"00:00", L"21:07:06"},
      {0, 2, {0, 500, 500}, L"21:07:06", L"00:00/00:00", L"00:00:00"},
      {0, 2, {3599000, 3599999, 999}, L"21:07:06", L"59:59/59:59", L"00:59:59"},
      {0, 2, {3599000, 3600000, 1000}, L"21:07:06", L"00:59:59/01:00:00", L"00:59:59"},
  };
  test::PlaybackPanelsForm form;
  Scene* scene = form.scene();
  ASSERT_NE(scene, nullptr);
  PlaybackPanels panels;
  for (const Step& step : steps) {
    panels.ShowBottom(scene, true, true, 0.5, step.labelMode, step.time, step.clock);
    panels.ShowOsdTime(scene, step.time, step.osdMode, step.clock);
    EXPECT_EQ(TextOf(scene, "LabelTime"), step.label) << step.time.time << " " << step.labelMode;
    EXPECT_EQ(TextOf(scene, "OSDTime"), step.osd) << step.time.time << " " << step.osdMode;
  }
}

}  // namespace
}  // namespace player::core::playback_presentation
