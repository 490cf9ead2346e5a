// A sample form holding every control kind in several states, loaded by the form runtime with
// the renderer as its services, laid out, and drawn with the committed artwork. The picture is
// written to <build>/test-artifacts/render-gallery.png (and @2x) for a person to look at;
// the checks here are what the eye would check first.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "form/fmx.h"
#include "form/node_lookup.h"
#include "tests/render/renderer_fixture.h"
#include "tests/render/signature_probe.h"

namespace {

using ui::fmx::Scene;
using ui::fmx::detail::find_named_node;

// The fixture form with each "@name" line replaced by the hex of assets/flags/<name>.png.
std::string GalleryForm() {
  const std::filesystem::path fixture =
      std::filesystem::path(TL_SOURCE_DIR) / "tests/render/fixtures/RenderGallery.fmx";
  std::istringstream lines(test::ReadAll(fixture));
  std::string form, line;
  while (std::getline(lines, line)) {
    const size_t at = line.find('@');
    if (at != std::string::npos && line.back() == '}') {
      const std::string name = line.substr(at + 1, line.size() - at - 2);
      const std::string png = test::ReadAll(test::CommittedAssets() / "flags" / (name + ".png"));
      std::string hex;
      for (size_t i = 0; i < png.size(); ++i) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(png[i]));
        hex += digits;
        if (i % 32 == 31 && i + 1 < png.size()) hex += "\n" + line.substr(0, at);
      }
      line = line.substr(0, at) + hex + "}";
    }
    form += line + "\n";
  }
  return form;
}

struct SceneDeleter {
  void operator()(Scene* scene) const { ui::fmx::destroy_scene(scene); }
};

class RenderGallery : public testing::Test {
 protected:
  void SetUp() override {
    const auto path = folder_.Write("RenderGallery.fmx", GalleryForm());
    std::filesystem::copy_file(test::CommittedAssets() / "icons" / "TolvaneX.png",
                               folder_.path() / "TolvaneX.png");
    const std::string text = path.string();
    scene_.reset(ui::fmx::load_scene_from_fmx(harness_.renderer(),
                                              std::wstring(text.begin(), text.end()),
                                              "frmRenderGallery", 760, 540));
    ASSERT_NE(scene_, nullptr);
    Scene* scene = scene_.get();
    ui::fmx::set_node_item_image_indices(scene, "ComboLanguage", "ImageFlag", {0, 1, 2});
    ui::fmx::set_string_grid_rows(scene, "GridFiles",
                                  {{L"0", L"Film.mkv", L"1"},
                                   {L"2", L"Trailer.mp4", L"0"},
                                   {L"3", L"Concert.webm", L"1"},
                                   {L"1", L"Lecture.avi", L""},
                                   {L"4", L"Cartoon.mkv", L"1"}},
                                  1);
    ui::fmx::set_string_grid_rows(scene, "PlayListOSD",
                                  {{L"01. Opening"}, {L"02. Main theme"}, {L"03. Finale"}}, 1);
    const auto node = [&](const char* name) { return find_named_node(scene, name); };
    node("ButtonHot")->hovered = true;
    node("ButtonPressed")->armed = true;
    node("CheckHot")->hovered = true;
    node("ComboHot")->hovered = true;
    node("TrackHot")->hovered = true;
    node("PlaylistPlay")->hovered = true;
    node("PlaylistNext")->armed = true;
    node("GridFiles")->armed = true;
    auto* edit = node("EditName");
    ui::fmx::focus_node(scene, "EditName");
    edit->anchor_index = 8;
    edit->caret_index = 13;
    edit->caret_time = 0;
  }
  // Lays the form out for a window of 760 x 540 points at the scale (pixels per point) and
  // draws it into the top-left corner of the frame.
  void Draw(float scale) {
    ui::fmx::layout_scene(scene_.get(), 760 * scale, 540 * scale, scale);
    harness_.frame().clear(0xFF000000);
    harness_.renderer().render(*scene_, 0, 0, 1);
  }
  uint32_t At(int x, int y) { return harness_.frame().pixel(x, y); }

  test::TempDir folder_;
  test::RendererHarness harness_{1520, 1080, test::CommittedAssets()};
  std::unique_ptr<Scene, SceneDeleter> scene_;
};

TEST_F(RenderGallery, EveryControlKindIsDrawnAndTheStatesLookDifferent) {
  for (const float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    Draw(scale);
    const auto path = std::filesystem::path(TL_BINARY_DIR) / "test-artifacts" /
                      (scale == 1 ? "render-gallery.png" : "render-gallery@2x.png");
    EXPECT_TRUE(harness_.frame().writePng(path, static_cast<int>(760 * scale),
                                          static_cast<int>(540 * scale)));
    EXPECT_TRUE(harness_.renderer().unsupportedNodes().empty());
    const auto px = [&](float x, float y) {
      return At(static_cast<int>(x * scale), static_cast<int>(y * scale));
    };
    const auto ink = [&](float l, float t, float r, float b, int threshold = 150) {
      return test::InkIn(harness_.frame(), static_cast<int>(l * scale), static_cast<int>(t * scale),
                         static_cast<int>(r * scale), static_cast<int>(b * scale), threshold);
    };
    // The three button looks differ at the same spot; each has its caption.
    const uint32_t normal = px(20, 70), hot = px(124, 70), pressed = px(228, 70);
    EXPECT_NE(normal, hot);
    EXPECT_NE(normal, pressed);
    EXPECT_NE(hot, pressed);
    for (const float left : {16, 120, 224}) EXPECT_FALSE(ink(left, 48, left + 96, 78).empty());
    // The disabled button's caption, like the disabled label's, is dimmer than the others.
    EXPECT_LT(ink(328, 48, 424, 78, 60).brightest, ink(16, 48, 112, 78, 60).brightest - 60);
    // Text where the titles, tabs, edits, combo boxes and grid rows are.
    EXPECT_FALSE(ink(16, 10, 516, 38).empty());
    EXPECT_FALSE(ink(30, 140, 230, 168).empty());
    EXPECT_FALSE(ink(560 + 30, 140, 680 - 30, 168).empty());  // the spin box's -2
    EXPECT_FALSE(ink(516, 300, 744, 398).empty());
    // The image button latched down shows its other picture.
    EXPECT_NE(px(576, 63), px(636, 63));
    // The colour panel's hue strip and the tab page's callout are drawn.
    EXPECT_NE(px(340, 300), 0xFF000000u);
  }
}

}  // namespace

namespace {

// Every control kind in every state, as a form and as a layer over a picture that differs in
// every pixel: copied from its layer picture (painted, then kept) it looks as drawn on the
// frame, to the rounding of translucent drawings blended together first, and nothing in it
// reaches past the area the layer's picture covers.
TEST_F(RenderGallery, EveryControlKindCopiedFromItsLayerPictureLooksAsDrawn) {
  uint64_t revision = 0;
  for (const bool form : {true, false}) {
    for (const float scale : {1.0f, 2.0f}) {
      SCOPED_TRACE(testing::Message() << (form ? "form " : "layer ") << scale);
      // As a layer the form's controls lie straight over the picture.
      scene_->is_form = form;
      scene_->root->kind = form ? ui::fmx::detail::NodeKind::Other : ui::fmx::detail::NodeKind::Layout;
      ui::fmx::layout_scene(scene_.get(), 760 * scale, 540 * scale, scale);
      test::Frame& frame = harness_.frame();
      frame.paintPicture();
      harness_.renderer().render(*scene_, 0.5f, 3.25f, 1);
      const auto direct = frame.pixels();
      const auto before = harness_.renderer().layerStats();
      ++revision;
      for (int copy = 0; copy < 2; ++copy) {
        frame.paintPicture();
        harness_.renderer().renderLayer(*scene_, 0.5f, 3.25f, 1, revision);
        EXPECT_LE(test::LargestDifference(direct, frame.pixels()), 2);
      }
      const auto after = harness_.renderer().layerStats();
      EXPECT_EQ(after.misses - before.misses, 1u);
      EXPECT_EQ(after.hits - before.hits, 1u);
      EXPECT_EQ(after.direct, before.direct);
    }
  }
}

TEST_F(RenderGallery, AnEmptyViewportDrawsWithoutComplaint) {
  for (const auto& [width, height] : {std::pair{0.0f, 0.0f}, {760.0f, 0.0f}, {1.0f, 1.0f}}) {
    ui::fmx::layout_scene(scene_.get(), width, height, 1);
    harness_.frame().clear(0xFF000000);
    EXPECT_NO_THROW(harness_.renderer().render(*scene_, 0, 0, 1)) << width << " x " << height;
  }
  EXPECT_TRUE(harness_.renderer().unsupportedNodes().empty());
}

}  // namespace
