// Painting of text and the simple controls, probed on frames drawn with the signature style
// sheet: fills and their fallbacks, text placement and dimming, callouts, buttons and their
// states, the playlist glyph buttons, check boxes and radio buttons, tabs, group boxes and
// progress bars.
#include <gtest/gtest.h>

#include <string>

#include "tests/render/renderer_fixture.h"
#include "tests/render/signature_probe.h"

namespace {

using test::InkIn;
using test::SignatureAt;
using ui::fmx::detail::Node;
using ui::fmx::detail::NodeKind;

class ControlPainting : public testing::Test {
 protected:
  Node& Add(std::unique_ptr<Node> node) {
    Node& added = *node;
    scene_ = test::SceneOf(std::move(node), 320, 240);
    return added;
  }
  void Draw() { harness_.draw(*scene_); }
  uint32_t At(int x, int y) { return harness_.frame().pixel(x, y); }

  test::RendererHarness harness_{320, 240};
  std::unique_ptr<ui::fmx::Scene> scene_;
};

TEST_F(ControlPainting, FilledRectanglesUseTheirPictureThenTheirColour) {
  Node& box = Add(test::MakeNode(NodeKind::Rectangle, "Box", 20, 20, 120, 100));
  box.has_fill = true;
  box.fill_color = 0xFF3060C0;
  Draw();
  EXPECT_EQ(At(70, 60), 0xFF3060C0u);

  box.opacity = 0.5f;  // the alpha byte scales: 255 x 0.5 + 0.5 truncates to 128
  Draw();
  EXPECT_TRUE(test::Near(At(70, 60), 0xFF183060, 1)) << test::Hex(At(70, 60));
  box.opacity = 1;

  box.x_radius = 10;
  box.y_radius = 10;
  Draw();
  EXPECT_EQ(At(20, 20), 0xFF000000u);  // the rounded corner leaves the background
  EXPECT_EQ(At(70, 20), 0xFF3060C0u);

  // A fill picture wins over the colour; without a usable picture the colour stays.
  box.fill_bitmap = true;
  Draw();
  EXPECT_EQ(At(70, 60), 0xFF3060C0u);
  box.fill_image = test::SolidBitmap(2, 2, 0xFF00FF00);
  Draw();
  EXPECT_EQ(At(70, 60), 0xFF00FF00u);
  EXPECT_EQ(At(21, 21), 0xFF00FF00u);  // pictures are not rounded
  const ui::fmx::detail::Bitmap glyph = test::SolidBitmap(2, 2, 0xFFFF0000);
  box.glyph = &glyph;  // an image list entry wins over the own picture
  Draw();
  EXPECT_EQ(At(70, 60), 0xFFFF0000u);

  box.fill_bitmap = false;
  box.fill_none = true;
  Draw();
  EXPECT_EQ(At(70, 60), 0xFF000000u);
  box.fill_none = false;
  box.has_fill = false;
  Draw();
  EXPECT_EQ(At(70, 60), 0xFF000000u);
}

TEST_F(ControlPainting, LabelsPlaceTheirTextAndDimItWhenDisabledButNotTheirGlow) {
  Node& label = Add(test::MakeNode(NodeKind::Label, "Title", 20, 20, 300, 80));
  label.text = L"Tolvane";
  label.font_size = 20;
  label.font_color = 0xFFFFFFFF;
  Draw();
  const test::Ink enabled = InkIn(harness_.frame(), 0, 0, 320, 240);
  ASSERT_FALSE(enabled.empty());
  EXPECT_GE(enabled.left, 20);
  EXPECT_GE(enabled.brightest, 250);
  // Centred vertically by default (vert_align 1) in its 60 pixels.
  EXPECT_NEAR((enabled.top + enabled.bottom) / 2.0, 50, 6);

  label.enabled = false;
  Draw();
  const test::Ink disabled = InkIn(harness_.frame(), 0, 0, 320, 240, 20);
  EXPECT_NEAR(disabled.brightest, 115, 3);  // 45 % of 255

  label.horz_align = ui::fmx::detail::kTextAlignTrailing;
  label.vert_align = ui::fmx::detail::kTextAlignTrailing;
  label.enabled = true;
  Draw();
  const test::Ink trailing = InkIn(harness_.frame(), 0, 0, 320, 240);
  EXPECT_GT(trailing.right, 290);
  EXPECT_GT(trailing.bottom, 72);

  // The glow: a halo around the letters at the node's opacity, whatever the enabled state.
  label.horz_align = ui::fmx::detail::kTextAlignLeading;
  label.vert_align = ui::fmx::detail::kTextAlignCenter;
  label.glow_enabled = true;
  label.glow_color = 0xFF00FF00;
  label.glow_opacity = 1;
  label.glow_softness = 0.5f;
  Draw();
  // The strongest green in the rows just above the letters, where only the halo reaches.
  const auto halo = [&] {
    int green = 0;
    for (int y = enabled.top - 4; y < enabled.top - 1; ++y) {
      for (int x = enabled.left; x <= enabled.right; ++x) {
        green = std::max(green, test::Channel(At(x, y), 8));
      }
    }
    return green;
  };
  const int glowEnabled = halo();
  EXPECT_GT(glowEnabled, 40);
  label.enabled = false;
  Draw();
  EXPECT_NEAR(halo(), glowEnabled, 2);
}

TEST_F(ControlPainting, TextTallerThanItsRectangleStartsAtTheTopAndIsClipped) {
  Node& label = Add(test::MakeNode(NodeKind::Label, "Long", 20, 50, 120, 70));
  label.text = L"many words wrapped over several lines of text";
  label.word_wrap = true;
  label.font_color = 0xFFFFFFFF;
  Draw();
  const test::Ink ink = InkIn(harness_.frame(), 0, 0, 320, 240);
  ASSERT_FALSE(ink.empty());
  EXPECT_LE(ink.top, 55);
  EXPECT_GE(ink.top, 50);
  EXPECT_LE(ink.bottom, 69);
  EXPECT_LE(ink.right, 119);
}

TEST_F(ControlPainting, CalloutsPointDownAndKeepThePointerInside) {
  Node& callout = Add(test::MakeNode(NodeKind::CalloutRectangle, "Tip", 20, 20, 220, 120));
  callout.has_fill = true;
  callout.fill_color = 0xFFE0E0E0;
  callout.callout_length = 20;
  callout.callout_width = 30;
  struct Case {
    const char* what;
    float offset;
    float pointerLeft;  // scene pixels
  };
  for (const Case c : {Case{"at the offset", 50, 70}, Case{"pushed back from the right", 500, 188},
                       Case{"negative: at the left edge", -10, 20}}) {
    SCOPED_TRACE(c.what);
    callout.callout_offset = c.offset;
    Draw();
    const int x0 = static_cast<int>(c.pointerLeft);
    EXPECT_EQ(At(100, 60), 0xFFE0E0E0u);  // the body
    // Just under the body the pointer spans its 30 pixels; towards its tip it narrows.
    EXPECT_EQ(At(x0 + 1, 100), 0xFFE0E0E0u);
    EXPECT_EQ(At(x0 + 28, 100), 0xFFE0E0E0u);
    EXPECT_EQ(At(x0 + 15, 116), 0xFFE0E0E0u);
    EXPECT_EQ(At(x0 + 2, 116), 0xFF000000u);
    EXPECT_EQ(At(x0 + 28, 116), 0xFF000000u);
  }
  callout.callout_length = 0;  // drawn as a plain filled rectangle
  Draw();
  EXPECT_EQ(At(100, 115), 0xFFE0E0E0u);
}

TEST_F(ControlPainting, ButtonsCentreTheirCaptionAndSpeedButtonsAlignIt) {
  Node& button = Add(test::MakeNode(NodeKind::Button, "Ok", 20, 20, 220, 60));
  button.text = L"OK";
  button.font_color = 0xFFFFFFFF;
  button.horz_align = ui::fmx::detail::kTextAlignLeading;
  Draw();
  const test::Ink centred = InkIn(harness_.frame(), 20, 20, 220, 60, 200);
  EXPECT_NEAR(centred.centreX(), 120, 3);
  button.kind = NodeKind::SpeedButton;
  Draw();
  const test::Ink leading = InkIn(harness_.frame(), 20, 20, 220, 60, 200);
  EXPECT_LE(leading.left, 20 + 6 + 3);
  EXPECT_GE(leading.left, 20 + 6);

  // A glyph takes the left, 18 units wide at most, and pushes the caption right.
  const ui::fmx::detail::Bitmap glyph = test::SolidBitmap(36, 36, 0xFFFF00FF);
  button.glyph = &glyph;
  Draw();
  EXPECT_EQ(At(27, 40), 0xFFFF00FFu);
  EXPECT_EQ(At(43, 40), 0xFFFF00FFu);
  EXPECT_NE(At(45, 40), 0xFFFF00FFu);
  const test::Ink afterGlyph = InkIn(harness_.frame(), 45, 20, 220, 60, 200);
  EXPECT_GE(afterGlyph.left, 26 + 18 + 4);
}

TEST_F(ControlPainting, PlaylistGlyphButtonsDrawOnlyTheirGlyph) {
  const char* const names[] = {"PlaylistAdd",  "PlaylistRemove", "PlaylistClear", "PlaylistSave",
                               "PlaylistPrev", "PlaylistPlay",   "PlaylistNext"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    Node& button = Add(test::MakeNode(NodeKind::SpeedButton, name, 100, 80, 132, 112));
    button.text = L"ignored";
    const ui::fmx::detail::Bitmap glyph = test::SolidBitmap(4, 4, 0xFFFF00FF);
    button.glyph = &glyph;
    Draw();
    const test::Ink ink = InkIn(harness_.frame(), 0, 0, 320, 240, 200);
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.left, 100);
    EXPECT_LE(ink.right, 131);
    EXPECT_EQ(SignatureAt(harness_.frame(), 101, 81), "-");  // no button frame
    EXPECT_NE(At(102, 96), 0xFFFF00FFu);                     // no picture
    EXPECT_GE(ink.brightest, 190);                           // the resting glyph colour,
    EXPECT_LE(ink.brightest, 0xE5);                          // not the hot white
  }
  Node& play = Add(test::MakeNode(NodeKind::SpeedButton, "PlaylistPlay", 100, 80, 132, 112));
  Draw();
  EXPECT_EQ(At(103, 83), 0xFF000000u);
  play.hovered = true;
  Draw();
  EXPECT_TRUE(test::Near(At(103, 83), 0xFF0D2D48, 2)) << test::Hex(At(103, 83));  // 0x9A164B78
  play.armed = true;
  Draw();
  EXPECT_TRUE(test::Near(At(103, 83), 0xFF064585, 2)) << test::Hex(At(103, 83));  // 0xCC0756A6
  EXPECT_EQ(At(116, 96), 0xFFFFFFFFu);
  play.hovered = play.armed = false;
  play.enabled = false;
  Draw();
  EXPECT_EQ(At(103, 83), 0xFF000000u);
  EXPECT_EQ(At(116, 96), 0xFF5B6064u);
}

TEST_F(ControlPainting, CheckBoxesAndRadioButtonsShowTheirState) {
  for (const auto kind : {NodeKind::CheckBox, NodeKind::RadioButton}) {
    const bool radio = kind == NodeKind::RadioButton;
    SCOPED_TRACE(radio ? "radio" : "check box");
    Node& box = Add(test::MakeNode(kind, "Choice", 20, 20, 200, 50));
    box.text = L"Choice";
    box.font_color = 0xFFFFFFFF;
    box.runtime_scale = 1.5f;
    struct Case {
      bool checked, hovered;
      const char* check;
      const char* radioPiece;
    };
    for (const Case c : {Case{false, false, "kCheckOff", "kRadioOff"},
                         Case{false, true, "kCheckOff", "kRadioOff"},
                         Case{true, false, "kCheckOn", "kRadioOn"},
                         Case{true, true, "kCheckHotOn", "kRadioHotOn"}}) {
      box.is_checked = c.checked;
      box.hovered = c.hovered;
      Draw();
      // A box of 16 x 1.5 = 24 pixels at the left, centred in the 30-pixel height.
      const std::string piece = std::string(radio ? c.radioPiece : c.check) + "/4";
      EXPECT_EQ(SignatureAt(harness_.frame(), 20, 23), piece);
      EXPECT_EQ(SignatureAt(harness_.frame(), 43, 46), piece);
      EXPECT_EQ(SignatureAt(harness_.frame(), 44, 35), "-");
      EXPECT_EQ(SignatureAt(harness_.frame(), 20, 22), "-");
    }
    const test::Ink caption = InkIn(harness_.frame(), 44, 20, 200, 50, 200);
    EXPECT_GE(caption.left, 20 + 33);
  }
}

TEST_F(ControlPainting, TabControlsDrawTheirTabsAndOnlyTheSelectedPage) {
  Node& tabs = Add(test::MakeNode(NodeKind::TabControl, "Tabs", 10, 10, 310, 230));
  for (int i = 0; i < 3; ++i) {
    auto item = test::MakeNode(NodeKind::TabItem, "Tab" + std::to_string(i), 10 + i * 100.0f, 10,
                               110 + i * 100.0f, 40);
    item->text = L"Tab";
    item->font_color = 0xFF808080;
    auto content = test::MakeNode(NodeKind::Rectangle, "Page" + std::to_string(i), 20, 60, 300, 220);
    content->has_fill = true;
    content->fill_color = 0xFF000010u + i;
    item->children.push_back(std::move(content));
    tabs.children.push_back(std::move(item));
  }
  tabs.children[1]->is_selected = true;
  Draw();
  EXPECT_EQ(SignatureAt(harness_.frame(), 150, 50), "kTabControl/4");
  EXPECT_EQ(SignatureAt(harness_.frame(), 60, 12), "kTabNormal/1");
  EXPECT_EQ(SignatureAt(harness_.frame(), 160, 12), "kTabActive/1");
  EXPECT_EQ(At(150, 150), 0xFF000011u);  // the selected page's content only
  // The selected header's caption is light blue, the others keep their colour.
  const test::Ink selected = InkIn(harness_.frame(), 110, 14, 210, 36, 150);
  EXPECT_FALSE(selected.empty());
  EXPECT_TRUE(InkIn(harness_.frame(), 10, 14, 110, 36, 150).empty());

  // Not a tab item but selected: its children are drawn all the same.
  tabs.children[1]->is_selected = false;
  tabs.children[2]->kind = NodeKind::Rectangle;
  tabs.children[2]->is_selected = true;
  Draw();
  EXPECT_EQ(At(150, 150), 0xFF000012u);
  tabs.children[2]->is_selected = false;
  Draw();
  EXPECT_EQ(SignatureAt(harness_.frame(), 150, 150), "kTabControl/4");  // no page
}

TEST_F(ControlPainting, GroupBoxesPutTheirCaptionOnTheFrameAndTheirFillOverBoth) {
  Node& group = Add(test::MakeNode(NodeKind::GroupBox, "Group", 20, 20, 220, 160));
  group.text = L"Audio";
  group.font_color = 0xFFFFFFFF;
  Draw();
  EXPECT_EQ(SignatureAt(harness_.frame(), 100, 28), "kGroupBox/1");  // the frame starts 8 lower
  EXPECT_EQ(SignatureAt(harness_.frame(), 100, 27), "-");
  const test::Ink caption = InkIn(harness_.frame(), 20, 18, 220, 50, 200);
  ASSERT_FALSE(caption.empty());
  EXPECT_GE(caption.left, 34);
  EXPECT_LE(caption.left, 37);
  group.has_fill = true;
  group.fill_color = 0xFF102030;
  Draw();
  EXPECT_EQ(At(100, 28), 0xFF102030u);
  EXPECT_TRUE(InkIn(harness_.frame(), 20, 18, 220, 50, 200).empty());
}

TEST_F(ControlPainting, ProgressBarsFillTheirShareOfTheTrack) {
  Node& bar = Add(test::MakeNode(NodeKind::ProgressBar, "Progress", 20, 100, 220, 124));
  bar.min = 10;
  bar.max = 30;
  struct Case {
    const char* what;
    double value, min, max;
    int fillEnd;  // last column of the fill, -1 for none
  };
  // The fill runs from l + s to l + s + (w - 2s) x p: 21 to 21 + 198p.
  for (const Case c : {Case{"half", 20, 10, 30, 21 + 99 - 1}, Case{"beyond the maximum", 50, 10, 30, 218},
                       Case{"below the minimum", 0, 10, 30, -1},
                       Case{"an empty range", 20, 30, 30, -1}}) {
    SCOPED_TRACE(c.what);
    bar.value = c.value;
    bar.min = c.min;
    bar.max = c.max;
    Draw();
    if (c.fillEnd < 0) {
      EXPECT_EQ(SignatureAt(harness_.frame(), 25, 112), "kProgressH/3");
      EXPECT_EQ(SignatureAt(harness_.frame(), 120, 112), "kProgressH/4");
    } else {
      EXPECT_EQ(SignatureAt(harness_.frame(), c.fillEnd, 112), "kProgressHFill/5");
      // The track goes on right after the fill (its middle or its right end).
      EXPECT_EQ(SignatureAt(harness_.frame(), c.fillEnd + 1, 112),
                c.fillEnd + 1 < 200 ? "kProgressH/4" : "kProgressH/5");
    }
  }
}

}  // namespace
