/*
 * Turns the lines of a form file into a Scene. A FormDocument first scans the lines for object
 * headers, image list headers and popup menus; loading a scene then takes over those results,
 * reads the image lists and the form header, parses the root's subtree and ends with the passes
 * that work on the finished tree. The scans walk the lines with an index that moves past whatever
 * has been taken in. Reading only the names of an image list goes through the same scan as a scene
 * does, so both see the same items in the same order.
 */
#include "form/fmx_loader.h"

#include <algorithm>
#include <functional>

#include "form/fmx_line.h"
#include "form/form_names.h"
#include "form/form_values.h"
#include "form/services.h"
#include "form/wide_iequal.h"

namespace ui::fmx {

namespace {

using detail::FmxLine;
using detail::FmxLineKind;
using detail::FormLines;

// The first "PopupMenu" value of the file, unless some line names the menu "PopupMenu".
std::string find_default_popup_menu(const FormLines& lines) {
  std::string result;
  for (size_t i = 0; i < lines.size(); ++i) {
    const FmxLine line = detail::classify_fmx_line(lines[i]);
    if (line.kind != FmxLineKind::Property || line.name != "PopupMenu") continue;
    if (result.empty()) result = std::string(line.value);
    if (line.value == form_names::kDefaultPopupMenu) return form_names::kDefaultPopupMenu;
  }
  return result;
}

bool read_popup_menus(const FormLines& lines, std::vector<detail::PopupMenuDef>& menus) {
  size_t i = 0;
  while (i < lines.size()) {
    const FmxLine header = detail::classify_fmx_line(lines[i]);
    ++i;
    if (header.kind != FmxLineKind::ObjectHeader || header.value != "TPopupMenu") continue;
    detail::PopupMenuDef menu;
    menu.name = std::string(header.name);
    // The inner loop shares i with the outer one, which therefore resumes after the menu. A menu
    // without an "end" runs to the end of the file and is still kept.
    while (i < lines.size()) {
      const FmxLine line = detail::classify_fmx_line(lines[i]);
      if (line.kind == FmxLineKind::End) {
        ++i;
        break;
      }
      if (line.kind == FmxLineKind::ObjectHeader && line.value == "TMenuItem") {
        std::optional<detail::MenuItemDef> item = detail::parse_menu_item(lines, i);
        if (!item) return false;  // the line is a header, so only nesting can refuse it
        menu.items.push_back(std::move(*item));
        // parse_menu_item has already left i on the line after the item's own "end", so another
        // step here would skip the next item's header.
        continue;
      }
      ++i;
    }
    menus.push_back(std::move(menu));
  }
  return true;
}

size_t indentation(std::string_view line) {
  size_t count = 0;
  while (count < line.size() && (line[count] == ' ' || line[count] == '\t')) ++count;
  return count;
}

bool is_image_list_header(const FmxLine& line) {
  return line.kind == FmxLineKind::ObjectHeader && line.value == "TImageList";
}

// One list as read from the file, its name cut down by reduce_to_last_dot_part, the same function
// that the "Images" property of a node goes through.
struct ImageList {
  std::string name;
  std::vector<detail::ImageListItem> items;  // in the order a scene shows them
};

// `headers`: the lines where is_image_list_header holds, in file order. A header inside the
// lines an earlier list took in is no list of its own. `picture` turns an item's PNG text
// into its bitmap; without it no picture is decoded and the items carry names alone.
std::vector<ImageList> scan_image_lists(const FormLines& lines, const std::vector<size_t>& headers,
                                        const std::function<detail::Bitmap(const std::string&)>& picture) {
  std::vector<ImageList> lists;
  size_t i = 0;
  for (const size_t header_line : headers) {
    if (header_line < i) continue;
    const FmxLine header = detail::classify_fmx_line(lines[header_line]);
    i = header_line + 1;
    const std::string list_name = detail::reduce_to_last_dot_part(header.name);
    bool in_source = false;
    bool in_destination = false;
    detail::Bitmap pending;
    std::vector<detail::ImageListItem> source;
    std::vector<std::wstring> destination;
    for (; i < lines.size(); ++i) {
      const std::string_view raw = lines[i];
      const std::string_view line = detail::trim_view(raw);
      // Only an "end" indented by at most two characters closes the list. Deeper ones close items
      // inside its collections and are passed over.
      if (line == "end" && indentation(raw) <= 2) break;
      if (line.starts_with("Source = <")) {
        in_source = true;
        in_destination = false;
      } else if (line.starts_with("Destination = <")) {
        in_source = false;
        in_destination = true;
      } else if (in_source && line.find("PNG = {") != std::string_view::npos) {
        const std::string_view after_equals = line.substr(line.find('=') + 1);
        const std::string png = detail::collect_hex_block(lines, i, after_equals);
        if (picture) pending = picture(png);
        // The picture's hex block may have run to the end of the file; the items gathered so far
        // are still used.
        if (i >= lines.size()) break;
      } else if ((in_source || in_destination) && line.starts_with("Name = ")) {
        std::wstring name = detail::decode_form_string(detail::trim_view(line.substr(7)));
        if (name.empty()) continue;
        if (in_source) {
          // An item's picture stands before its name, so it waits in pending until the name line
          // claims it. The reset afterwards keeps the next item from starting with a moved-from
          // bitmap.
          source.push_back({std::move(name), std::move(pending)});
          pending = detail::Bitmap{};
        } else {
          destination.push_back(std::move(name));
        }
      }
    }
    std::vector<detail::ImageListItem> ordered;
    if (!destination.empty()) {
      // Destination decides order and membership: with Source a, b, c and Destination c, a the
      // result is c, a, and b is dropped. Marking entries as taken lets a name listed twice claim
      // two source items of that name, and keeps an item from being moved out twice.
      std::vector<bool> taken(source.size(), false);
      for (const std::wstring& wanted : destination) {
        for (size_t s = 0; s < source.size(); ++s) {
          if (!taken[s] && detail::wide_iequal(source[s].name, wanted)) {
            taken[s] = true;
            ordered.push_back(std::move(source[s]));
            break;
          }
        }
      }
      // No destination name matched, so nothing was moved out of source and it is still whole: the
      // list falls back to the source order.
      if (ordered.empty()) ordered = std::move(source);
    } else {
      ordered = std::move(source);
    }
    // A dropped or replaced list's pictures were never shown: nothing to release.
    if (!list_name.empty() && !ordered.empty()) lists.push_back({list_name, std::move(ordered)});
  }
  return lists;
}

void read_image_lists(Services& services, const FormLines& lines, const std::vector<size_t>& headers,
                      Scene& scene) {
  const auto picture = [&services](const std::string& png) { return services.list_picture(png); };
  for (ImageList& list : scan_image_lists(lines, headers, picture)) {
    // A later list replaces an earlier one of the same name. An empty list never gets here, so it
    // leaves the earlier one in place.
    scene.image_lists[list.name] = std::move(list.items);
  }
}

bool starts_with_header_word(std::string_view trimmed) {
  return trimmed.starts_with("object ") || trimmed.starts_with("inherited ");
}

// Reads only the form's own properties, which stand between the first header and the next header
// or "end". Fields the file doesn't mention keep the values the caller has set.
void read_form_header(const FormLines& lines, Scene& scene) {
  size_t i = 0;
  while (i < lines.size() && !starts_with_header_word(detail::trim_view(lines[i]))) ++i;
  // The first step moves off the header line. Without any header i is already lines.size(), and
  // the loop doesn't run.
  for (++i; i < lines.size(); ++i) {
    const std::string_view line = detail::trim_view(lines[i]);
    if (starts_with_header_word(line) || line == "end") break;
    const auto number_after = [&](std::string_view prefix, float& field) {
      if (!line.starts_with(prefix)) return;
      field = detail::parse_fmx_float(detail::trim_view(line.substr(prefix.size())));
    };
    number_after("Left = ", scene.left);
    number_after("Top = ", scene.top);
    number_after("ClientWidth = ", scene.client_width);
    number_after("ClientHeight = ", scene.client_height);
    if (line == "Position = ScreenCenter") {
      scene.position_mode = 1;
    } else if (line == "Position = MainFormCenter" || line == "Position = OwnerFormCenter") {
      scene.position_mode = 2;
    }
  }
}

// The separator stays on, so a file name can be appended as it is: "forms/main.fmx" gives
// "forms/", and a bare "main.fmx" gives an empty folder.
std::wstring base_folder_of(const std::wstring& path) {
  const size_t separator = path.find_last_of(L"/\\");
  return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

}  // namespace

bool read_image_list_names(std::string bytes, const std::string& image_list, std::vector<std::wstring>* out) {
  // The bytes come straight from the caller and not through FormDocument::read, so the size limit
  // is applied here as well.
  if (out == nullptr || bytes.size() > detail::kMaxFormFileBytes) return false;
  const FormLines lines(std::move(bytes));
  std::vector<size_t> headers;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (is_image_list_header(detail::classify_fmx_line(lines[i]))) headers.push_back(i);
  }
  bool found = false;
  // A later list of the same name replaces an earlier one, as in a loaded scene.
  for (const ImageList& list : scan_image_lists(lines, headers, nullptr)) {
    if (list.name != image_list) continue;
    out->clear();
    for (const detail::ImageListItem& item : list.items) out->push_back(item.name);
    found = true;
  }
  return found;
}

FormDocument::FormDocument(std::wstring path, std::string bytes)
    : path_(std::move(path)), lines_(std::move(bytes)) {
  for (size_t i = 0; i < lines_.size(); ++i) {
    const FmxLine line = detail::classify_fmx_line(lines_[i]);
    // emplace leaves an existing entry alone, so of several objects with one name the first keeps
    // its line.
    if (line.kind == FmxLineKind::ObjectHeader) first_headers_.emplace(std::string(line.name), i);
    if (is_image_list_header(line)) image_list_headers_.push_back(i);
  }
  default_popup_menu_ = find_default_popup_menu(lines_);
  menus_.emplace();
  // A refused menu stops the scan halfway, so the partial result is dropped. The empty optional
  // then means failure, while a file without menus gives an empty vector.
  if (!read_popup_menus(lines_, *menus_)) menus_.reset();
}

std::unique_ptr<FormDocument> FormDocument::read(Services& services, const std::wstring& path) {
  std::string bytes;
  if (!services.read_file(path, bytes) || bytes.empty()) return nullptr;
  if (bytes.size() > detail::kMaxFormFileBytes) return nullptr;
  // The constructor is private, which std::make_unique can't reach.
  return std::unique_ptr<FormDocument>(new FormDocument(path, std::move(bytes)));
}

size_t FormDocument::header_line(const std::string& name) const {
  const auto found = first_headers_.find(name);
  return found == first_headers_.end() ? lines_.size() : found->second;
}

Scene* load_scene_from_fmx(Services& services, const std::wstring& path,
                           const std::string& root_name, float default_width,
                           float default_height) {
  const std::unique_ptr<FormDocument> document = FormDocument::read(services, path);
  if (!document) return nullptr;
  return load_scene_from_fmx(services, *document, root_name, default_width, default_height);
}

Scene* load_scene_from_fmx(Services& services, const FormDocument& document,
                           const std::string& root_name, float default_width,
                           float default_height) {
  const FormLines& lines = document.lines();
  const size_t root_line = document.header_line(root_name);
  if (root_line == lines.size()) return nullptr;
  if (!document.menus()) return nullptr;

  auto scene = std::make_unique<Scene>();
  // The defaults go in before read_form_header, which overwrites them only where the file gives a
  // size.
  scene->client_width = default_width;
  scene->client_height = default_height;
  scene->services = &services;
  scene->default_popup_menu = document.default_popup_menu();
  // The menus are copied, not moved, because the document may serve further scenes.
  scene->menus = *document.menus();
  read_image_lists(services, lines, document.image_list_headers(), *scene);
  read_form_header(lines, *scene);

  const std::string_view root_text = lines[root_line];
  // The form's own header starts in the first column, while objects inside it are indented:
  // "object Form1: TForm" is the form, "  object Panel1: TPanel" is not.
  scene->is_form = !root_text.empty() && root_text[0] != ' ' && root_text[0] != '\t';
  size_t index = root_line;
  scene->root = detail::parse_object(services, base_folder_of(document.path()), lines, index);
  // The root line is known to be an object header, so a null root means nesting past the limit.
  // The scene may already hold image list pictures, so it is given up through destroy_scene like a
  // finished one.
  if (!scene->root) {
    destroy_scene(scene.release());
    return nullptr;
  }
  detail::rebuild_control_images_recursive(scene.get(), scene->root.get());
  detail::rebuild_grid_images_recursive(scene.get(), scene->root.get());
  // Needs the client size that read_form_header has settled by now, as well as the complete tree.
  detail::assign_design_parent(scene->root.get(), scene->client_width, scene->client_height);
  return scene.release();
}

}  // namespace ui::fmx
