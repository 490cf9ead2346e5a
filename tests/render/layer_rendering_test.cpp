// A form layer drawn through renderLayer (painted into its picture, then copied from it) gives
// the frame drawing it with render gives, over a picture that differs in every pixel, and is
// painted again exactly when its revision moves or its caret blinks.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "form/node.h"
#include "form/scene.h"
#include "render/shared_fmx_renderer.h"
#include "tests/render/renderer_fixture.h"

namespace {

using ui::fmx::detail::Node;
using ui::fmx::detail::NodeKind;

constexpr int kWidth = 360, kHeight = 240;

class LayerRendering : public testing::Test {
 public:
  Node& Add(NodeKind kind, float left, float top, float right, float bottom) {
    scene_->root->children.push_back(
        test::MakeNode(kind, "N" + std::to_string(scene_->root->children.size()), left, top, right, bottom));
    return *scene_->root->children.back();
  }
  // The frame with the scene drawn over the picture by render, then by renderLayer.
  std::vector<uint32_t> Direct(float x, float y, float scale) {
    harness_.frame().paintPicture();
    harness_.renderer().render(*scene_, x, y, scale);
    return harness_.frame().pixels();
  }
  std::vector<uint32_t> Layered(float x, float y, float scale, uint64_t revision) {
    harness_.frame().paintPicture();
    harness_.renderer().renderLayer(*scene_, x, y, scale, revision);
    return harness_.frame().pixels();
  }

  test::RendererHarness harness_{kWidth, kHeight, test::CommittedAssets()};
  std::unique_ptr<ui::fmx::Scene> scene_ = test::SceneOf(nullptr, 200, 120);
};

TEST_F(LayerRendering, CopiedLayersGiveThePixelsOfDrawingThemOnTheFrame) {
  struct Case {
    const char* what;
    std::function<void(LayerRendering&)> build;
    float x, y, scale;
    // Levels a channel may differ by. Translucent drawings over one another in the layer are
    // blended together first, which rounds apart from blending each over the picture in turn;
    // so do the antialiased edges of opaque drawings at sub-pixel places, which Cairo blends
    // onto an opaque frame in one step. Whole-pixel and single translucent drawings, text and
    // the layer's transparent parts are exact.
    int levels;
  };
  const std::vector<Case> cases = {
      {"opaque",
       [](LayerRendering& t) {
         Node& panel = t.Add(NodeKind::Rectangle, 0, 0, 200, 60);
         panel.has_fill = true;
         panel.fill_color = 0xFF2A3D52;
         t.Add(NodeKind::Button, 10, 10, 110, 34).text = L"Otwórz";
       },
       20, 20, 1, 0},
      {"semi-transparent",
       [](LayerRendering& t) {
         Node& panel = t.Add(NodeKind::Rectangle, 0, 0, 140, 60);
         panel.has_fill = true;
         panel.fill_color = 0x99101418;
         panel.x_radius = panel.y_radius = 9;
         Node& faded = t.Add(NodeKind::Rectangle, 30.5f, 70.25f, 150.5f, 100.75f);
         faded.has_fill = true;
         faded.fill_color = 0x604080C0;
         faded.opacity = 0.7f;
         Node& image = t.Add(NodeKind::ImageButton, 150, 10, 190, 50);
         image.up_image = test::SolidBitmap(8, 8, 0x80402010);
       },
       20, 30, 1, 0},
      {"text",
       [](LayerRendering& t) {
         Node& label = t.Add(NodeKind::Label, 8, 8, 190, 40);
         label.text = L"Zażółć gęślą jaźń 01:23:45";
         label.font_color = 0xFFE6E9EC;
         label.font_size = 15;
         Node& faint = t.Add(NodeKind::Label, 8, 44, 190, 80);
         faint.text = L"Napisy";
         faint.font_color = 0xA0FFFFFF;
       },
       40, 50, 1, 0},
      {"offset by a slide, scaled",
       [](LayerRendering& t) {
         Node& panel = t.Add(NodeKind::Rectangle, 0, 0, 200, 70);
         panel.has_fill = true;
         panel.fill_color = 0xFF161A20;
         Node& slider = t.Add(NodeKind::TrackBar, 10, 30, 190, 50);
         slider.value = 37.5;
         Node& time = t.Add(NodeKind::Label, 10, 5, 120, 28);
         time.text = L"00:12:34 / 01:45:00";
         time.font_color = 0xFFFFFFFF;
       },
       30.25f, 60.6f, 1.25f, 1},
      {"translucent over translucent",
       [](LayerRendering& t) {
         Node& panel = t.Add(NodeKind::Rectangle, 0, 0, 200, 110);
         panel.has_fill = true;
         panel.fill_color = 0xB0161A20;
         Node& slider = t.Add(NodeKind::TrackBar, 10, 10, 190, 30);
         slider.value = 60;
         Node& glowing = t.Add(NodeKind::Label, 8, 34, 190, 70);
         glowing.text = L"Napisy";
         glowing.font_color = 0xC0FFFFFF;
         glowing.glow_enabled = true;
         Node& box = t.Add(NodeKind::CheckBox, 8, 74, 120, 98);
         box.text = L"Pętla";
         box.is_checked = true;
       },
       30.5f, 40.25f, 1, 2},
  };
  uint64_t revision = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new scene may take the last one's place in memory: it comes with a revision of its own.
    scene_ = test::SceneOf(nullptr, 200, 120);
    ++revision;
    c.build(*this);
    const auto direct = Direct(c.x, c.y, c.scale);
    const auto before = harness_.renderer().layerStats();
    const auto painted = Layered(c.x, c.y, c.scale, revision);
    const auto copied = Layered(c.x, c.y, c.scale, revision);
    const auto after = harness_.renderer().layerStats();
    EXPECT_LE(test::LargestDifference(direct, painted), c.levels);
    EXPECT_LE(test::LargestDifference(direct, copied), c.levels);
    EXPECT_EQ(after.misses - before.misses, 1u);
    EXPECT_EQ(after.hits - before.hits, 1u);
    EXPECT_EQ(after.direct, before.direct);
    // Slid by whole pixels, the same picture at its new place.
    EXPECT_LE(test::LargestDifference(Direct(c.x + 3, c.y - 2, c.scale), Layered(c.x + 3, c.y - 2, c.scale, revision)),
              c.levels);
    EXPECT_EQ(harness_.renderer().layerStats().hits - after.hits, 1u);
  }
}

TEST_F(LayerRendering, ANewRevisionPaintsTheLayerAgainAndAnUnchangedOneDoesNot) {
  Node& label = Add(NodeKind::Label, 8, 8, 190, 40);
  label.text = L"00:00:01";
  label.font_color = 0xFFFFFFFF;
  Layered(10, 10, 1, 1);
  const auto stats = harness_.renderer().layerStats();
  const uint64_t uploads = harness_.renderer().textureUploads();
  // The text changes with a new revision: painted again, and it shows.
  label.text = L"00:00:02";
  const auto changed = Layered(10, 10, 1, 2);
  EXPECT_EQ(harness_.renderer().layerStats().misses, stats.misses + 1);
  EXPECT_EQ(test::LargestDifference(changed, Direct(10, 10, 1)), 0);
  // The same revision: copied, nothing painted.
  Layered(10, 10, 1, 2);
  EXPECT_EQ(harness_.renderer().layerStats().misses, stats.misses + 1);
  EXPECT_EQ(harness_.renderer().layerStats().hits, stats.hits + 1);
  EXPECT_EQ(harness_.renderer().textureUploads(), uploads);
}

TEST_F(LayerRendering, AFocusedEditsCaretBlinksInTheCopiedLayer) {
  Node& edit = Add(NodeKind::Edit, 10, 10, 190, 40);
  edit.text = L"http://127.0.0.1/film.mkv";
  edit.font_color = 0xFFFFFFFF;
  edit.font_size = 14;
  edit.focused = true;
  scene_->focused = &edit;
  edit.caret_index = 4;
  edit.caret_time = 5000;
  struct Step {
    uint64_t now;
    bool paints;
  };
  // Shown for 600 ms of every second: painted again only where it shows or hides.
  const Step steps[] = {{5100, true}, {5599, false}, {5600, true}, {5999, false},
                        {6000, true}, {6300, false}, {7750, true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.now);
    harness_.host().now_ms = step.now;
    const uint64_t misses = harness_.renderer().layerStats().misses;
    const auto layered = Layered(0, 0, 1, 3);
    EXPECT_EQ(harness_.renderer().layerStats().misses - misses, step.paints ? 1u : 0u);
    EXPECT_EQ(test::LargestDifference(layered, Direct(0, 0, 1)), 0);
  }
}

}  // namespace
