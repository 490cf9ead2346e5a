// Popup menus copied out of a scene for display by the hosts: by name, under a point, or
// the scene's default. A combo box's list comes as a menu named "__combo:" + its name
// with items "__combo_item:" + name + ":" + index. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "form/bitmap.h"
#include "form/scene.h"

namespace ui::fmx {

struct PopupMenuItem {
  std::string name;  // command identifier; "__combo_item:<combo>:<i>" for combo items
  std::wstring text;
  uint64_t image_identity = 0;  // 0: no image
  uint32_t image_width = 0;
  uint32_t image_height = 0;
  bool enabled = true;
  bool checked = false;
  bool separator = false;  // the caption is "-"
  std::vector<PopupMenuItem> children;
  // The scene's bitmap, not owned; valid while the scene lives: hosts close menus that
  // show images before they destroy or reload the scene.
  const detail::Bitmap* image = nullptr;
};

struct PopupMenu {
  std::string name;
  std::vector<PopupMenuItem> items;
};

// A found menu replaces all of *out. With a null out only answers whether the menu
// exists (combo menus need an out). False for a null scene or a null or empty name.
bool find_popup_menu(Scene* scene, const char* name, PopupMenu* out);
bool get_default_popup_menu(Scene* scene, PopupMenu* out);
// The nearest node at or above the hit node that names a popup menu decides; false when
// the scene lacks that menu (no search further up) or no node names one.
bool popup_menu_at_point(Scene* scene, float x, float y, PopupMenu* out);
// The first item of that name (menus in file order, depth first) gets the text; menus
// copied before keep theirs. Null text is empty.
void set_popup_menu_item_text(Scene* scene, const char* item_name, const wchar_t* text);

}  // namespace ui::fmx
