// Node access: combo box items and values, string grid rows, values and colours.
#include <algorithm>

#include "form/form_names.h"
#include "form/form_values.h"
#include "form/hsl_color.h"
#include "form/layout.h"
#include "form/node_access.h"
#include "form/node_lookup.h"
#include "form/wide_iequal.h"

namespace ui::fmx {

namespace {

using detail::find_named_node;
using detail::find_scene_node;
using detail::Node;
using detail::NodeKind;

Node* named_of_kind(Scene* scene, const char* name, NodeKind kind) {
  Node* node = find_named_node(scene, name);
  return node != nullptr && node->kind == kind ? node : nullptr;
}

bool is_value_kind(NodeKind kind) {
  return kind == NodeKind::TrackBar || kind == NodeKind::ProgressBar || kind == NodeKind::SpinBox;
}

std::vector<std::wstring> valid_texts(const std::vector<std::wstring>& texts) {
  std::vector<std::wstring> out;
  out.reserve(texts.size());
  for (const std::wstring& text : texts) out.push_back(detail::to_valid_scalar_text(text));
  return out;
}

void select_item(Node& combo, size_t index) {
  combo.item_index = static_cast<int32_t>(index);
  combo.text = combo.items[index];
}

// After new items: the remembered text selects its item; an empty text selects item 0; a
// text without a match stays, unselected.
void reselect_by_text(Node& combo, const std::wstring& text) {
  for (size_t i = 0; i < combo.items.size(); ++i) {
    if (detail::wide_iequal(combo.items[i], text)) {
      select_item(combo, i);
      return;
    }
  }
  if (text.empty() && !combo.items.empty()) select_item(combo, 0);
}

}  // namespace

void set_node_items(Scene* scene, const char* name, const std::vector<std::wstring>& items) {
  Node* combo = named_of_kind(scene, name, NodeKind::ComboBox);
  if (combo == nullptr) return;
  const std::wstring text = combo->text;
  combo->items = valid_texts(items);
  combo->item_values.clear();
  combo->item_image_indices.clear();
  combo->item_images.clear();
  combo->item_index = -1;
  reselect_by_text(*combo, text);
}

void set_node_items_with_values(Scene* scene, const char* name,
                                const std::vector<std::wstring>& items,
                                const std::vector<std::wstring>& values) {
  Node* combo = named_of_kind(scene, name, NodeKind::ComboBox);
  if (combo == nullptr) return;
  const std::wstring text = combo->text;
  std::wstring value;
  if (combo->item_index >= 0 && static_cast<size_t>(combo->item_index) < combo->item_values.size()) {
    value = combo->item_values[static_cast<size_t>(combo->item_index)];
  }
  combo->items = valid_texts(items);
  combo->item_values = values;
  if (combo->item_values.size() != combo->items.size()) combo->item_values.clear();
  combo->item_image_indices.clear();
  combo->item_images.clear();
  combo->item_index = -1;
  const bool has_values = !combo->item_values.empty();
  for (size_t i = 0; i < combo->items.size(); ++i) {
    if ((has_values && !value.empty() && detail::wide_iequal(combo->item_values[i], value)) ||
        detail::wide_iequal(combo->items[i], text)) {
      select_item(*combo, i);
      return;
    }
  }
  if (text.empty() && !combo->items.empty()) select_item(*combo, 0);
}

void set_node_item_image_indices(Scene* scene, const char* name, const char* image_list,
                                 const std::vector<int>& indices) {
  Node* combo = named_of_kind(scene, name, NodeKind::ComboBox);
  if (combo == nullptr || image_list == nullptr || image_list[0] == '\0') return;
  combo->images = image_list;
  combo->item_image_indices.assign(indices.begin(), indices.end());
  combo->item_images.clear();
  if (combo->item_image_indices.size() != combo->items.size()) {
    combo->item_image_indices.clear();
    return;
  }
  for (int index : indices) {
    combo->item_images.push_back(detail::image_list_bitmap_at(scene, combo->images, index));
  }
}

bool set_node_item_index(Scene* scene, const char* name, int index) {
  Node* combo = named_of_kind(scene, name, NodeKind::ComboBox);
  if (combo == nullptr || index < 0 || static_cast<size_t>(index) >= combo->items.size()) return false;
  select_item(*combo, static_cast<size_t>(index));
  return true;
}

bool get_node_item_index(Scene* scene, const char* name, int* out) {
  Node* combo = named_of_kind(scene, name, NodeKind::ComboBox);
  if (combo == nullptr || out == nullptr) return false;
  *out = combo->item_index;
  return true;
}

bool set_node_item_value(Scene* scene, const char* name, const wchar_t* value) {
  Node* combo = named_of_kind(scene, name, NodeKind::ComboBox);
  if (combo == nullptr || value == nullptr) return false;
  if (combo->item_values.empty() || combo->item_values.size() != combo->items.size()) return false;
  for (size_t i = 0; i < combo->item_values.size(); ++i) {
    if (detail::wide_iequal(combo->item_values[i], value)) {
      select_item(*combo, i);
      return true;
    }
  }
  return false;
}

bool get_node_item_value(Scene* scene, const char* name, std::wstring* out) {
  Node* combo = named_of_kind(scene, name, NodeKind::ComboBox);
  if (combo == nullptr || out == nullptr) return false;
  if (combo->item_index >= 0) {
    const size_t i = static_cast<size_t>(combo->item_index);
    if (combo->item_values.size() == combo->items.size() && i < combo->item_values.size()) {
      *out = combo->item_values[i];
      return true;
    }
    if (i < combo->items.size()) {
      *out = combo->items[i];
      return true;
    }
  }
  *out = combo->text;
  return !combo->text.empty();
}

void set_string_grid_rows(Scene* scene, const char* name,
                          const std::vector<std::vector<std::wstring>>& rows, int selected) {
  Node* grid = named_of_kind(scene, name, NodeKind::StringGrid);
  if (grid == nullptr) return;
  grid->grid_rows.clear();
  grid->grid_rows.reserve(rows.size());
  for (const auto& row : rows) grid->grid_rows.push_back(valid_texts(row));
  grid->row_count = static_cast<int32_t>(std::min<size_t>(rows.size(), INT32_MAX));
  if (selected < 0 || selected >= grid->row_count) {
    grid->row = -1;
    grid->top_row = 0;
  } else {
    grid->row = selected;
    grid->top_row = std::max(0, std::min(selected, grid->top_row));
  }
}

bool get_string_grid_row(Scene* scene, const char* name, int* out) {
  Node* grid = named_of_kind(scene, name, NodeKind::StringGrid);
  if (grid == nullptr || out == nullptr) return false;
  *out = grid->row;
  return true;
}

void set_node_value(Scene* scene, const char* name, double value) {
  Node* node = find_scene_node(scene, name);
  if (node == nullptr || !is_value_kind(node->kind)) return;
  if (node->min < node->max) value = std::clamp(value, node->min, node->max);
  node->value = value;
}

bool get_node_value(Scene* scene, const char* name, double* out) {
  Node* node = find_scene_node(scene, name);
  if (node == nullptr || out == nullptr || !is_value_kind(node->kind)) return false;
  *out = node->value;
  return true;
}

void set_node_color(Scene* scene, const char* name, uint32_t argb) {
  Node* panel = named_of_kind(scene, name, NodeKind::ColorPanel);
  if (panel == nullptr) return;
  panel->color = argb;
  float hue = 0, saturation = 0, lightness = 0, alpha = 1;
  detail::argb_to_hsl(argb, hue, saturation, lightness, alpha);
  if (saturation > 0.00001f) panel->hue = hue;  // a grey keeps the hue the user chose
  panel->saturation = saturation;
  panel->lightness = lightness;
  panel->alpha = panel->use_alpha ? alpha : 1.0f;
}

bool get_node_color(Scene* scene, const char* name, uint32_t* out) {
  Node* node = find_scene_node(scene, name);
  if (node == nullptr || out == nullptr || node->kind != NodeKind::ColorPanel) return false;
  *out = node->color;
  return true;
}

void set_slider_ratio(Scene* scene, double ratio) {
  if (scene == nullptr || !scene->root) return;
  if (scene->captured != nullptr && scene->captured->name == form_names::kPositionSlider) return;
  scene->slider_ratio = ratio > 0 ? (ratio < 1 ? ratio : 1.0) : 0.0;  // NaN reads 0
  detail::place_slider_thumb(scene);
}

}  // namespace ui::fmx
