// The form-picture generator: writing a picture into a form file leaves the rest of the file as
// authored and the loader reads the picture back, and the committed forms carry exactly what the
// generator draws, so a changed drawing that was not written into the forms shows here.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "form/fmx_loader.h"
#include "form/node_access.h"
#include "form/node_lookup.h"
#include "tests/assets/asset_scenes.h"
#include "tools/form_pictures/flag_pictures.h"
#include "tools/form_pictures/form_picture_table.h"

namespace test {
namespace {

using tl::form_pictures::ButtonProperties;
using tl::form_pictures::ButtonTable;
using tl::form_pictures::ImageLists;
using tl::form_pictures::PictureBlock;
using tl::form_pictures::SetImageList;
using tl::form_pictures::SetObjectPicture;
using ui::fmx::detail::Bitmap;

// Decodes PNG bytes the way the tests' form services do.
Bitmap Decode(AssetFormServices& services, const std::string& png) {
  Bitmap bitmap;
  // Records a failure without leaving the function, since the ASSERT macros need a void function;
  // the caller then gets the bitmap as the decoder left it.
  EXPECT_TRUE(services.decode_image(reinterpret_cast<const uint8_t*>(png.data()), png.size(), bitmap));
  return bitmap;
}

// The sizes are compared as well as the pixels, so a 2 x 3 and a 3 x 2 picture of one colour still
// count as different.
bool SamePixels(const Bitmap& a, const Bitmap& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

std::string SolidPng(int width, int height, double red) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgba(cr, red, 0.5, 0.25, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  return tl::form_pictures::EncodePng(surface);
}

// Stores the text under one fixed path, replacing what an earlier call left there, and loads it
// from that path, so the services must answer reads from `files` as MemoryFormServices does. A
// failed load gives a null handle for the caller to check.
SceneHandle LoadText(AssetFormServices& services, const std::string& text, const char* root) {
  services.files[L"/t/T.fmx"] = text;
  return SceneHandle(ui::fmx::load_scene_from_fmx(services, L"/t/T.fmx", root, 100, 100), &ui::fmx::destroy_scene);
}

// Answers reads from `files` alone: a path that was not stored fails and leaves `out` as it was,
// so a test loads only text it wrote itself.
class MemoryFormServices : public AssetFormServices {
 public:
  bool read_file(const std::wstring& path, std::string& out) override {
    const auto it = files.find(path);
    if (it == files.end()) return false;
    out = it->second;
    return true;
  }
};

TEST(FormPictures, APictureBlockHasLinesOfAtMost64DigitsAndClosesWithABrace) {
  // 40 bytes make 80 hex digits, too many for one line of 64, so the block has to break inside the
  // data.
  const std::string block = PictureBlock("ImageUp.PNG", std::string(40, '\xAB'), 4);
  EXPECT_TRUE(block.starts_with("    ImageUp.PNG = {\n      ABAB"));
  EXPECT_TRUE(block.ends_with("}\n"));
  size_t start = block.find('\n') + 1;
  while (start < block.size()) {
    const size_t end = block.find('\n', start);
    // With the property indented by 4 the digits are indented by 6; cutting that off leaves the
    // digits alone.
    const std::string line = block.substr(start + 6, end - start - 6);
    // One above 64, for the closing brace that may follow the last digits on their line.
    EXPECT_LE(line.size(), 65u) << line;
    start = end + 1;
  }
}

TEST(FormPictures, AWrittenPictureIsReadBackAndTheRestOfTheFileStaysAsAuthored) {
  const std::string authored =
      "object frm: TForm\n"
      "  object Button: TRZFMXButton\n"
      "    Size.Width = 10\n"
      "    object Child: TLabel\n"
      "      Text = 'x'\n"
      "    end\n"
      "  end\n"
      "  object Other: TRZFMXButton\n"
      "  end\n"
      "end\n";
  std::string form = authored;
  const std::string first = SolidPng(3, 2, 1.0);
  ASSERT_TRUE(SetObjectPicture(form, "Button", "ImageUp.PNG", first));
  ASSERT_TRUE(SetObjectPicture(form, "Other", "ImageUp.PNG", first));
  // Writing again replaces the block instead of adding one.
  const std::string second = SolidPng(5, 4, 0.0);
  ASSERT_TRUE(SetObjectPicture(form, "Button", "ImageUp.PNG", second));
  EXPECT_FALSE(SetObjectPicture(form, "Missing", "ImageUp.PNG", first));
  // The first block in the file is also the last one up to Other, so Button holds exactly one. A
  // second block would move the right side further on; with none, the left side would find the
  // block of Other and the right side nothing.
  EXPECT_EQ(form.find("ImageUp.PNG"), form.rfind("ImageUp.PNG", form.find("object Other")));

  MemoryFormServices services;
  SceneHandle scene = LoadText(services, form, "frm");
  ASSERT_NE(scene, nullptr);
  const auto* button = ui::fmx::detail::find_scene_node(scene.get(), "Button");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(SamePixels(button->up_image, Decode(services, second)));
  EXPECT_NE(ui::fmx::detail::find_scene_node(scene.get(), "Child"), nullptr) << "the child object survived";
  EXPECT_TRUE(SamePixels(ui::fmx::detail::find_scene_node(scene.get(), "Other")->up_image, Decode(services, first)));

  // Without the picture lines the file is the authored one.
  std::string stripped;
  bool in_picture = false;
  for (size_t start = 0; start < form.size();) {
    // Takes the line break along, so the kept lines join up to the authored text; the text has to
    // end in a line break for the loop to finish.
    const size_t end = form.find('\n', start) + 1;
    const std::string line = form.substr(start, end - start);
    // Raised before the line is kept and lowered after it, so the opening line and the line with
    // the brace both drop out with the digits between them.
    if (line.find("ImageUp.PNG = {") != std::string::npos) in_picture = true;
    if (!in_picture) stripped += line;
    if (in_picture && line.find('}') != std::string::npos) in_picture = false;
    start = end;
  }
  EXPECT_EQ(stripped, authored);
}

TEST(FormPictures, AWrittenImageListIsReadInOrderAndTheObjectsBeforeItStay) {
  std::string form =
      "object frm: TForm\n"
      "  object Label1: TLabel\n"
      "    Text = 'a'\n"
      "  end\n"
      "  object Icons: TImageList\n"
      "    Source = <>\n"
      "  end\n"
      "end\n";
  const std::vector<tl::form_pictures::ImageListEntry> entries = {
      {"first", SolidPng(2, 2, 0.1)}, {"second", SolidPng(3, 3, 0.5)}, {"third", SolidPng(4, 4, 0.9)}};
  ASSERT_TRUE(SetImageList(form, "Icons", entries));
  ASSERT_TRUE(SetImageList(form, "Icons", entries));  // again, in place
  MemoryFormServices services;
  SceneHandle scene = LoadText(services, form, "frm");
  ASSERT_NE(scene, nullptr);
  std::vector<std::wstring> names;
  ASSERT_TRUE(ui::fmx::get_image_list_names(scene.get(), "Icons", &names));
  // Also shows that the second write replaced the list: appending would give six names.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"first", L"second", L"third"}));
  for (size_t i = 0; i < entries.size(); ++i) {
    const Bitmap* bitmap = ui::fmx::get_image_list_bitmap(scene.get(), "Icons", names[i].c_str());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_TRUE(SamePixels(*bitmap, Decode(services, entries[i].second)));
  }
  EXPECT_NE(ui::fmx::detail::find_scene_node(scene.get(), "Label1"), nullptr);
  // A list deeper than a direct child of the form is refused: the loader's scan overruns it.
  std::string nested = "object frm: TForm\n  object L: TLayout\n    object Icons: TImageList\n    end\n  end\nend\n";
  EXPECT_FALSE(SetImageList(nested, "Icons", entries));
}

// Any name not listed falls through to the disabled picture, so a new state property needs its own
// line here, or the test would compare its drawing with the wrong picture of the node.
const Bitmap& StatePicture(const ui::fmx::detail::Node& node, const std::string& property) {
  if (property == "ImageUp.PNG") return node.up_image;
  if (property == "ImageOver.PNG") return node.over_image;
  if (property == "ImageDown.PNG") return node.down_image;
  if (property == "ImageDownOver.PNG") return node.down_over_image;
  if (property == "ImageDown2.PNG") return node.down2_image;
  if (property == "ImageDown2Over.PNG") return node.down2_over_image;
  return node.disabled_image;
}

TEST(FormPictures, TheCommittedFormsCarryWhatTheGeneratorDraws) {
  AssetFormServices services;
  for (const auto& button : ButtonTable()) {
    // The button is looked up under the main form's root first; when that does not load, the
    // button's own object is loaded as the root.
    SceneHandle scene = LoadAssetScene(services, button.form, "frmMain");
    if (!scene) scene = LoadAssetScene(services, button.form, button.node);
    ASSERT_NE(scene, nullptr) << button.node;
    const auto* node = ui::fmx::detail::find_scene_node(scene.get(), std::string(button.node).c_str());
    ASSERT_NE(node, nullptr) << button.node;
    for (const auto& picture : ButtonProperties(button)) {
      // Both sides are decoded, so only the pixels have to agree, not the PNG bytes.
      EXPECT_TRUE(SamePixels(StatePicture(*node, picture.property), Decode(services, picture.png)))
          << button.node << " " << picture.property << " differs from the drawing: run the form_pictures target";
    }
  }
  for (const auto& list : ImageLists()) {
    // A list outside the main form is expected under frmSetup; a list in a third form would need
    // its root named here.
    const std::string root = list.form == kMainForm ? "frmMain" : "frmSetup";
    SceneHandle scene = LoadAssetScene(services, list.form, root);
    ASSERT_NE(scene, nullptr) << list.list;
    for (const auto& [name, png] : list.entries) {
      const std::wstring wide(name.begin(), name.end());
      const Bitmap* bitmap = ui::fmx::get_image_list_bitmap(scene.get(), std::string(list.list).c_str(), wide.c_str());
      ASSERT_NE(bitmap, nullptr) << list.list << " " << name;
      EXPECT_TRUE(SamePixels(*bitmap, Decode(services, png)))
          << list.list << " " << name << " differs from the drawing: run the form_pictures target";
    }
  }
  // The logo object is itself loaded as the root, so its picture is read from the root's fill
  // rather than through a lookup by name.
  SceneHandle logo = LoadAssetScene(services, tl::form_pictures::kLogoForm, tl::form_pictures::kLogoNode);
  ASSERT_NE(logo, nullptr);
  EXPECT_TRUE(SamePixels(logo->root->fill_image, Decode(services, tl::form_pictures::LogoPng())));
}

}  // namespace
}  // namespace test
