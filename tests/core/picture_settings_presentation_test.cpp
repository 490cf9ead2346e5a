/*
 * Checks how picture and subtitle settings become shown text, renderer factors and form values,
 * and how the form's values come back into the settings. The adjusting and building tests work on
 * a settings state alone. The panel tests write one state into a form scene and read it back into
 * a fresh one, so a value that survives must have travelled through the scene's nodes.
 */
#include "core/picture_settings_presentation.h"

#include <gtest/gtest.h>

#include "form/node_access.h"
#include "settings/state.h"
#include "tests/core/playback_panels_form.h"

namespace player::core::playback_presentation {
namespace {

TEST(AdjustVideoBrightness, StaysWithinEightAndShowsZeroAfterSteppingBack) {
  player_setup::State settings;
  EXPECT_EQ(AdjustVideoBrightness(settings, 0.2, L"Jasność"), L"Jasność: 0.2");
  EXPECT_EQ(AdjustVideoBrightness(settings, 0.2, L"Jasność"), L"Jasność: 0.4");
  AdjustVideoBrightness(settings, -0.2, L"Jasność");
  EXPECT_EQ(AdjustVideoBrightness(settings, -0.2, L"Jasność"), L"Jasność: 0.0");
  EXPECT_EQ(settings.brightness, 0.0) << "0.2 + 0.2 - 0.2 - 0.2 is not exactly 0 in binary";
  EXPECT_EQ(AdjustVideoBrightness(settings, -0.2, L"B"), L"B: -0.2");
  // A hundred steps of 0.2 would move the value by 20, far past either limit, so the exact results
  // 8.0 and -8.0 show that it is clamped.
  for (int i = 0; i < 100; ++i) AdjustVideoBrightness(settings, 0.2, L"B");
  EXPECT_EQ(settings.brightness, 8.0);
  for (int i = 0; i < 100; ++i) AdjustVideoBrightness(settings, -0.2, L"B");
  EXPECT_EQ(settings.brightness, -8.0);
}

TEST(BuildVideoColorAdjustments, FactorsAreHeldInTheirRanges) {
  // Brightness becomes 1 + value / 10, so 5 gives 1.5 and 30 would give 4 but is held at 2.
  // Contrast becomes 1 + value, also held in 0 to 2, while saturation is used directly and held in
  // 0 to 3. The 0.00005 case moves the factor slightly yet leaves the adjustment disabled.
  struct Case {
    double brightness, contrast, saturation;
    VideoColorAdjustments want;
  } cases[] = {
      {0, 0, 1, {false, 1.0f, 1.0f, 1.0f}},
      {0.00005, 0, 1, {false, 1.000005f, 1.0f, 1.0f}},
      {5, 0, 1, {true, 1.5f, 1.0f, 1.0f}},
      {-8, 0, 1, {true, 0.2f, 1.0f, 1.0f}},
      {30, 2, 5, {true, 2.0f, 2.0f, 3.0f}},
      {-30, -3, -1, {true, 0.0f, 0.0f, 0.0f}},
      {0, 0.5, 1, {true, 1.0f, 1.5f, 1.0f}},
      {0, 0, 1.5, {true, 1.0f, 1.0f, 1.5f}},
  };
  for (const auto& c : cases) {
    player_setup::State settings;
    settings.brightness = c.brightness;
    settings.contrast = c.contrast;
    settings.saturation = c.saturation;
    const VideoColorAdjustments got = BuildVideoColorAdjustments(settings);
    EXPECT_EQ(got.enabled, c.want.enabled) << c.brightness;
    EXPECT_FLOAT_EQ(got.brightness, c.want.brightness) << c.brightness;
    EXPECT_FLOAT_EQ(got.contrast, c.want.contrast) << c.contrast;
    EXPECT_FLOAT_EQ(got.saturation, c.want.saturation) << c.saturation;
  }
}

TEST(BuildSubtitleVlcSettings, ScaleHasAFloor) {
  player_setup::State settings;
  settings.font_vol = 150;
  settings.font_color = 0xFF00FF00;
  // The scale is the percentage over 100, so 150 gives 1.5; the 10 below would give 0.1 and is
  // raised to the floor of 0.35.
  EXPECT_EQ(BuildSubtitleVlcSettings(settings), (SubtitleVlcSettings{1.5f, 0xFF00FF00}));
  settings.font_vol = 10;
  EXPECT_FLOAT_EQ(BuildSubtitleVlcSettings(settings).text_scale, 0.35f);
}

TEST(SubtitlePanel, RoundTripsThroughTheFormWithTheInvertedLevel) {
  test::PlaybackPanelsForm form;
  ui::fmx::Scene* scene = form.scene();
  player_setup::State settings;
  settings.font_vol = 120;
  settings.vertical_percent = 90;
  settings.font_shadow = 4;
  settings.font_color = 0xFFFFFF00;
  SyncSubtitlePanelSceneFromState(settings, scene);
  double level = 0;
  ASSERT_TRUE(ui::fmx::get_node_value(scene, "NapisyPoziom", &level));
  // The slider holds 150 minus the vertical percent, here 150 - 90 = 60.
  EXPECT_EQ(level, 60.0);
  bool shown = false;
  ASSERT_TRUE(ui::fmx::get_node_visible(scene, "SubFontType1isPresset", &shown));
  EXPECT_TRUE(shown);
  ASSERT_TRUE(ui::fmx::get_node_visible(scene, "SubFontType2isPresset", &shown));
  EXPECT_FALSE(shown);

  ui::fmx::set_node_value(scene, "NapisyWielkosc", 150.6);
  ui::fmx::set_node_value(scene, "NapisyPoziom", 100.5);  // halves round away from zero
  ui::fmx::set_node_value(scene, "NapisyObwodka", 2.4);
  player_setup::State read;
  SyncSubtitlePanelStateFromScene(read, scene);
  EXPECT_EQ(read.font_vol, 151);
  // The slider is rounded before it is inverted: 100.5 becomes 101 and gives 49. Inverting first
  // would give 49.5, which rounds to 50.
  EXPECT_EQ(read.vertical_percent, 150 - 101);
  EXPECT_EQ(read.font_shadow, 2);
  EXPECT_EQ(read.font_color, 0xFFFFFF00u);

  player_setup::State untouched;
  // A null scene leaves the state at its defaults.
  SyncSubtitlePanelStateFromScene(untouched, nullptr);
  EXPECT_EQ(untouched.font_vol, 100);
  EXPECT_EQ(untouched.vertical_percent, 98);
}

TEST(ColorPanel, WritesReadsAndResets) {
  test::PlaybackPanelsForm form;
  ui::fmx::Scene* scene = form.scene();
  player_setup::State settings;
  // These three values are exact in binary, so the round trip can be compared with EXPECT_EQ.
  settings.brightness = 2.5;
  settings.contrast = -0.5;
  settings.saturation = 1.75;
  ApplyVideoColorStateToScene(settings, scene);
  player_setup::State read;
  SyncColorControlStateFromScene(read, scene);
  EXPECT_EQ(read.brightness, 2.5);
  EXPECT_EQ(read.contrast, -0.5);
  EXPECT_EQ(read.saturation, 1.75);
  ResetVideoColorState(read);
  EXPECT_EQ(read.brightness, 0.0);
  EXPECT_EQ(read.contrast, 0.0);
  // Neutral saturation is 1, not 0, because it is used as a factor rather than an offset.
  EXPECT_EQ(read.saturation, 1.0);
}

}  // namespace
}  // namespace player::core::playback_presentation
