// Small drawings compared with reference pictures made by the same Cairo and Pango versions,
// kept in tests/render/reference/cairo-<version>-pango-<version>/. Other versions skip the
// comparison (their antialiasing differs slightly). TL_WRITE_REFERENCE_IMAGES=1 writes the
// pictures afresh after an intended change; look at them before committing.
#include <cairo.h>
#include <gtest/gtest.h>
#include <pango/pango.h>

#include <cstdlib>
#include <string>

#include "tests/render/renderer_fixture.h"

namespace {

using ui::fmx::detail::Node;
using ui::fmx::detail::NodeKind;

// The version strings come from the libraries loaded at run time, not from the headers compiled
// against, so the folder matches what really draws.
std::filesystem::path ReferenceFolder() {
  return std::filesystem::path(TL_SOURCE_DIR) / "tests" / "render" / "reference" /
         (std::string("cairo-") + cairo_version_string() + "-pango-" + pango_version_string());
}

// Pixels whose channels differ by more than 2 from the reference picture; -1 when it is
// missing or of another size.
int DifferingPixels(test::Frame& frame, const std::filesystem::path& reference) {
  // Cairo returns a surface in an error state rather than null when the file can't be read, so the
  // status check is enough and the destroy below is right on every path.
  cairo_surface_t* picture = cairo_image_surface_create_from_png(reference.c_str());
  int differing = -1;
  if (cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS &&
      cairo_image_surface_get_width(picture) == frame.width() &&
      cairo_image_surface_get_height(picture) == frame.height()) {
    differing = 0;
    const uint8_t* data = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    for (int y = 0; y < frame.height(); ++y) {
      for (int x = 0; x < frame.width(); ++x) {
        // The stride counts bytes, so the row is found before the cast to 32-bit pixels.
        const uint32_t want = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
        if (!test::Near(frame.pixel(x, y), want, 2)) ++differing;
      }
    }
  }
  cairo_surface_destroy(picture);
  return differing;
}

// The skips and the assertion return from this function only, not from the test that called it, so
// call it as the last step of a test.
void CompareWithReference(test::Frame& frame, const std::string& name) {
  const auto reference = ReferenceFolder() / (name + ".png");
  const char* write = std::getenv("TL_WRITE_REFERENCE_IMAGES");
  // Comes before the check for the folder, so that pictures can be written for library versions
  // that have none yet.
  if (write != nullptr && std::string(write) == "1") {
    ASSERT_TRUE(frame.writePng(reference));
    GTEST_SKIP() << "wrote " << reference;
  }
  // Only a missing folder skips. A folder that lacks this one picture gives -1 below and fails, so
  // a new drawing needs its picture in each folder kept.
  if (!std::filesystem::exists(ReferenceFolder())) {
    GTEST_SKIP() << "no reference pictures for these library versions: " << ReferenceFolder();
  }
  const auto actual = std::filesystem::path(TL_BINARY_DIR) / "test-artifacts" / (name + ".png");
  // Written before the comparison, so the picture is there to look at when the check fails.
  frame.writePng(actual);
  EXPECT_EQ(DifferingPixels(frame, reference), 0) << "compare " << actual << " with " << reference;
}

std::unique_ptr<Node> Control(NodeKind kind, const std::string& name, float l, float t, float r,
                              float b) {
  auto node = test::MakeNode(kind, name, l, t, r, b);
  node->font_color = 0xFFE6E9EC;
  return node;
}

TEST(ReferenceImage, ControlStrip) {
  test::RendererHarness harness(360, 120, test::CommittedAssets());
  auto scene = test::SceneOf(nullptr, 360, 120);
  auto& root = *scene->root;
  // The nodes are held by pointer, so the references returned here stay valid while more children
  // are added.
  const auto add = [&](std::unique_ptr<Node> node) -> Node& {
    root.children.push_back(std::move(node));
    return *root.children.back();
  };
  // Three buttons of one size in a plain, a hovered and an armed state, set straight on the nodes
  // without any input events. Moving or changing any control here calls for a new reference
  // picture.
  add(Control(NodeKind::Button, "A", 8, 8, 88, 36)).text = L"Play";
  Node& hot = add(Control(NodeKind::Button, "B", 96, 8, 176, 36));
  hot.text = L"Pause";
  hot.hovered = true;
  Node& pressed = add(Control(NodeKind::Button, "C", 184, 8, 264, 36));
  pressed.text = L"Stop";
  pressed.armed = true;
  Node& check = add(Control(NodeKind::CheckBox, "D", 272, 8, 352, 36));
  check.text = L"Loop";
  check.is_checked = true;
  Node& track = add(Control(NodeKind::TrackBar, "E", 8, 44, 176, 68));
  track.value = 30;
  Node& progress = add(Control(NodeKind::ProgressBar, "F", 184, 46, 352, 66));
  progress.value = 70;
  Node& spin = add(Control(NodeKind::SpinBox, "G", 8, 76, 120, 104));
  spin.value = 12;
  Node& combo = add(Control(NodeKind::ComboBox, "H", 128, 76, 264, 104));
  combo.text = L"Stereo";
  Node& radio = add(Control(NodeKind::RadioButton, "I", 272, 76, 352, 104));
  radio.text = L"Left";
  radio.is_checked = true;
  // The opaque background leaves nothing of an earlier frame to show through, and it is dark
  // enough for the light font colour set in Control to stand out.
  harness.draw(*scene, 0xFF15171A);
  CompareWithReference(harness.frame(), "control-strip");
}

}  // namespace
