/*
 * Copies menu definitions from a scene into menus that the caller owns, and builds a menu from a
 * combo box's items on request. A lookup by name tries the combo prefix first and then
 * scene.menus, and the default menu takes the same path. A lookup under a point uses scene.menus
 * alone. Text changes go into the definitions, so they appear only in copies made afterwards.
 */
#include "form/popup_menu.h"

#include <string_view>

#include "form/control_geometry.h"
#include "form/form_values.h"
#include "form/node_lookup.h"
#include "form/wide_iequal.h"

namespace ui::fmx {

namespace {

using detail::MenuItemDef;
using detail::Node;
using detail::NodeKind;

constexpr std::string_view kComboMenuPrefix = "__combo:";

// Copies submenus to their full depth. The image fields keep their defaults, so only combo menus
// carry images.
PopupMenuItem copy_menu_item(const MenuItemDef& def) {
  PopupMenuItem item;
  item.name = def.name;
  item.text = def.text;
  item.enabled = def.enabled;
  item.checked = def.checked;
  item.separator = def.separator;
  item.children.reserve(def.children.size());
  for (const MenuItemDef& child : def.children) item.children.push_back(copy_menu_item(child));
  return item;
}

// The first menu of that name wins. The result points into scene.menus and is good only while that
// vector is unchanged.
const detail::PopupMenuDef* find_definition(const Scene& scene, const std::string& name) {
  for (const detail::PopupMenuDef& menu : scene.menus) {
    if (menu.name == name) return &menu;
  }
  return nullptr;
}

void copy_popup_menu(const detail::PopupMenuDef& def, PopupMenu& out) {
  out.name = def.name;
  out.items.clear();
  out.items.reserve(def.items.size());
  for (const MenuItemDef& item : def.items) out.items.push_back(copy_menu_item(item));
}

// The name must start with the prefix, which is cut off unchecked: "__combo:Size" looks for a node
// called "Size". On failure out is untouched, so the caller can still try the ordinary menus.
bool synthesise_combo_menu(Scene& scene, const std::string& full_name, PopupMenu& out) {
  const std::string combo_name = full_name.substr(kComboMenuPrefix.size());
  Node* combo = detail::find_node_recursive(scene.root.get(), combo_name.c_str());
  if (combo == nullptr || combo->kind != NodeKind::ComboBox || combo->items.empty()) return false;
  out.name = full_name;
  out.items.clear();
  // Images are used only when there is exactly one entry per item; with fewer, the index below
  // would run past the end.
  const bool with_images = combo->item_images.size() == combo->items.size();
  for (size_t i = 0; i < combo->items.size(); ++i) {
    PopupMenuItem item;
    item.name = "__combo_item:" + combo->name + ":" + std::to_string(i);
    item.text = combo->items[i];
    if (with_images && combo->item_images[i] != nullptr) {
      const detail::Bitmap* bitmap = combo->item_images[i];
      item.image = bitmap;
      item.image_identity = bitmap->identity;
      item.image_width = bitmap->width;
      item.image_height = bitmap->height;
    }
    // A set index alone decides, so index 1 checks just the second item, even if others have the
    // same text. With a negative index the text is compared instead, and every item that matches
    // it is checked.
    if (combo->item_index >= 0) {
      item.checked = static_cast<size_t>(combo->item_index) == i;
    } else {
      item.checked = !combo->text.empty() && detail::wide_iequal(combo->items[i], combo->text);
    }
    out.items.push_back(std::move(item));
  }
  return true;
}

// An item is tested before its children, and its children before its next sibling. The pointer
// leads into the scene's own vectors, so the caller can edit the definition in place.
MenuItemDef* find_menu_item_recursive(std::vector<MenuItemDef>& items, const char* name) {
  for (MenuItemDef& item : items) {
    if (item.name == name) return &item;
    if (MenuItemDef* found = find_menu_item_recursive(item.children, name)) return found;
  }
  return nullptr;
}

}  // namespace

bool find_popup_menu(Scene* scene, const char* name, PopupMenu* out) {
  if (scene == nullptr || name == nullptr || name[0] == '\0') return false;
  const std::string wanted = name;
  // A combo name that yields no menu falls through to scene.menus, where a menu may bear that very
  // name.
  if (out != nullptr && scene->root && wanted.starts_with(kComboMenuPrefix) &&
      synthesise_combo_menu(*scene, wanted, *out)) {
    return true;
  }
  const detail::PopupMenuDef* def = find_definition(*scene, wanted);
  if (def == nullptr) return false;
  if (out != nullptr) copy_popup_menu(*def, *out);
  return true;
}

bool get_default_popup_menu(Scene* scene, PopupMenu* out) {
  if (scene == nullptr || scene->default_popup_menu.empty()) return false;
  return find_popup_menu(scene, scene->default_popup_menu.c_str(), out);
}

bool popup_menu_at_point(Scene* scene, float x, float y, PopupMenu* out) {
  if (scene == nullptr || !scene->root) return false;
  for (Node* node = detail::hit_test_recursive(scene->root.get(), x, y); node != nullptr;
       node = node->parent) {
    // A node that names no menu passes the question on to its parent.
    if (node->popup_menu.empty()) continue;
    const detail::PopupMenuDef* def = find_definition(*scene, node->popup_menu);
    if (def == nullptr) return false;
    if (out != nullptr) copy_popup_menu(*def, *out);
    return true;
  }
  return false;
}

void set_popup_menu_item_text(Scene* scene, const char* item_name, const wchar_t* text) {
  if (scene == nullptr || item_name == nullptr || item_name[0] == '\0') return;
  for (detail::PopupMenuDef& menu : scene->menus) {
    if (MenuItemDef* item = find_menu_item_recursive(menu.items, item_name)) {
      // A view must not be built from a null pointer, so null text is turned into an empty view
      // first.
      item->text = detail::to_valid_scalar_text(text != nullptr ? std::wstring_view(text)
                                                                : std::wstring_view());
      return;
    }
  }
}

}  // namespace ui::fmx
