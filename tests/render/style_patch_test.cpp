// Style atlas pieces on the canvas, probed on a signature sheet: nine-slice cells land where
// the geometry says, corners keep their size, and image buttons show the image of their state.
#include <gtest/gtest.h>

#include <string>

#include "render/shared_fmx_renderer_impl.h"
#include "tests/render/renderer_fixture.h"
#include "tests/render/signature_probe.h"

namespace {

using ui::fmx::detail::Bitmap;
using ui::fmx::detail::Node;
using ui::fmx::detail::NodeKind;

using test::SignatureAt;

// Every pointer state is drawn on one node from 20,20 to 120,60, whose right and bottom edges lie
// outside it. With borders of 7 the columns are 20 to 26, 27 to 112 and 113 to 119, the rows 20 to
// 26, 27 to 52 and 53 to 59. Cells are numbered row by row, so 0 is the top left corner, 4 the
// centre and 8 the bottom right corner.
TEST(StylePatch, ButtonFramesAreNineSlicedWithCornersOfSevenUnits) {
  test::RendererHarness harness(200, 100);
  auto scene = test::SceneOf(test::MakeNode(NodeKind::Button, "Ok", 20, 20, 120, 60), 200, 100);
  Node& button = *scene->root->children[0];
  struct Case {
    const char* what;
    bool hovered, armed;
    const char* piece;
  };
  // The last two rows fix the precedence: armed decides alone, and hovered matters only while the
  // button is not armed.
  for (const Case c : {Case{"normal", false, false, "kButtonNormal"},
                       Case{"under the pointer", true, false, "kButtonHot"},
                       Case{"held down", false, true, "kButtonPressed"},
                       Case{"held down under the pointer", true, true, "kButtonPressed"}}) {
    SCOPED_TRACE(c.what);
    button.hovered = c.hovered;
    button.armed = c.armed;
    harness.draw(*scene);
    auto& f = harness.frame();
    const std::string p = c.piece;
    EXPECT_EQ(SignatureAt(f, 20, 20), p + "/0");
    EXPECT_EQ(SignatureAt(f, 26, 26), p + "/0");  // the corner is 7 x 7
    // The probes at 27,26 and 26,27 sit one pixel past the corner along each axis, so a corner of
    // 8 or of 6 would fail here or at 26,26.
    EXPECT_EQ(SignatureAt(f, 27, 26), p + "/1");
    EXPECT_EQ(SignatureAt(f, 26, 27), p + "/3");
    EXPECT_EQ(SignatureAt(f, 70, 21), p + "/1");
    EXPECT_EQ(SignatureAt(f, 70, 40), p + "/4");
    EXPECT_EQ(SignatureAt(f, 21, 40), p + "/3");
    EXPECT_EQ(SignatureAt(f, 118, 40), p + "/5");
    // The right border starts at 120 - 7 = 113 and the bottom one at 60 - 7 = 53; x = 112 on the
    // same row is still the stretched cell 7.
    EXPECT_EQ(SignatureAt(f, 113, 53), p + "/8");
    EXPECT_EQ(SignatureAt(f, 112, 53), p + "/7");
    EXPECT_EQ(SignatureAt(f, 119, 59), p + "/8");
    EXPECT_EQ(SignatureAt(f, 120, 40), "-");  // nothing outside the node
    EXPECT_EQ(SignatureAt(f, 70, 60), "-");
  }
}

TEST(StylePatch, BordersShrinkBelowTheirSizeAndEmptyRectanglesDrawNothing) {
  test::RendererHarness harness(100, 100);
  auto scene = test::SceneOf(test::MakeNode(NodeKind::Button, "Tiny", 20, 20, 30, 26), 100, 100);
  harness.draw(*scene);
  // The reference is taken once and read again after the later draws in this test, so it relies on
  // frame() giving the same object each time.
  auto& f = harness.frame();
  // 10 x 6: half the width and height to the left and top borders, the rest to the others.
  EXPECT_EQ(SignatureAt(f, 20, 20), "kButtonNormal/0");
  EXPECT_EQ(SignatureAt(f, 24, 22), "kButtonNormal/0");
  // A width of 10 cannot hold two borders of 7, so each gets 5: columns 20 to 24 and 25 to 29.
  // Cell 0 meets cell 2 directly and the middle cells get no area.
  EXPECT_EQ(SignatureAt(f, 25, 20), "kButtonNormal/2");
  EXPECT_EQ(SignatureAt(f, 29, 22), "kButtonNormal/2");
  // The height of 6 splits the same way, 3 and 3, so row 23 already belongs to the bottom border.
  EXPECT_EQ(SignatureAt(f, 20, 23), "kButtonNormal/6");
  EXPECT_EQ(SignatureAt(f, 29, 25), "kButtonNormal/8");
  EXPECT_EQ(SignatureAt(f, 30, 25), "-");

  Node& button = *scene->root->children[0];
  // The three rectangles have no width, no height, and a left edge beyond the right one. The last
  // has a negative width of -40, which must count as empty too.
  for (const auto& rect : {ui::fmx::detail::RectF{20, 20, 20, 60}, {20, 20, 60, 20},
                           {60, 20, 20, 60}}) {
    button.rect = rect;
    harness.draw(*scene);
    // Every third pixel in both directions is compared with the opaque black background. ASSERT
    // ends the test at the first stray pixel instead of reporting up to 34 x 34 of them.
    for (int y = 0; y < 100; y += 3) {
      for (int x = 0; x < 100; x += 3) ASSERT_EQ(f.pixel(x, y), 0xFF000000u) << x << "," << y;
    }
  }
}

TEST(StylePatch, AVerticalTrackFourUnitsWideSqueezesTheWholeAtlasWidth) {
  test::RendererHarness harness(100, 100);
  auto node = test::MakeNode(NodeKind::TrackBar, "T", 10, 10, 14, 90);
  node->vertical = true;
  node->value = 0;
  auto scene = test::SceneOf(std::move(node), 100, 100);
  harness.draw(*scene);
  // T = max(8s, 8) = 8 wide around the centre x = 12: columns 8 to 15; only the middle
  // column of the patch exists horizontally (its left and right insets are 0).
  EXPECT_EQ(SignatureAt(harness.frame(), 8, 50), "kTrackV/4");
  EXPECT_EQ(SignatureAt(harness.frame(), 15, 50), "kTrackV/4");
  // The vertical borders are still there: two units below the top of the node the middle column
  // shows the top cell, not the centre.
  EXPECT_EQ(SignatureAt(harness.frame(), 12, 12), "kTrackV/1");
  // The track is wider than its node, which ends at 14, so the first free column is 12 + 4 = 16.
  EXPECT_EQ(SignatureAt(harness.frame(), 16, 50), "-");
}

TEST(StylePatch, ImageButtonsShowTheImageOfTheirState) {
  Node node;
  node.kind = NodeKind::ImageButton;
  // The images are told apart by identity, not by colour. Copying a Bitmap into the node has to
  // keep its identity for the comparison below to work.
  const Bitmap up = test::SolidBitmap(2, 2, 0xFF000001);
  const Bitmap down = test::SolidBitmap(2, 2, 0xFF000002);
  const Bitmap over = test::SolidBitmap(2, 2, 0xFF000003);
  const Bitmap disabled = test::SolidBitmap(2, 2, 0xFF000004);
  const Bitmap downOver = test::SolidBitmap(2, 2, 0xFF000005);
  const Bitmap down2 = test::SolidBitmap(2, 2, 0xFF000006);
  const Bitmap down2Over = test::SolidBitmap(2, 2, 0xFF000007);
  struct Images {
    bool up, down, over, disabled, downOver, down2, down2Over;
  };
  const Images all{true, true, true, true, true, true, true};
  const Images upAndDown{true, true, false, false, false, false, false};
  const Images none{};
  struct Case {
    const char* what;
    Images images;
    bool enabled, hovered, pressed, pressed2;
    const Bitmap* want;  // of the fields above, or null
  };
  // Disabled wins over every other flag, and pressed2 counts only together with pressed. A missing
  // image falls back to a plainer one: latched over without its own image shows down, and disabled
  // without its own shows up. With no image at all the answer is null, even while pressed.
  const Case cases[] = {
      {"resting", all, true, false, false, false, &up},
      {"pointer over", all, true, true, false, false, &over},
      {"latched", all, true, false, true, false, &down},
      {"latched under the pointer", all, true, true, true, false, &downOver},
      {"second latch", all, true, false, true, true, &down2},
      {"second latch under the pointer", all, true, true, true, true, &down2Over},
      {"second flag alone counts as not pressed", all, true, false, false, true, &up},
      {"disabled", all, false, true, true, true, &disabled},
      {"latched over with only up and down", upAndDown, true, true, true, false, &down},
      {"second latch over with only up and down", upAndDown, true, true, true, true, &down},
      {"disabled without its image", upAndDown, false, false, false, false, &up},
      {"no image at all", none, true, true, true, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All seven images are set again in each round, because the node is shared by the cases and an
    // image left from an earlier one would hide a fallback. An empty Bitmap stands for a missing
    // image.
    node.up_image = c.images.up ? up : Bitmap{};
    node.down_image = c.images.down ? down : Bitmap{};
    node.over_image = c.images.over ? over : Bitmap{};
    node.disabled_image = c.images.disabled ? disabled : Bitmap{};
    node.down_over_image = c.images.downOver ? downOver : Bitmap{};
    node.down2_image = c.images.down2 ? down2 : Bitmap{};
    node.down2_over_image = c.images.down2Over ? down2Over : Bitmap{};
    node.enabled = c.enabled;
    node.hovered = c.hovered;
    node.is_pressed = c.pressed;
    node.is_pressed2 = c.pressed2;
    const Bitmap* got = tl::skia::SharedFmxRenderer::Impl::selectedButtonImage(node);
    if (c.want == nullptr) {
      EXPECT_EQ(got, nullptr);
    } else {
      ASSERT_NE(got, nullptr);
      // The function sees only the node and its copies, so the pointer it returns cannot equal the
      // address in want; the identities are compared instead.
      EXPECT_EQ(got->identity, c.want->identity);
    }
  }
}

TEST(StylePatch, AnImageButtonDrawsItsStateImageWithinItsMargins) {
  test::RendererHarness harness(100, 100);
  auto node = test::MakeNode(NodeKind::ImageButton, "Toggle", 10, 10, 50, 50);
  node->up_image = test::SolidBitmap(4, 4, 0xFF0000FF);
  node->down_image = test::SolidBitmap(4, 4, 0xFF00FF00);
  // The margin is multiplied by runtime_scale while the node rectangle is not: 10 to 50 less 10 on
  // each side leaves the image pixels 20 to 39, and the 4 x 4 image is stretched over them.
  node->image_margins = 5;
  node->runtime_scale = 2;
  auto scene = test::SceneOf(std::move(node), 100, 100);
  harness.draw(*scene);
  EXPECT_EQ(harness.frame().pixel(30, 30), 0xFF0000FFu);
  EXPECT_EQ(harness.frame().pixel(20, 20), 0xFF0000FFu);
  EXPECT_EQ(harness.frame().pixel(19, 30), 0xFF000000u);  // margins of 5 x 2 = 10
  EXPECT_EQ(harness.frame().pixel(40, 30), 0xFF000000u);
  // The node was moved into the scene, so from here on it is reached only through the scene.
  scene->root->children[0]->is_pressed = true;
  harness.draw(*scene);
  EXPECT_EQ(harness.frame().pixel(30, 30), 0xFF00FF00u);
}

}  // namespace
