// Layout of design geometry into scene pixels.
#include "form/layout.h"

#include <cmath>
#include <gtest/gtest.h>

#include "form/node_access.h"
#include "form/node_lookup.h"
#include "tests/form/fake_form_services.h"

namespace {

using test::LoadFixture;
using test::LoadForm;
using ui::fmx::detail::Node;
using ui::fmx::detail::RectF;

Node* Find(const test::SceneHandle& scene, const char* name) {
  return ui::fmx::detail::find_scene_node(scene.get(), name);
}

struct Expected {
  const char* name;
  RectF rect;  // at scale 1 in a 400 x 300 viewport
};

// Every control kind of the gallery form, worked out by hand from its design geometry.
constexpr Expected kGalleryRects[] = {
    {"PanelRoot", {0, 0, 400, 300}},
    {"PanelStatus", {0, 0, 400, 20}},      // Top children stack by Position.Y: 0 first
    {"PanelTop", {0, 20, 400, 60}},        // then 10; its bottom margin of 5 follows it
    {"ButtonOk", {10, 25, 90, 55}},
    {"ImageToggle", {100, 25, 130, 55}},
    {"SpeedTool", {140, 25, 170, 55}},
    {"ButtonMenu", {180, 25, 240, 55}},
    {"PanelBottom", {0, 270, 400, 300}},
    {"SliderPos", {10, 280, 390, 290}},    // Client with margins of 10
    {"Thumb", {5, 280, 15, 290}},          // centred on ratio 0
    {"PanelLeft", {0, 65, 120, 270}},      // its right margin of 2 narrows what follows
    {"CheckAuto", {10, 75, 110, 95}},
    {"RadioA", {10, 100, 110, 120}},
    {"EditName", {10, 165, 110, 187}},     // an edit without Size is 100 x 22
    {"ComboLang", {10, 215, 110, 237}},
    {"ComboLabel", {10, 215, 110, 237}},
    {"SpinCount", {10, 242, 110, 264}},
    {"PanelClient", {125, 65, 400, 270}},  // left margin 3 after the 2 of PanelLeft
    {"Tabs", {130, 70, 330, 220}},
    {"TabGeneral", {130, 70, 190, 100}},   // header as high as the tallest item: 30
    {"TabGrid", {190, 70, 250, 100}},
    {"TrackVolume", {140, 110, 240, 130}},
    {"ColorPick", {240, 110, 320, 190}},
    {"ProgressLoad", {335, 70, 395, 80}},
    {"GroupOptions", {335, 85, 395, 135}},
    {"TextHint", {345, 105, 365, 115}},    // HorzCenter keeps its offset from the centre
    {"Callout", {335, 205, 375, 225}},     // Scale at ratio 1
    {"LabelStatus", {130, 225, 330, 245}},
    {"LabelCorner", {300, 220, 380, 236}}, // anchored to the Client child's rectangle
};

TEST(Layout, GalleryRectanglesAtScaleOneAndTwo) {
  test::FakeFormServices services;
  auto scene = LoadFixture(services, "Gallery.fmx", "frmGallery");
  ASSERT_NE(scene, nullptr);
  for (float scale : {1.0f, 2.0f}) {
    ui::fmx::layout_scene(scene.get(), 400 * scale, 300 * scale, scale);
    EXPECT_EQ(ui::fmx::get_scene_dpi_scale(scene.get()), scale);
    EXPECT_EQ(scene->root->rect.right, 400 * scale);
    for (const Expected& e : kGalleryRects) {
      Node* node = Find(scene, e.name);
      ASSERT_NE(node, nullptr) << e.name;
      EXPECT_EQ(node->rect.left, e.rect.left * scale) << e.name << " at scale " << scale;
      EXPECT_EQ(node->rect.top, e.rect.top * scale) << e.name << " at scale " << scale;
      EXPECT_EQ(node->rect.right, e.rect.right * scale) << e.name << " at scale " << scale;
      EXPECT_EQ(node->rect.bottom, e.rect.bottom * scale) << e.name << " at scale " << scale;
      EXPECT_EQ(node->runtime_scale, scale) << e.name;
    }
  }
}

TEST(Layout, ChildrenOfTheSelectedPageLieInsideTheirTabControl) {
  test::FakeFormServices services;
  auto scene = LoadFixture(services, "Gallery.fmx", "frmGallery");
  ui::fmx::layout_scene(scene.get(), 400, 300, 1.5f);
  const RectF tabs = Find(scene, "Tabs")->rect;
  for (const auto& item : Find(scene, "TabGeneral")->children) {
    EXPECT_GE(item->rect.left, tabs.left) << item->name;
    EXPECT_LE(item->rect.right, tabs.right) << item->name;
    EXPECT_GE(item->rect.top, Find(scene, "TabGeneral")->rect.bottom) << item->name;
  }
  for (const char* name : {"ButtonOk", "Tabs", "TextHint", "LabelCorner"}) {
    const RectF r = Find(scene, name)->rect;
    EXPECT_EQ(r.left, std::round(r.left)) << name;
    EXPECT_EQ(r.bottom, std::round(r.bottom)) << name;
  }
}

TEST(Layout, ARootWithoutDesignSizeFillsTheViewportExactly) {
  test::FakeFormServices services;
  auto scene = LoadForm(services,
                        "object F: TForm\n  object A: TRectangle\n    Align = Top\n"
                        "    Size.Height = 10.5\n  end\n  object B: TRectangle\n    Align = Top\n"
                        "    Size.Height = 10\n  end\nend\n",
                        "F");
  ui::fmx::layout_scene(scene.get(), 100.25f, 50.75f, 1);
  EXPECT_EQ(scene->root->rect.right, 100.25f);  // not rounded
  EXPECT_EQ(scene->root->rect.bottom, 50.75f);
  // Both Top children are placed against the whole viewport: no docking at the root.
  EXPECT_EQ(Find(scene, "A")->rect.top, 0);
  EXPECT_EQ(Find(scene, "B")->rect.top, 0);
  EXPECT_EQ(Find(scene, "A")->rect.bottom, 11);  // 10.5 rounds away from zero
  EXPECT_EQ(Find(scene, "A")->rect.right, 100);
}

TEST(Layout, DockingOrderAndRounding) {
  test::FakeFormServices services;
  auto scene = LoadForm(services, R"(object F: TForm
  object Box: TLayout
    Size.Width = 100
    Size.Height = 200
    object T50: TRectangle
      Align = Top
      Position.Y = 50
      Size.Height = 10
    end
    object T10: TRectangle
      Align = Top
      Position.Y = 10
      Size.Height = 10
    end
    object B10: TRectangle
      Align = Bottom
      Position.Y = 10
      Size.Height = 10
    end
    object B50: TRectangle
      Align = Bottom
      Position.Y = 50
      Size.Height = 10
    end
    object R1: TRectangle
      Align = Right
      Position.X = 1
      Size.Width = 10
    end
    object R2: TRectangle
      Align = Right
      Position.X = 2
      Size.Width = 10
    end
    object Neg: TRectangle
      Position.X = -10.5
      Position.Y = 10.5
      Size.Width = 1
      Size.Height = 1
    end
  end
end
)",
                        "Box");
  ui::fmx::layout_scene(scene.get(), 100, 200, 1);
  EXPECT_EQ(Find(scene, "T10")->rect.top, 0);
  EXPECT_EQ(Find(scene, "T50")->rect.top, 10);
  EXPECT_EQ(Find(scene, "B50")->rect.bottom, 200);  // the one at 50 is lowest
  EXPECT_EQ(Find(scene, "B10")->rect.bottom, 190);
  EXPECT_EQ(Find(scene, "R2")->rect.right, 100);    // Right children by x, descending
  EXPECT_EQ(Find(scene, "R1")->rect.right, 90);
  // A None child is anchored in what the docked children left: top 20 + 10.5.
  EXPECT_EQ(Find(scene, "Neg")->rect.left, -11);
  EXPECT_EQ(Find(scene, "Neg")->rect.top, 31);
}

TEST(Layout, ScaleAtOrBelowZeroLaysOutAsOne) {
  test::FakeFormServices services;
  auto scene = LoadFixture(services, "Gallery.fmx", "frmGallery");
  for (float scale : {0.0f, -2.0f}) {
    ui::fmx::layout_scene(scene.get(), 400, 300, scale);
    EXPECT_EQ(ui::fmx::get_scene_dpi_scale(scene.get()), 1);
    EXPECT_EQ(Find(scene, "ButtonOk")->rect.right, 90);
  }
  EXPECT_EQ(ui::fmx::get_scene_dpi_scale(nullptr), 1);
  ui::fmx::layout_scene(nullptr, 1, 1, 1);
}

TEST(Layout, TabHeadersAtLeast24ScaledAndUnselectedPagesKeepTheirRects) {
  test::FakeFormServices services;
  auto scene = LoadFixture(services, "Gallery.fmx", "frmGallery");
  Find(scene, "TabGeneral")->height = 20;  // both items 20 high now
  ui::fmx::layout_scene(scene.get(), 400, 300, 1);
  EXPECT_EQ(Find(scene, "TabGeneral")->rect.bottom - Find(scene, "TabGeneral")->rect.top, 24);
  EXPECT_EQ(Find(scene, "TrackVolume")->rect.top, 70 + 24 + 10);
  Find(scene, "TrackVolume")->rect = {1, 2, 3, 4};
  Find(scene, "TabGeneral")->is_selected = false;
  Find(scene, "TabGrid")->is_selected = true;
  ui::fmx::layout_scene(scene.get(), 400, 300, 1);
  EXPECT_EQ(Find(scene, "TrackVolume")->rect.left, 1);
  EXPECT_EQ(Find(scene, "GridFiles")->rect.top, 70 + 24);
}

TEST(Layout, SceneBoundsSkipInvisibleSubtrees) {
  test::FakeFormServices services;
  auto scene = LoadFixture(services, "Gallery.fmx", "PanelLeft");
  ui::fmx::layout_scene(scene.get(), 400, 300, 1);
  float left = -1, top = -1, right = -1, bottom = -1;
  ASSERT_TRUE(ui::fmx::get_scene_bounds(scene.get(), &left, &top, &right, nullptr));
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 120);
  Find(scene, "PanelLeft")->rect = {50, 50, 60, 60};
  Find(scene, "SpinCount")->visible = false;
  ASSERT_TRUE(ui::fmx::get_scene_bounds(scene.get(), nullptr, nullptr, nullptr, &bottom));
  EXPECT_EQ(bottom, 172);  // the combo box is the lowest visible node now
  scene->root->visible = false;
  EXPECT_FALSE(ui::fmx::get_scene_bounds(scene.get(), &left, &top, &right, &bottom));
  EXPECT_FALSE(ui::fmx::get_scene_bounds(nullptr, &left, &top, &right, &bottom));
}

TEST(Layout, AlignTexts) {
  using ui::fmx::detail::AlignKind;
  using ui::fmx::detail::parse_align;
  EXPECT_EQ(parse_align("FitLeft"), AlignKind::Left);
  EXPECT_EQ(parse_align("FitRight"), AlignKind::Right);
  EXPECT_EQ(parse_align("HorzCenter"), AlignKind::HorzCenter);
  EXPECT_EQ(parse_align("Scale"), AlignKind::Scale);
  EXPECT_EQ(parse_align("client"), AlignKind::None);
  EXPECT_EQ(parse_align("Contents"), AlignKind::None);
}

TEST(Layout, FitTextColumnSharesOneWidthAndKeepsRightEdges) {
  test::FakeFormServices services;
  auto scene = LoadFixture(services, "Gallery.fmx", "frmGallery");
  ui::fmx::layout_scene(scene.get(), 800, 600, 2);
  // CheckAuto "Auto" 24 + 16; ComboLang items up to "Deutsch"/"English" 42 + 33.
  ui::fmx::fit_text_column(scene.get(), {"CheckAuto", "ComboLang", "Missing"}, 50, 200);
  Node* check = Find(scene, "CheckAuto");
  EXPECT_EQ(check->width, 75);
  EXPECT_EQ(check->position_x, 10 + 100 - 75);
  EXPECT_EQ(check->design_left, check->position_x);
  EXPECT_EQ(check->rect.right, 220);
  EXPECT_EQ(check->rect.left, 220 - 150);
  EXPECT_EQ(Find(scene, "ComboLang")->width, 75);
  ui::fmx::fit_text_column(scene.get(), {"CheckAuto"}, 90, 60);  // max below min
  EXPECT_EQ(check->width, 60);
}

TEST(Layout, CenterTextRowsBeforeAnAnchor) {
  test::FakeFormServices services;
  auto scene = LoadFixture(services, "Gallery.fmx", "frmGallery");
  ui::fmx::layout_scene(scene.get(), 400, 300, 1);
  // Labels "Auto" (24) and "A" (6); values "B" and "C" (6 each); anchor at x 210.
  ui::fmx::center_text_rows_before(scene.get(), "ProgressLoad",
                                   {{"CheckAuto", "RadioB"}, {"RadioA", "RadioC"}}, 10);
  // The labels sit in PanelLeft, a sibling of the anchor's parent: their x is taken
  // relative to PanelLeft's own position (0).
  const float d = (210 - 24 - 10 - 6) / 2.0f;
  EXPECT_EQ(Find(scene, "CheckAuto")->position_x, d);
  EXPECT_EQ(Find(scene, "RadioA")->width, 24);
  EXPECT_EQ(Find(scene, "RadioB")->position_x, 24 + d + 10);
  EXPECT_EQ(Find(scene, "RadioC")->width, 6);
  EXPECT_EQ(Find(scene, "RadioB")->rect.left, 24 + d + 10);
  EXPECT_EQ(Find(scene, "RadioB")->design_right, 120 - (24 + d + 10) - 6);

  // One missing node changes nothing.
  Find(scene, "CheckAuto")->position_x = 1;
  ui::fmx::center_text_rows_before(scene.get(), "ProgressLoad", {{"CheckAuto", "Nope"}}, 10);
  EXPECT_EQ(Find(scene, "CheckAuto")->position_x, 1);
  // An anchor at x 0 puts the labels at 0.
  Find(scene, "ProgressLoad")->position_x = 0;
  ui::fmx::center_text_rows_before(scene.get(), "ProgressLoad", {{"CheckAuto", "RadioB"}}, 10);
  EXPECT_EQ(Find(scene, "CheckAuto")->position_x, 0);
}

}  // namespace
