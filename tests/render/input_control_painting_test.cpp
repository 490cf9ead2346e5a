// Painting of the input controls on the signature style sheet: edits (prompt, password bullets,
// selection, blinking caret, scrolling), combo boxes, track bars, spin boxes and the colour
// panel, and its HSL colours.
#include <gtest/gtest.h>

#include <string>

#include "render/shared_fmx_renderer_impl.h"
#include "tests/render/renderer_fixture.h"
#include "tests/render/signature_probe.h"

namespace {

using test::InkIn;
using test::SignatureAt;
using Impl = tl::skia::SharedFmxRenderer::Impl;
using ui::fmx::detail::Node;
using ui::fmx::detail::NodeKind;

constexpr uint32_t kCaret = 0xFFEBEBEB;
constexpr uint32_t kSelection = 0xFF315FA4;

class InputControlPainting : public testing::Test {
 protected:
  Node& Add(std::unique_ptr<Node> node) {
    Node& added = *node;
    scene_ = test::SceneOf(std::move(node), 320, 240);
    return added;
  }
  void Draw() { harness_.draw(*scene_); }
  uint32_t At(int x, int y) { return harness_.frame().pixel(x, y); }
  // Every pixel of the area, for comparing two drawings.
  std::vector<uint32_t> Pixels(int left, int top, int right, int bottom) {
    std::vector<uint32_t> pixels;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) pixels.push_back(At(x, y));
    }
    return pixels;
  }
  // Columns of the area holding the colour.
  std::pair<int, int> ColumnsOf(uint32_t argb, int left, int top, int right, int bottom) {
    int first = -1, last = -1;
    for (int x = left; x < right; ++x) {
      for (int y = top; y < bottom; ++y) {
        if (At(x, y) != argb) continue;
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
    return {first, last};
  }

  test::RendererHarness harness_{320, 240};
  std::unique_ptr<ui::fmx::Scene> scene_;
};

Node& SetUpEdit(Node& edit) {
  edit.font_color = 0xFFFFFFFF;
  edit.font_size = 16;
  edit.vert_align = ui::fmx::detail::kTextAlignCenter;
  return edit;
}

TEST_F(InputControlPainting, APasswordEditPaintsABulletPerCharacterAndSelectsOnThem) {
  Node& edit = SetUpEdit(Add(test::MakeNode(NodeKind::Edit, "Password", 20, 20, 220, 50)));
  edit.focused = true;
  edit.anchor_index = 0;
  edit.caret_index = 2;
  edit.text = L"\u2022\u2022\u2022";
  Draw();
  const auto plain = Pixels(20, 20, 220, 50);
  const auto selection = ColumnsOf(kSelection, 26, 20, 214, 50);
  EXPECT_EQ(selection.first, 26);
  EXPECT_GT(selection.second, 26);
  edit.text = L"abc";
  edit.password = true;
  Draw();
  EXPECT_EQ(Pixels(20, 20, 220, 50), plain);
  EXPECT_EQ(SignatureAt(harness_.frame(), 100, 20), "kEdit/1");
}

TEST_F(InputControlPainting, AnEmptyFocusedEditShowsItsPromptAndACaretAtTheLeft) {
  Node& edit = SetUpEdit(Add(test::MakeNode(NodeKind::Edit, "Search", 20, 20, 220, 50)));
  edit.text_prompt = L"Search";
  Draw();
  const test::Ink prompt = InkIn(harness_.frame(), 26, 20, 214, 50, 100);
  ASSERT_FALSE(prompt.empty());
  EXPECT_LE(prompt.brightest, 0x7A);
  EXPECT_NE(At(26, 35), kCaret);  // not focused: no caret

  edit.focused = true;
  Draw();
  // The caret: one pixel wide at the text area's left edge, min(16, 30 - 5) = 16 high, centred.
  EXPECT_EQ(At(26, 35), kCaret);
  EXPECT_EQ(At(26, 28), kCaret);
  EXPECT_EQ(At(26, 42), kCaret);
  EXPECT_NE(At(26, 25), kCaret);
  EXPECT_NE(At(27, 35), kCaret);

  edit.text_prompt.clear();
  Draw();
  EXPECT_EQ(At(26, 35), kCaret);
  EXPECT_TRUE(InkIn(harness_.frame(), 28, 20, 214, 50, 100).empty());
}

TEST_F(InputControlPainting, TheCaretShowsForSixHundredMillisecondsOfEverySecond) {
  Node& edit = SetUpEdit(Add(test::MakeNode(NodeKind::Edit, "Name", 20, 20, 220, 50)));
  edit.text = L"ab";
  edit.focused = true;
  edit.caret_index = 0;
  edit.caret_time = 5000;
  struct Case {
    uint64_t now;
    bool visible;
  };
  for (const Case c : {Case{5000, true}, Case{5100, true}, Case{5599, true}, Case{5600, false},
                       Case{5700, false}, Case{5999, false}, Case{6000, true}, Case{6599, true},
                       Case{6600, false}}) {
    SCOPED_TRACE(c.now);
    harness_.host().now_ms = c.now;
    Draw();
    EXPECT_EQ(ColumnsOf(kCaret, 20, 20, 220, 50).first >= 0, c.visible);
  }
  edit.caret_time = 0;  // no blinking
  harness_.host().now_ms = 5700;
  Draw();
  EXPECT_GE(ColumnsOf(kCaret, 20, 20, 220, 50).first, 0);
}

TEST_F(InputControlPainting, ScrollingAppliesOnlyToTextWiderThanTheEdit) {
  Node& edit = SetUpEdit(Add(test::MakeNode(NodeKind::Edit, "Name", 20, 20, 220, 50)));
  edit.text = L"short";
  Draw();
  const test::Ink resting = InkIn(harness_.frame(), 20, 20, 220, 50, 200);
  edit.scroll_x = 50;
  Draw();
  EXPECT_EQ(InkIn(harness_.frame(), 20, 20, 220, 50, 200).left, resting.left);

  edit.text = L"a rather long line of text that is wider than this edit";
  edit.scroll_x = 0;
  Draw();
  const auto unscrolled = Pixels(26, 20, 214, 50);
  edit.scroll_x = 40;
  Draw();
  const test::Ink scrolled = InkIn(harness_.frame(), 20, 20, 220, 50, 200);
  EXPECT_LE(scrolled.right, 213);  // clipped to the text area
  EXPECT_GE(scrolled.left, 26);
  edit.scroll_x = 100000;  // clamped: the end of the text rests at the right of the area
  Draw();
  const test::Ink end = InkIn(harness_.frame(), 20, 20, 220, 50, 200);
  EXPECT_NEAR(end.right, 213, 3);
  EXPECT_NE(Pixels(26, 20, 214, 50), unscrolled);
}

TEST_F(InputControlPainting, SelectionsAreClippedToTheTextAndEqualEndsShowNone) {
  Node& edit = SetUpEdit(Add(test::MakeNode(NodeKind::Edit, "Name", 20, 20, 220, 50)));
  edit.text = L"abc";
  edit.focused = true;
  edit.anchor_index = 1;
  edit.caret_index = 99;
  Draw();
  const auto beyond = ColumnsOf(kSelection, 20, 20, 220, 50);
  edit.caret_index = 3;
  Draw();
  EXPECT_EQ(ColumnsOf(kSelection, 20, 20, 220, 50), beyond);
  EXPECT_GT(beyond.first, 26);
  EXPECT_LT(beyond.second, 80);
  edit.caret_index = 1;
  Draw();
  EXPECT_EQ(ColumnsOf(kSelection, 20, 20, 220, 50).first, -1);
  edit.caret_index = 3;
  edit.focused = false;  // only a focused edit shows its selection
  Draw();
  EXPECT_EQ(ColumnsOf(kSelection, 20, 20, 220, 50).first, -1);
}

TEST_F(InputControlPainting, ComboBoxesShowTheirStateIconTextAndArrow) {
  Node& combo = Add(test::MakeNode(NodeKind::ComboBox, "Language", 20, 20, 220, 50));
  combo.font_color = 0xFFFFFFFF;
  combo.text = L"Polski";
  for (const auto& [what, hovered, armed, focused, frame, arrow] :
       {std::tuple{"resting", false, false, false, "kComboNormal/1", "kComboGlyphNormal/4"},
        std::tuple{"under the pointer", true, false, false, "kComboHot/1", "kComboGlyphHot/4"},
        std::tuple{"held", false, true, false, "kComboHot/1", "kComboGlyphHot/4"},
        std::tuple{"focused", false, false, true, "kComboHot/1", "kComboGlyphHot/4"}}) {
    SCOPED_TRACE(what);
    combo.hovered = hovered;
    combo.armed = armed;
    combo.focused = focused;
    Draw();
    EXPECT_EQ(SignatureAt(harness_.frame(), 150, 22), frame);
    // The arrow: 15 x 20 centred at (r - 11, middle).
    EXPECT_EQ(SignatureAt(harness_.frame(), 209, 35), arrow);
    EXPECT_EQ(SignatureAt(harness_.frame(), 202, 26), arrow);
    EXPECT_EQ(SignatureAt(harness_.frame(), 216, 44), arrow);
    EXPECT_NE(SignatureAt(harness_.frame(), 209, 24), arrow);
  }
  const test::Ink text = InkIn(harness_.frame(), 20, 20, 198, 50, 200);
  EXPECT_GE(text.left, 27);
  EXPECT_LE(text.left, 30);

  // An icon only when there is one per item; the text moves right of it.
  const ui::fmx::detail::Bitmap flag = test::SolidBitmap(48, 32, 0xFFFF00FF);
  combo.items = {L"Polski", L"English"};
  combo.item_images = {&flag, &flag};
  combo.item_index = 0;
  Draw();
  // k = min(18 / 48, 14 / 32) = 0.375: 18 x 12 at x 27..45, centred in the height.
  EXPECT_EQ(At(28, 35), 0xFFFF00FFu);
  EXPECT_EQ(At(44, 30), 0xFFFF00FFu);
  EXPECT_NE(At(46, 35), 0xFFFF00FFu);
  EXPECT_GE(InkIn(harness_.frame(), 46, 20, 198, 50, 200).left, 52);
  combo.item_images = {&flag};
  Draw();
  EXPECT_NE(At(28, 35), 0xFFFF00FFu);

  // Without text the prompt shows, in grey.
  combo.text.clear();
  combo.text_prompt = L"Choose";
  Draw();
  const test::Ink prompt = InkIn(harness_.frame(), 20, 20, 198, 50, 60, test::Grey::Only);
  ASSERT_FALSE(prompt.empty());
  EXPECT_LE(prompt.brightest, 0x7A);
}

TEST_F(InputControlPainting, TrackBarsFillFromTheirMinimumAndPlaceTheThumb) {
  Node& track = Add(test::MakeNode(NodeKind::TrackBar, "Volume", 40, 20, 60, 220));
  track.vertical = true;
  track.min = 0;
  track.max = 10;
  track.value = 0;
  Draw();
  // At the minimum: no fill, the thumb (12 x 12) centred on the bottom edge.
  EXPECT_EQ(SignatureAt(harness_.frame(), 50, 120), "kTrackV/4");
  EXPECT_EQ(SignatureAt(harness_.frame(), 50, 225), "kThumbNormal/4");
  EXPECT_EQ(SignatureAt(harness_.frame(), 50, 214), "kThumbNormal/4");
  EXPECT_EQ(SignatureAt(harness_.frame(), 50, 213), "kTrackV/7");
  track.value = 10;
  Draw();
  EXPECT_EQ(SignatureAt(harness_.frame(), 50, 120), "kTrackVFill/4");
  EXPECT_EQ(SignatureAt(harness_.frame(), 50, 200), "kTrackVFill/4");
  EXPECT_EQ(SignatureAt(harness_.frame(), 50, 15), "kThumbNormal/4");
  track.value = 5;
  track.hovered = true;
  Draw();
  EXPECT_EQ(SignatureAt(harness_.frame(), 50, 150), "kTrackVFill/4");
  EXPECT_EQ(SignatureAt(harness_.frame(), 50, 90), "kTrackV/4");
  EXPECT_EQ(SignatureAt(harness_.frame(), 50, 120), "kThumbHot/4");

  track.vertical = false;
  track.rect = {20, 100, 220, 120};
  track.hovered = false;
  track.armed = true;
  Draw();
  EXPECT_EQ(SignatureAt(harness_.frame(), 80, 110), "kTrackHFill/4");
  EXPECT_EQ(SignatureAt(harness_.frame(), 160, 110), "kTrackH/4");
  EXPECT_EQ(SignatureAt(harness_.frame(), 120, 110), "kThumbHot/4");
  EXPECT_EQ(SignatureAt(harness_.frame(), 100, 106), "kTrackHFill/4");  // 8 thick around 110
  EXPECT_EQ(SignatureAt(harness_.frame(), 100, 105), "-");
}

TEST_F(InputControlPainting, SpinBoxesShowTheValueTruncatedTowardZero) {
  Node& spin = Add(test::MakeNode(NodeKind::SpinBox, "Count", 20, 20, 140, 50));
  spin.font_color = 0xFFFFFFFF;
  const auto drawn = [&](double value) {
    spin.value = value;
    Draw();
    return Pixels(20, 20, 140, 50);
  };
  EXPECT_EQ(drawn(-2.7), drawn(-2));
  EXPECT_NE(drawn(-2.7), drawn(-3));
  EXPECT_EQ(drawn(7.99), drawn(7));
  EXPECT_EQ(drawn(1e300), drawn(2147483647));
  EXPECT_FALSE(InkIn(harness_.frame(), 44, 20, 116, 50, 200).empty());

  // Buttons of min(0.35 w, 20) = 20 pixels inside a 2-pixel margin, with their arrows.
  spin.value = 0;
  Draw();
  EXPECT_EQ(SignatureAt(harness_.frame(), 70, 21), "kEdit/1");
  // The left button's piece is the scroll buttons' too, and the right one's overlaps it: the
  // signature sheet shows whichever was painted last there.
  EXPECT_EQ(SignatureAt(harness_.frame(), 22, 22), "kScrollButton/0");
  EXPECT_EQ(SignatureAt(harness_.frame(), 22, 47), "kScrollButton/6");
  EXPECT_EQ(SignatureAt(harness_.frame(), 119, 47), "kSpinRightButton/6");
  EXPECT_EQ(SignatureAt(harness_.frame(), 32, 35), "kSpinLeftGlyph/4");
  EXPECT_EQ(SignatureAt(harness_.frame(), 128, 35), "kSpinRightGlyph/4");
  EXPECT_EQ(SignatureAt(harness_.frame(), 137, 47), "kSpinRightButton/8");
}

TEST_F(InputControlPainting, TheColourPanelDrawsItsSquareOnlyWhenThereIsRoom) {
  Node& panel = Add(test::MakeNode(NodeKind::ColorPanel, "Colour", 20, 20, 220, 220));
  panel.hue = 0;  // red
  panel.saturation = 1;
  panel.lightness = 0.5f;
  Draw();
  // The square runs from (25, 25) to (202, 217): white at the top left, the hue at the middle
  // right, black at the bottom.
  EXPECT_TRUE(test::Near(At(27, 27), 0xFFFFFFFF, 8)) << test::Hex(At(27, 27));
  EXPECT_TRUE(test::Near(At(185, 121), 0xFFFF0000, 16)) << test::Hex(At(185, 121));
  EXPECT_TRUE(test::Near(At(110, 215), 0xFF000000, 8)) << test::Hex(At(110, 215));
  // The marker at (saturation, 1 - lightness): rings of black and white around (202, 121).
  bool black = false, white = false;
  for (int x = 190; x < 206; ++x) {
    black |= test::Near(At(x, 121), 0xFF000000, 40);
    white |= test::Near(At(x, 121), 0xFFFFFFFF, 40);
  }
  EXPECT_TRUE(black && white);
  // The hue strip: 15 wide at the right, its gradient inside the vertical track; the thumb
  // at the top for hue 0.
  EXPECT_EQ(SignatureAt(harness_.frame(), 209, 120), "kTrackV/4");
  EXPECT_TRUE(test::Near(At(212, 120), Impl::hslColor(0.5f, 0.9f, 0.5f), 12))
      << test::Hex(At(212, 120));
  EXPECT_EQ(SignatureAt(harness_.frame(), 212, 20), "kThumbNormal/4");

  // Narrower than 5 + 3 + the strip: only the strip (and the thumb, at the bottom for hue 1).
  panel.rect = {20, 20, 40, 220};
  panel.hue = 1;
  Draw();
  EXPECT_EQ(At(22, 120), 0xFF000000u);
  EXPECT_EQ(At(26, 30), 0xFF000000u);
  EXPECT_EQ(SignatureAt(harness_.frame(), 32, 21), "kTrackV/1");
  EXPECT_EQ(SignatureAt(harness_.frame(), 32, 219), "kThumbNormal/4");
}

TEST(HslColor, ConvertsLikeTheUsualFormulaWithHueOneAsHueZero) {
  struct Case {
    float h, s, l;
    uint32_t argb;
  };
  const Case cases[] = {
      {0, 1, 0.5f, 0xFFFF0000},       {1.0f / 3, 1, 0.5f, 0xFF00FF00},
      {2.0f / 3, 1, 0.5f, 0xFF0000FF}, {1.0f / 6, 1, 0.5f, 0xFFFFFF00},
      {0.3f, 0, 0.5f, 0xFF808080},    {0, 0, 1, 0xFFFFFFFF},
      {0, 1, 0, 0xFF000000},          {0, 0.5f, 0.25f, 0xFF602020},
      {-2, 5, 0.5f, 0xFFFF0000},      {0.5f, 1, 0.75f, 0xFF80FFFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Impl::hslColor(c.h, c.s, c.l), c.argb) << c.h << " " << c.s << " " << c.l;
  }
  EXPECT_EQ(Impl::hslColor(1, 0.9f, 0.5f), Impl::hslColor(0, 0.9f, 0.5f));
}

}  // namespace
