// Node access: visibility, state, focus, text and fonts.
#include <algorithm>

#include "form/control_behaviours.h"
#include "form/form_values.h"
#include "form/layout.h"
#include "form/node_access.h"
#include "form/node_lookup.h"
#include "form/services.h"
#include "form/text_editing.h"
#include "form/wide_iequal.h"

namespace ui::fmx {

namespace {

using detail::find_named_node;
using detail::find_scene_node;
using detail::Node;
using detail::NodeKind;

TextSize measure_wrapped(Scene& scene, const Node& node) {
  if (scene.services == nullptr) return {};
  return scene.services->measure_text(detail::text_style_for(node, node.rect.right - node.rect.left),
                                      node.text);
}

TextSize measure_natural(Scene& scene, const Node& node) {
  if (scene.services == nullptr) return {};
  TextStyle style = detail::text_style_for(node, 0);
  style.wrap = false;
  return scene.services->measure_text(style, node.text);
}

void relayout_at_root_size(Scene& scene) {
  if (!scene.root) return;
  const detail::RectF& r = scene.root->rect;
  const float width = r.right - r.left;
  const float height = r.bottom - r.top;
  if (width > 0 && height > 0) layout_scene(&scene, width, height, scene.dpi_scale);
}

}  // namespace

void set_node_visible(Scene* scene, const char* name, bool visible) {
  if (Node* node = find_scene_node(scene, name)) node->visible = visible;
}

bool get_node_visible(Scene* scene, const char* name, bool* out) {
  Node* node = find_scene_node(scene, name);
  if (node == nullptr || out == nullptr) return false;
  *out = node->visible;
  return true;
}

void set_node_enabled(Scene* scene, const char* name, bool enabled) {
  if (Node* node = find_scene_node(scene, name)) node->enabled = enabled;
}

bool get_node_enabled(Scene* scene, const char* name, bool* out) {
  Node* node = find_scene_node(scene, name);
  if (node == nullptr || out == nullptr) return false;
  *out = node->enabled;
  return true;
}

void set_node_checked(Scene* scene, const char* name, bool checked) {
  Node* node = find_scene_node(scene, name);
  if (node == nullptr) return;
  if (node->kind == NodeKind::CheckBox) {
    node->is_checked = checked;
  } else if (node->kind == NodeKind::RadioButton && checked) {
    detail::activate_radio_button(*node);
  }
}

bool get_node_checked(Scene* scene, const char* name, bool* out) {
  Node* node = find_scene_node(scene, name);
  if (node == nullptr || out == nullptr) return false;
  if (node->kind != NodeKind::CheckBox && node->kind != NodeKind::RadioButton) return false;
  *out = node->is_checked;
  return true;
}

void set_node_button_state(Scene* scene, const char* name, bool pressed, bool pressed2) {
  Node* node = find_scene_node(scene, name);
  if (node == nullptr || !detail::is_button_kind(node->kind)) return;
  node->is_pressed = pressed;
  node->is_pressed2 = pressed && pressed2;
}

bool get_node_button_state(Scene* scene, const char* name, bool* pressed, bool* pressed2) {
  Node* node = find_scene_node(scene, name);
  if (node == nullptr || !detail::is_button_kind(node->kind)) return false;
  if (pressed != nullptr) *pressed = node->is_pressed;
  if (pressed2 != nullptr) *pressed2 = node->is_pressed2;
  return true;
}

bool focus_node(Scene* scene, const char* name) {
  Node* node = find_scene_node(scene, name);
  if (node == nullptr || node->kind != NodeKind::Edit || !node->visible || !node->enabled) {
    return false;
  }
  if (!node->focused || scene->focused != node) {
    if (scene->focused != nullptr) scene->focused->focused = false;
    scene->focused = node;
    node->focused = true;
    node->caret_time = scene->services != nullptr ? scene->services->tick_count_ms() : 0;
  }
  return true;
}

bool select_node_text(Scene* scene, const char* name) {
  Node* node = find_scene_node(scene, name);
  if (node == nullptr || node->kind != NodeKind::Edit) return false;
  select_all_edit_text(scene, node);
  return true;
}

bool is_node_focused(Scene* scene, const char* name) {
  return scene != nullptr && name != nullptr && scene->focused != nullptr &&
         scene->focused->name == name;
}

bool set_active_tab(Scene* scene, const char* name) {
  Node* node = find_scene_node(scene, name);
  if (node == nullptr || node->kind != NodeKind::TabItem) return false;
  detail::activate_tab_item(*scene, *node);
  return true;
}

void set_node_text(Scene* scene, const char* name, const wchar_t* text) {
  Node* node = find_scene_node(scene, name);
  if (node == nullptr) return;
  const float s = detail::node_scale(*node);
  float tab_extra = 0;
  if (node->kind == NodeKind::TabItem) {
    tab_extra = std::max(node->width - measure_wrapped(*scene, *node).width / s, 16.0f);
  }
  // Texts from outside (file names, tags, service replies) enter the scene as valid
  // Unicode only: the text services refuse anything else.
  node->text = detail::to_valid_scalar_text(text != nullptr ? std::wstring_view(text) : std::wstring_view());
  switch (node->kind) {
    case NodeKind::Edit:
      node->caret_index = node->anchor_index = node->text.size();
      node->caret_trailing = node->anchor_trailing = false;
      node->scroll_x = 0;
      node->caret_time = scene->services != nullptr ? scene->services->tick_count_ms() : 0;
      break;
    case NodeKind::ComboBox:
      node->item_index = -1;
      for (size_t i = 0; i < node->items.size(); ++i) {
        if (detail::wide_iequal(node->items[i], node->text)) {
          node->item_index = static_cast<int32_t>(i);
          node->text = node->items[i];
          break;
        }
      }
      break;
    case NodeKind::Label:
    case NodeKind::Text:
      if (node->auto_size) {
        const TextSize size = measure_wrapped(*scene, *node);
        if (size.width > 0) node->width = size.width / s;
        if (size.height > 0) node->height = size.height / s;
        node->design_right = node->design_parent_width - (node->position_x + node->width);
        node->design_bottom = node->design_parent_height - (node->position_y + node->height);
        node->rect.right = node->rect.left + size.width;
        node->rect.bottom = node->rect.top + size.height;
      }
      break;
    case NodeKind::TabItem:
      node->width = tab_extra + measure_wrapped(*scene, *node).width / s;
      node->design_right = node->design_parent_width - (node->width + node->position_x);
      relayout_at_root_size(*scene);
      break;
    default:
      break;
  }
}

bool get_node_text(Scene* scene, const char* name, std::wstring* out) {
  Node* node = find_scene_node(scene, name);
  if (node == nullptr || out == nullptr) return false;
  *out = node->text;
  return true;
}

bool get_node_natural_text_size(Scene* scene, const char* name, float* width, float* height) {
  Node* node = find_scene_node(scene, name);
  if (node == nullptr) return false;
  const TextSize size = measure_natural(*scene, *node);
  if (width != nullptr) *width = size.width;
  if (height != nullptr) *height = size.height;
  return true;
}

bool get_node_text_size(Scene* scene, const char* name, float* width, float* height) {
  Node* node = find_named_node(scene, name);
  if (node == nullptr) return false;
  const TextSize size = measure_wrapped(*scene, *node);
  if (width != nullptr) *width = size.width;
  if (height != nullptr) *height = size.height;
  return true;
}

void set_node_font_size(Scene* scene, const char* name, float pixels) {
  Node* node = find_named_node(scene, name);
  if (node == nullptr) return;
  const float size = pixels / detail::node_scale(*node);
  node->font_size = size > 1 ? size : 1;  // NaN too
}

bool get_node_font_size(Scene* scene, const char* name, float* out) {
  Node* node = find_named_node(scene, name);
  if (node == nullptr) return false;
  if (out != nullptr) *out = detail::node_scale(*node) * node->font_size;
  return true;
}

void set_node_font_family(Scene* scene, const char* name, const wchar_t* family) {
  Node* node = find_named_node(scene, name);
  if (node == nullptr || family == nullptr) return;
  node->font_family = detail::to_valid_scalar_text(family);
}

void set_node_text_color(Scene* scene, const char* name, uint32_t argb) {
  if (Node* node = find_named_node(scene, name)) node->font_color = argb;
}

bool get_node_text_color(Scene* scene, const char* name, uint32_t* out) {
  Node* node = find_scene_node(scene, name);
  if (node == nullptr || out == nullptr) return false;
  *out = node->font_color;
  return true;
}

}  // namespace ui::fmx
