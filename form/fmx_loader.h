// Loader of FMX text form files (the FireMonkey designer's text form format, in the
// dialect these forms are authored in): one root object's subtree, every popup menu and
// image list of the file, and the form header.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "form/form_lines.h"
#include "form/scene.h"

namespace ui::fmx {

class Services;

// A form file read and split into lines once, for loading several of its roots: the
// header lines by object name and the file's popup menus are found once too. Each scene
// still reads the image lists itself, as each releases its own pictures.
class FormDocument {
 public:
  // Reads `path` through services.read_file. Null for an unreadable, empty or oversized file.
  static std::unique_ptr<FormDocument> read(Services& services, const std::wstring& path);

  const std::wstring& path() const { return path_; }
  const detail::FormLines& lines() const { return lines_; }
  // The line of the first object header carrying `name` byte for byte, or lines().size().
  size_t header_line(const std::string& name) const;
  // The lines of the TImageList object headers, in file order.
  const std::vector<size_t>& image_list_headers() const { return image_list_headers_; }
  const std::string& default_popup_menu() const { return default_popup_menu_; }
  // Empty when some menu item is nested deeper than kMaxFormNesting.
  const std::optional<std::vector<detail::PopupMenuDef>>& menus() const { return menus_; }

 private:
  FormDocument(std::wstring path, std::string bytes);

  std::wstring path_;
  detail::FormLines lines_;
  std::unordered_map<std::string, size_t> first_headers_;
  std::vector<size_t> image_list_headers_;
  std::string default_popup_menu_;
  std::optional<std::vector<detail::PopupMenuDef>> menus_;
};

// Reads `path` through services.read_file. Null for an unreadable, empty or oversized
// file, a root name that no object header carries (byte for byte, first match wins), or
// objects or menu items nested deeper than kMaxFormNesting. The caller owns the scene
// and frees it with destroy_scene; `services` must outlive it.
Scene* load_scene_from_fmx(Services& services, const std::wstring& path,
                           const std::string& root_name, float default_width,
                           float default_height);
// The same scene from a document read before: null for a missing root name or nesting too
// deep. `document` may go once the scene is loaded.
Scene* load_scene_from_fmx(Services& services, const FormDocument& document,
                           const std::string& root_name, float default_width,
                           float default_height);

// The item names of the form file's image list `image_list`, in the order a scene loaded
// from the same bytes holds them, without decoding a picture: for what needs a form's list
// before (or without) the form. False, `out` untouched, when the file has no such list.
bool read_image_list_names(std::string bytes, const std::string& image_list, std::vector<std::wstring>* out);

namespace detail {

// Form files above this are refused: the largest authored form with embedded pictures is
// a small fraction of it, and every pass over the lines stays well under a second.
inline constexpr size_t kMaxFormFileBytes = 16u << 20;
// Deeper objects or menu items make the load fail rather than exhaust the stack.
inline constexpr int kMaxFormNesting = 128;

// Parses the object whose header is at `index` and leaves `index` on the line after its
// "end" (or at lines.size()). Null, index unchanged, when the line is no object header
// or the nesting goes past kMaxFormNesting. `base_folder` ends with a
// separator or is empty; pictures named by Fill.Bitmap.FileName are read from it.
std::unique_ptr<Node> parse_object(Services& services, const std::wstring& base_folder,
                                   const FormLines& lines, size_t& index);

// A TMenuItem with its sub-items, with the same index contract as parse_object.
std::optional<MenuItemDef> parse_menu_item(const FormLines& lines, size_t& index);

// Applies one property line to a node (value already trimmed). Unknown names are ignored.
void apply_property(Node& node, const std::string& name, const std::string& value);

}  // namespace detail
}  // namespace ui::fmx
