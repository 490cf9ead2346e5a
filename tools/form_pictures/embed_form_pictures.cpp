// Writes the generated pictures into the committed form files:
//   embed_form_pictures <assets folder>
// Every image button of the picture table gets its state pictures, "ImageTOLLogo" its logo and
// every generated image list its items; the rest of each file is left exactly as authored. Run
// it after changing a drawing or adding a button to the table, and commit the forms.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "tools/form_pictures/form_picture_table.h"

namespace {

using tl::form_pictures::ButtonProperties;
using tl::form_pictures::ButtonTable;
using tl::form_pictures::ImageLists;
using tl::form_pictures::SetImageList;
using tl::form_pictures::SetObjectPicture;

// Binary mode keeps the file's line endings as they are, so text that is not edited goes back
// unchanged. False means the file could not be opened.
bool ReadText(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Writes the whole text to a ".partial" file beside the target and then renames it over the
// target, so a failed write leaves the form itself as it was. The inner block closes the stream
// before the rename.
bool WriteText(const std::filesystem::path& path, const std::string& text) {
  const std::filesystem::path partial = path.string() + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing pushes buffered text out here, so a late write error is noticed before the rename
    // replaces the form.
    if (!out.flush()) return false;
  }
  std::error_code error;
  std::filesystem::rename(partial, path, error);
  return !error;
}

}  // namespace

// All edits happen on texts in memory, and the forms are written only if every picture found its
// place. Exits with 2 for wrong usage, 1 for any reported failure and 0 on success.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path assets = argv[1];
  std::map<std::string, std::string> forms;
  // Reads a form on first use and hands out the same text afterwards, so edits from many table
  // rows add up. The pointers stay valid while other forms are added, because a std::map does not
  // move its elements.
  const auto form = [&](std::string_view name) -> std::string* {
    auto found = forms.find(std::string(name));
    if (found != forms.end()) return &found->second;
    std::string text;
    if (!ReadText(assets / name, text)) {
      std::fprintf(stderr, "cannot read %s\n", (assets / name).c_str());
      return nullptr;
    }
    return &forms.emplace(std::string(name), std::move(text)).first->second;
  };

  bool ok = true;
  for (const auto& button : ButtonTable()) {
    std::string* text = form(button.form);
    if (text == nullptr) return 1;
    for (const auto& picture : ButtonProperties(button)) {
      if (!SetObjectPicture(*text, button.node, picture.property, picture.png)) {
        std::fprintf(stderr, "%.*s: no object %.*s\n", static_cast<int>(button.form.size()),
                     button.form.data(), static_cast<int>(button.node.size()), button.node.data());
        // The break reports a missing object once instead of once per picture. Later buttons are
        // still tried, so one run lists all of them.
        ok = false;
        break;
      }
    }
  }
  // The null test comes first, so the logo is placed only into a form that was read.
  if (std::string* text = form(tl::form_pictures::kLogoForm); text == nullptr ||
      !SetObjectPicture(*text, tl::form_pictures::kLogoNode, tl::form_pictures::kLogoProperty,
                        tl::form_pictures::LogoPng())) {
    std::fprintf(stderr, "cannot place the logo\n");
    ok = false;
  }
  for (const auto& list : ImageLists()) {
    std::string* text = form(list.form);
    if (text == nullptr) return 1;
    if (!SetImageList(*text, list.list, list.entries)) {
      std::fprintf(stderr, "%.*s: no image list %.*s indented by two\n",
                   static_cast<int>(list.form.size()), list.form.data(),
                   static_cast<int>(list.list.size()), list.list.data());
      ok = false;
    }
  }
  // Nothing on disk has changed up to this point.
  if (!ok) return 1;
  for (const auto& [name, text] : forms) {
    if (!WriteText(assets / name, text)) {
      std::fprintf(stderr, "cannot write %s\n", (assets / name).c_str());
      return 1;
    }
    std::printf("wrote %s\n", (assets / name).c_str());
  }
  return 0;
}
