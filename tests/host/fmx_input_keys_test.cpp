// The pure pieces of the form UI's input: keys, typed text, the input policy per video driver
// and the wheel's font change on the committed on-screen text and time panels.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "form/fmx.h"
#include "host/fmx_input_keys.h"
#include "host/form_names.h"
#include "host/osd_font_wheel.h"
#include "host/shared_fmx_ui.h"
#include "tests/assets/asset_scenes.h"

namespace tl {
namespace {

namespace fn = form_names;
namespace main_form = ui::fmx::main_form;
using ui::fmx::Key;

// Letters match in lower case only: 'a' gives Key::A while 'A' gives Key::None. The rows ending in
// Key::None pin codes that must stay unmapped, so mapping one of them means changing its row.
TEST(FmxInputKeys, MapsTheEditingKeysAndNothingElse) {
  const struct {
    int32_t sdl;
    Key want;
  } cases[] = {{'a', Key::A},          {'c', Key::C},          {'x', Key::X},        {0x40000050, Key::Left},
               {0x4000004F, Key::Right}, {0x40000052, Key::Up},  {0x40000051, Key::Down}, {0x4000004A, Key::Home},
               {0x4000004D, Key::End},   {127, Key::Delete},     {13, Key::Return},    {32, Key::Space},
               {'v', Key::None},         {'A', Key::None},       {8, Key::None},       {0x40000058, Key::None}};
  for (const auto& c : cases) EXPECT_EQ(map_key(c.sdl), c.want) << c.sdl;
}

// The first accepted multi-byte row works out as 0xC5 0x82 = (5 << 6) + 2 = 0x142. Its "b" is a
// separate literal because a hex escape swallows every hex digit that follows it.
TEST(FmxInputKeys, DecodesOnlyWellFormedUtf8) {
  const struct {
    const char* bytes;
    bool ok;
    std::wstring want;
  } cases[] = {
      {"", true, L""},
      {"a\xC5\x82" "b", true, L"a\u0142b"},
      {"\xF0\x9F\x98\x80", true, L"\U0001F600"},
      {"\xED\xA0\x80", false, L""},          // a surrogate
      {"\xF4\x90\x80\x80", false, L""},      // above U+10FFFF
      {"\xC0\xAF", false, L""},              // overlong
      {"\xE0\x80\xAF", false, L""},          // overlong three-byte form
      {"ok\xC3", false, L""},                // cut short
      {"\xF5\x80\x80\x80", false, L""},
  };
  for (const auto& c : cases) {
    // The stale text makes the empty input prove something: decoding "" must succeed and also
    // clear what the output held.
    std::wstring out = L"stale";
    EXPECT_EQ(decode_utf8(c.bytes, &out), c.ok) << c.bytes;
    // Rejected rows are judged by the return value alone, so their L"" is not compared.
    if (c.ok) {
      EXPECT_EQ(out, c.want);
    }
  }
  std::wstring out = L"stale";
  // Null input counts as a failure, unlike "", and here the output must be emptied as well.
  EXPECT_FALSE(decode_utf8(nullptr, &out));
  EXPECT_TRUE(out.empty());
}

TEST(SdlInputPolicy, FollowsTheVideoDriver) {
  EXPECT_FALSE(SdlInputPolicy::ForDriver("cocoa").captureMouse);
  EXPECT_TRUE(SdlInputPolicy::ForDriver("cocoa").commandShortcuts);
  EXPECT_TRUE(SdlInputPolicy::ForDriver("x11").captureMouse);
  EXPECT_FALSE(SdlInputPolicy::ForDriver("x11").commandShortcuts);
  EXPECT_FALSE(SdlInputPolicy::ForDriver("wayland").captureMouse);
  EXPECT_FALSE(SdlInputPolicy::ForDriver("wayland").commandShortcuts);
  // Driver names match exactly, so "X11" is refused although "x11" is known. The try block, rather
  // than EXPECT_THROW, lets the message be compared too.
  for (const char* other : {"dummy", "offscreen", "", "X11"}) {
    try {
      SdlInputPolicy::ForDriver(other);
      ADD_FAILURE() << other;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "FMX: brak adaptera wejścia dla sterownika SDL");
    }
  }
  // For null only the exception type is pinned, not its text.
  EXPECT_THROW(SdlInputPolicy::ForDriver(nullptr), std::runtime_error);
}

// The on-screen panels as the host shows them in setup (their Set buttons open).
class OsdFontWheel : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both scenes are laid out at the same 1280 by 720 that the tests later pass to
    // adjust_osd_font, so bounds and pointer positions share one coordinate space.
    for (auto* scene : {&text_, &time_}) ui::fmx::layout_scene(scene->get(), 1280, 720, 1);
    ui::fmx::set_node_visible(text_.get(), main_form::kOsdTextPanel, true);
    ui::fmx::set_node_visible(text_.get(), main_form::kPanelOSDTextSet, true);
    ui::fmx::set_node_visible(time_.get(), main_form::kOsdTimePanel, true);
    ui::fmx::set_node_visible(time_.get(), main_form::kPanelOSDTimeSet, true);
  }
  float FontSize(ui::fmx::Scene* scene, const char* node) {
    float size = 0;
    EXPECT_TRUE(ui::fmx::get_node_font_size(scene, node, &size));
    return size;
  }
  // Turns the wheel over the text panel. A negative x, the default, means the panel's centre; y is
  // not tested, so pass both coordinates or neither.
  bool Wheel(float amount, float x = -1, float y = -1) {
    float l = 0, t = 0, r = 0, b = 0;
    // Bounds are read again on every call, because an earlier step may have resized the panel.
    ui::fmx::get_node_bounds(text_.get(), main_form::kOsdTextPanel, &l, &t, &r, &b);
    if (x < 0) x = (l + r) / 2, y = (t + b) / 2;
    return adjust_osd_font(text_.get(), main_form::kOsdTextPanel, main_form::kOSDText, main_form::kPanelOSDTextSet, false, x, y, amount,
                           1280, 720);
  }

  // Declared before the two scene handles, which are loaded through it, and therefore destroyed
  // after them.
  test::AssetFormServices services_;
  test::SceneHandle text_ = test::LoadAssetScene(services_, fn::kMainFormFile, main_form::kOsdTextPanel);
  test::SceneHandle time_ = test::LoadAssetScene(services_, fn::kMainFormFile, main_form::kOsdTimePanel);
};

TEST_F(OsdFontWheel, StepsByTwoPerNotchWithinTenAndNinetySix) {
  ui::fmx::set_node_font_size(text_.get(), main_form::kOSDText, 20);
  ASSERT_TRUE(Wheel(1));
  EXPECT_FLOAT_EQ(FontSize(text_.get(), main_form::kOSDText), 22);
  // The size goes 20, 22, 24, and then three steps down give 24 - 6 = 18.
  ASSERT_TRUE(Wheel(0.3f));  // a fraction of a notch still steps once
  EXPECT_FLOAT_EQ(FontSize(text_.get(), main_form::kOSDText), 24);
  ASSERT_TRUE(Wheel(-2.5f));  // halves away from zero: three steps
  EXPECT_FLOAT_EQ(FontSize(text_.get(), main_form::kOSDText), 18);
  // Sixty notches overshoot on purpose: 18 + 120 would be 138, so the size must stop at 96, and
  // the way back down must stop at 10. The results are ignored here, which leaves open what a turn
  // at the limit returns.
  for (int i = 0; i < 60; ++i) Wheel(1);
  EXPECT_FLOAT_EQ(FontSize(text_.get(), main_form::kOSDText), 96);
  for (int i = 0; i < 60; ++i) Wheel(-1);
  EXPECT_FLOAT_EQ(FontSize(text_.get(), main_form::kOSDText), 10);
}

TEST_F(OsdFontWheel, LeavesThePanelAloneOutsideSetupOrAwayFromIt) {
  ui::fmx::set_node_font_size(text_.get(), main_form::kOSDText, 20);
  EXPECT_FALSE(Wheel(0));
  // The far corner of the window lies outside the panel, so the turn is not taken.
  EXPECT_FALSE(Wheel(1, 1279, 719));
  ui::fmx::set_node_visible(text_.get(), main_form::kPanelOSDTextSet, false);
  // The pointer is back at the panel's centre, so the hidden settings panel is the only reason
  // left to refuse. The size check below covers all three refusals.
  EXPECT_FALSE(Wheel(1));
  EXPECT_FLOAT_EQ(FontSize(text_.get(), main_form::kOSDText), 20);
}

TEST_F(OsdFontWheel, KeepsTheGrownPanelInsideTheWindow) {
  // Starts the panel near the bottom right corner, where growth would push it out of the window.
  // The new position needs a layout before the bounds are read.
  ui::fmx::set_node_position(time_.get(), main_form::kOsdTimePanel, 1200, 680);
  ui::fmx::layout_scene(time_.get(), 1280, 720, 1);
  float l = 0, t = 0, r = 0, b = 0;
  ui::fmx::get_node_bounds(time_.get(), main_form::kOsdTimePanel, &l, &t, &r, &b);
  for (int i = 0; i < 40; ++i) {
    // The pointer stays one unit inside the panel's current bottom right corner, following it as
    // the panel grows or is moved.
    ASSERT_TRUE(adjust_osd_font(time_.get(), main_form::kOsdTimePanel, main_form::kOSDTime, main_form::kPanelOSDTimeSet, true, r - 1,
                                b - 1, 1, 1280, 720));
    // Without this layout the next turn would aim at bounds from before the font change.
    ui::fmx::layout_scene(time_.get(), 1280, 720, 1);
    ui::fmx::get_node_bounds(time_.get(), main_form::kOsdTimePanel, &l, &t, &r, &b);
  }
  EXPECT_GE(l, 0);
  EXPECT_GE(t, 0);
  // Half a unit of slack allows for rounding at the right and bottom edges; the left and top edges
  // get none.
  EXPECT_LE(r, 1280.5f);
  EXPECT_LE(b, 720.5f);
}

}  // namespace
}  // namespace tl
