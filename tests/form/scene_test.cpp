// Scene model: bitmap identities, release on destruction, the finishing passes.
#include "form/scene.h"

#include <gtest/gtest.h>

#include "form/node_lookup.h"
#include "tests/form/fake_form_services.h"

namespace {

using ui::fmx::Scene;
using ui::fmx::detail::Bitmap;
using ui::fmx::detail::ImageListItem;
using ui::fmx::detail::Node;
using ui::fmx::detail::NodeKind;

// Rows are packed without padding, so Picture(2, 2, 1) has a stride of 8 and 16 bytes of 0xFF,
// while a width or height of 0 yields an empty pixel buffer. The caller picks the identity, which
// lets tests share one between bitmaps or use 0; allocate_bitmap_identity is not involved.
Bitmap Picture(uint32_t width, uint32_t height, uint64_t identity) {
  Bitmap bitmap;
  bitmap.identity = identity;
  bitmap.width = width;
  bitmap.height = height;
  bitmap.stride = width * 4;
  bitmap.pixels.assign(static_cast<size_t>(bitmap.stride) * height, 0xFF);
  return bitmap;
}

// The parent owns the child through a unique_ptr. The returned pointer stays valid while more
// children are added, because growing the vector moves the unique_ptr and not the Node, but it
// dangles once the parent is destroyed.
Node* AddChild(Node& parent, const std::string& name, NodeKind kind) {
  parent.children.push_back(std::make_unique<Node>());
  Node* child = parent.children.back().get();
  child->name = name;
  child->kind = kind;
  child->parent = &parent;
  return child;
}

TEST(BitmapIdentity, TheFirstIdentityOfAProcessIsOne) {
  // A fresh process: the threadsafe style re-runs this binary for the statement alone.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The exit code carries the comparison out of the child process. Checked in this process, the
  // result would depend on whether an earlier test had already taken an identity.
  EXPECT_EXIT(std::exit(ui::fmx::allocate_bitmap_identity() == 1 ? 0 : 1),
              testing::ExitedWithCode(0), "");
}

TEST(BitmapIdentity, IdentitiesAreNeverZeroAndNeverRepeat) {
  const uint64_t first = ui::fmx::allocate_bitmap_identity();
  const uint64_t second = ui::fmx::allocate_bitmap_identity();
  EXPECT_NE(first, 0u);
  // Strictly greater rules out a repeat without fixing exact values, which depend on what ran
  // before in this process.
  EXPECT_GT(second, first);
}

// A row needs at least four bytes per pixel and the buffer at least stride times height. For 2x2,
// stride 8 needs 16 bytes, so 15 fails and stride 7 fails outright; stride 12 with 24 bytes
// passes, since padding at the end of a row is allowed.
TEST(BitmapUsable, NeedsSizeStrideAndEnoughBytes) {
  struct Case {
    uint32_t width, height, stride;
    size_t bytes;
    bool usable;
  } cases[] = {
      {2, 2, 8, 16, true},   {2, 2, 12, 24, true}, {0, 2, 8, 16, false},
      {2, 0, 8, 16, false},  {2, 2, 7, 16, false}, {2, 2, 8, 15, false},
  };
  for (const Case& c : cases) {
    Bitmap bitmap;
    bitmap.width = c.width;
    bitmap.height = c.height;
    bitmap.stride = c.stride;
    bitmap.pixels.resize(c.bytes);
    EXPECT_EQ(ui::fmx::detail::bitmap_is_usable(bitmap), c.usable)
        << c.width << "x" << c.height << " stride " << c.stride << " bytes " << c.bytes;
  }
}

// Trace of the expected list: the root gives 7 and 9; the child's 7 is a repeat, its 0 is skipped
// and its 11 is new. The image lists follow with "a" before "b", although "b" was filled first: 11
// is a repeat, then come 12 and 13.
TEST(DestroyScene, ReleasesEachIdentityOnceNodesFirstThenImageLists) {
  test::FakeFormServices services;
  // A plain pointer, because destroy_scene takes the scene over; nothing here may delete it or
  // touch it afterwards.
  auto* scene = new Scene;
  scene->services = &services;
  scene->root = std::make_unique<Node>();
  scene->root->fill_image = Picture(1, 1, 7);
  scene->root->down2_over_image = Picture(1, 1, 9);
  Node* child = AddChild(*scene->root, "child", NodeKind::Rectangle);
  child->up_image = Picture(1, 1, 7);  // shares the root's identity
  child->over_image = Picture(1, 1, 0);  // identity 0: nothing to release
  child->disabled_image = Picture(1, 1, 11);
  scene->image_lists["b"].push_back({L"x", Picture(1, 1, 13)});
  scene->image_lists["a"].push_back({L"y", Picture(1, 1, 11)});  // already released
  scene->image_lists["a"].push_back({L"z", Picture(1, 1, 12)});
  ui::fmx::destroy_scene(scene);
  EXPECT_EQ(services.released, (std::vector<uint64_t>{7, 9, 11, 12, 13}));
}

// Pictures go back only to the services the scene holds: a scene detached from the services
// that decoded its pictures, like a null scene, releases nothing through them.
TEST(DestroyScene, NullAndDetachedScenesReleaseNothing) {
  test::FakeFormServices services;
  ui::fmx::destroy_scene(nullptr);
  const std::string picture = test::HexDigits(test::FakePictureBytes(2, 2));
  test::SceneHandle scene = test::LoadForm(
      services, "object F: TForm\n  object P: TImage\n    Fill.Bitmap.Bitmap.PNG = {" + picture + "}\n  end\nend\n",
      "F");
  ASSERT_NE(scene, nullptr);
  // Without a real identity on the picture, the empty release list at the end would prove nothing.
  ASSERT_NE(ui::fmx::detail::find_scene_node(scene.get(), "P")->fill_image.identity, 0u);
  ASSERT_EQ(services.decode_calls, 1);
  // Detaching has to come before reset(), which runs destroy_scene as the handle's deleter.
  scene->services = nullptr;
  scene.reset();
  EXPECT_TRUE(services.released.empty());
}

struct GlyphCase {
  const char* label;
  int image_index;
  NodeKind kind;
  bool has_glyph;
};

// The list holds two entries, a usable one at 0 and a zero-width one at 1, so index 2 is the first
// past its end. The label has a valid index and still gets nothing: the node kind decides as well.
TEST(FinishingPasses, ButtonGlyphsComeFromUsableImageListEntries) {
  const GlyphCase cases[] = {
      {"valid entry", 0, NodeKind::Button, true},
      {"speed button", 0, NodeKind::SpeedButton, true},
      {"index past the list", 2, NodeKind::Button, false},
      {"zero-width entry", 1, NodeKind::Button, false},
      {"negative index", -1, NodeKind::Button, false},
      {"not a button", 0, NodeKind::Label, false},
  };
  for (const GlyphCase& c : cases) {
    Scene scene;
    scene.image_lists["Icons"].push_back({L"a", Picture(2, 2, 1)});
    scene.image_lists["Icons"].push_back({L"b", Picture(0, 2, 2)});
    scene.root = std::make_unique<Node>();
    Node* button = AddChild(*scene.root, "b", c.kind);
    button->images = "Icons";
    button->image_index = c.image_index;
    ui::fmx::detail::rebuild_control_images_recursive(&scene, scene.root.get());
    EXPECT_EQ(button->glyph != nullptr, c.has_glyph) << c.label;
    if (c.has_glyph) {
      // The glyph points at the bitmap inside the image list and is no copy, so the entry must
      // stay in place for as long as the node refers to it.
      EXPECT_EQ(button->glyph, &scene.image_lists["Icons"][0].bitmap) << c.label;
    }
  }
}

// An unusable entry leaves a null slot instead of being dropped. Otherwise "c" would slide from
// index 2 to 1 and cells that refer to images by number would show the wrong one.
TEST(FinishingPasses, GridImagesKeepIndicesAcrossUnusableEntries) {
  Scene scene;
  auto& list = scene.image_lists["Glyphs"];
  list.push_back({L"a", Picture(2, 2, 1)});
  list.push_back({L"narrow", Picture(2, 2, 2)});
  list.back().bitmap.stride = 7;  // less than four bytes per pixel
  list.push_back({L"c", Picture(2, 2, 3)});
  scene.root = std::make_unique<Node>();
  Node* grid = AddChild(*scene.root, "grid", NodeKind::StringGrid);
  // The lookup has to cope with surrounding spaces and a form name before the dot: this still
  // finds the list "Glyphs".
  grid->images = " Form1.Glyphs ";
  ui::fmx::detail::rebuild_grid_images_recursive(&scene, scene.root.get());
  ASSERT_EQ(grid->grid_images.size(), 3u);
  EXPECT_EQ(grid->grid_images[0], &list[0].bitmap);
  EXPECT_EQ(grid->grid_images[1], nullptr);
  EXPECT_EQ(grid->grid_images[2], &list[2].bitmap);
}

// Left and top are the child's position; right and bottom are what remains of the parent: 100 - 10
// - 30 = 60 and 100 - 20 - 40 = 40.
TEST(FinishingPasses, DesignDistancesToTheParentEdges) {
  Node parent;
  parent.width = 100;
  parent.height = 100;
  Node* child = AddChild(parent, "c", NodeKind::Rectangle);
  child->position_x = 10;
  child->position_y = 20;
  child->width = 30;
  child->height = 40;
  // The two sizes describe what surrounds the top node. Below it, each node's own size takes over,
  // so the child sees 100 and not 500.
  ui::fmx::detail::assign_design_parent(&parent, 500, 400);
  EXPECT_EQ(parent.design_parent_width, 500);
  EXPECT_EQ(child->design_parent_width, 100);
  EXPECT_EQ(child->design_left, 10);
  EXPECT_EQ(child->design_top, 20);
  EXPECT_EQ(child->design_right, 60);
  EXPECT_EQ(child->design_bottom, 40);
}

// Two column classes share one kind, and a class without its own kind falls back to Other, as does
// "tlabel" for its lower-case t.
TEST(NodeKinds, ClassTextsAreExactAndCaseSensitive) {
  struct Case {
    const char* class_name;
    NodeKind kind;
  } cases[] = {
      {"TRectangle", NodeKind::Rectangle}, {"TRZFMXButton", NodeKind::ImageButton},
      {"TGlyphColumn", NodeKind::GridColumn}, {"TCheckColumn", NodeKind::GridColumn},
      {"TImage", NodeKind::Other},         {"TPanel", NodeKind::Other},
      {"tlabel", NodeKind::Other},         {"TLabel", NodeKind::Label},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::fmx::detail::node_kind_for_class(c.class_name), c.kind) << c.class_name;
  }
}

}  // namespace
