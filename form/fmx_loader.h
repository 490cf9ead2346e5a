// Loader of FMX text form files (the FireMonkey designer's text form format, in the
// dialect these forms are authored in): one root object's subtree, every popup menu and
// image list of the file, and the form header.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "form/form_lines.h"
#include "form/scene.h"

namespace ui::fmx {

class Services;

// Reads `path` through services.read_file. Null for an unreadable, empty or oversized
// file, a root name that no object header carries (byte for byte, first match wins), or
// objects or menu items nested deeper than kMaxFormNesting. The caller owns the scene
// and frees it with destroy_scene; `services` must outlive it.
Scene* load_scene_from_fmx(Services& services, const std::wstring& path,
                           const std::string& root_name, float default_width,
                           float default_height);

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
