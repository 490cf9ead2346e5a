// Node access: combo box items and values, string grid rows, values and colours.
#include <algorithm>

#include "form/form_names.h"
#include "form/form_values.h"
#include "form/hsl_color.h"
#include "form/layout.h"
#include "form/node_access.h"
#include "form/node_lookup.h"
#include "form/node_write.h"
#include "form/wide_iequal.h"

namespace ui::fmx {

namespace {

using detail::find_named_node;
using detail::find_scene_node;
using detail::Node;
using detail::NodeKind;

// Goes through find_named_node, so a null or empty name finds nothing. A node of another kind
// counts as absent, which leaves callers a single null check. A non-null result also proves the
// scene non-null, so callers dereference it without testing it.
Node* named_of_kind(Scene* scene, const char* name, NodeKind kind) {
  Node* node = find_named_node(scene, name);
  return node != nullptr && node->kind == kind ? node : nullptr;
}

// The kinds whose value can be read back. write_value in node_write.cpp filters by the same three,
// so the two lists have to change together.
bool is_value_kind(NodeKind kind) {
  return kind == NodeKind::TrackBar || kind == NodeKind::ProgressBar || kind == NodeKind::SpinBox;
}

// Gives one output per input in the same order, so an index into the result still fits the values
// and image indices kept in parallel vectors.
std::vector<std::wstring> valid_texts(const std::vector<std::wstring>& texts) {
  std::vector<std::wstring> out;
  out.reserve(texts.size());
  for (const std::wstring& text : texts) out.push_back(detail::to_valid_scalar_text(text));
  return out;
}

// What the item setters write of a combo box.
struct ComboState {
  std::wstring text;
  std::vector<std::wstring> items, item_values;
  std::vector<int32_t> item_image_indices;
  std::vector<const detail::Bitmap*> item_images;
  int32_t item_index;
  std::string images;
  // Copies the fields, so the snapshot has to be built before the setter's first write.
  explicit ComboState(const Node& c)
      : text(c.text), items(c.items), item_values(c.item_values), item_image_indices(c.item_image_indices),
        item_images(c.item_images), item_index(c.item_index), images(c.images) {}
  // A field that the item setters start to write has to be added to the constructor and to this
  // comparison; otherwise a change in that field alone would not mark the scene.
  bool same_as(const Node& c) const {
    return text == c.text && items == c.items && item_values == c.item_values &&
           item_image_indices == c.item_image_indices && item_images == c.item_images &&
           item_index == c.item_index && images == c.images;
  }
};

// Marks the scene when the combo box differs from `before`.
void mark_when_changed(Scene& scene, const ComboState& before, const Node& combo) {
  // The setters clear and refill the vectors freely in between; what counts is the end state, so
  // writing the same list again causes no repaint.
  if (!before.same_as(combo)) mark_paint_changed(scene);
}

// Needs index < items.size(). Index and text are written together so that the box shows the item
// it has selected.
void select_item(Node& combo, size_t index) {
  combo.item_index = static_cast<int32_t>(index);
  combo.text = combo.items[index];
}

// After new items: the remembered text selects its item; an empty text selects item 0; a
// text without a match stays, unselected.
void reselect_by_text(Node& combo, const std::wstring& text) {
  // The first match wins among duplicates, and select_item then puts the item's own spelling into
  // the box.
  for (size_t i = 0; i < combo.items.size(); ++i) {
    if (detail::wide_iequal(combo.items[i], text)) {
      select_item(combo, i);
      return;
    }
  }
  if (text.empty() && !combo.items.empty()) select_item(combo, 0);
}

}  // namespace

// Replaces the list and keeps the selection by text. With text "B" selected at index 1 of {A, B},
// new items {B, D} select index 0; new items {C, D} leave index -1 with "B" still shown. Values
// and images belong to the old list by position, so they are dropped, and a caller that wants
// images sets them again afterwards.
void set_node_items(Scene* scene, const char* name, const std::vector<std::wstring>& items) {
  Node* combo = named_of_kind(scene, name, NodeKind::ComboBox);
  if (combo == nullptr) return;
  const ComboState before(*combo);
  // A separate copy, since reselect_by_text reads it by reference while select_item overwrites the
  // combo box's own text.
  const std::wstring text = combo->text;
  combo->items = valid_texts(items);
  combo->item_values.clear();
  combo->item_image_indices.clear();
  combo->item_images.clear();
  // Set before the search, because a search without a match does not touch the index.
  combo->item_index = -1;
  reselect_by_text(*combo, text);
  mark_when_changed(*scene, before, *combo);
}

// As set_node_items, but the selection can also follow the old item's value, so an item whose text
// has changed stays selected. One pass tests value and text together: the lowest index that
// matches either one is taken.
void set_node_items_with_values(Scene* scene, const char* name,
                                const std::vector<std::wstring>& items,
                                const std::vector<std::wstring>& values) {
  Node* combo = named_of_kind(scene, name, NodeKind::ComboBox);
  if (combo == nullptr) return;
  const ComboState before(*combo);
  const std::wstring text = combo->text;
  std::wstring value;
  // The old value must be read before the vectors are replaced. The bound is checked against
  // item_values, which is empty for a list set without values.
  if (combo->item_index >= 0 && static_cast<size_t>(combo->item_index) < combo->item_values.size()) {
    value = combo->item_values[static_cast<size_t>(combo->item_index)];
  }
  combo->items = valid_texts(items);
  combo->item_values = values;
  // Values count only when there is one per item: three items with two values drop both values,
  // and the matching below falls back to text.
  if (combo->item_values.size() != combo->items.size()) combo->item_values.clear();
  combo->item_image_indices.clear();
  combo->item_images.clear();
  combo->item_index = -1;
  // After the length check above, non-empty values are as many as the items, so the loop may index
  // both with i.
  const bool has_values = !combo->item_values.empty();
  for (size_t i = 0; i < combo->items.size(); ++i) {
    // An empty old value is not compared, or it would select the first item that has an empty
    // value.
    if ((has_values && !value.empty() && detail::wide_iequal(combo->item_values[i], value)) ||
        detail::wide_iequal(combo->items[i], text)) {
      select_item(*combo, i);
      mark_when_changed(*scene, before, *combo);
      return;
    }
  }
  if (text.empty() && !combo->items.empty()) select_item(*combo, 0);
  mark_when_changed(*scene, before, *combo);
}

// Call it after the items are set, since the item setters clear the indices and the count here is
// checked against the current items. With a differing count, say two indices for three items, the
// list name is still stored but no item gets an image.
void set_node_item_image_indices(Scene* scene, const char* name, const char* image_list,
                                 const std::vector<int>& indices) {
  Node* combo = named_of_kind(scene, name, NodeKind::ComboBox);
  if (combo == nullptr || image_list == nullptr || image_list[0] == '\0') return;
  const ComboState before(*combo);
  combo->images = image_list;
  combo->item_image_indices.assign(indices.begin(), indices.end());
  combo->item_images.clear();
  if (combo->item_image_indices.size() != combo->items.size()) {
    combo->item_image_indices.clear();
  } else {
    for (int index : indices) {
      // Pushes one entry per index, in order, so item_images stays parallel to the items.
      combo->item_images.push_back(detail::image_list_bitmap_at(scene, combo->images, index));
    }
  }
  mark_when_changed(*scene, before, *combo);
}

// Refuses -1, so it cannot clear a selection. True means that the index is in range, also when it
// was already selected and nothing was marked.
bool set_node_item_index(Scene* scene, const char* name, int index) {
  Node* combo = named_of_kind(scene, name, NodeKind::ComboBox);
  if (combo == nullptr || index < 0 || static_cast<size_t>(index) >= combo->items.size()) return false;
  // The text is compared too, so a box whose text differs from its selected item is brought back
  // in line.
  if (combo->item_index != index || combo->text != combo->items[static_cast<size_t>(index)]) {
    select_item(*combo, static_cast<size_t>(index));
    mark_paint_changed(*scene);
  }
  return true;
}

// Answers true with -1 when no item is selected; false means no such combo box or no output.
bool get_node_item_index(Scene* scene, const char* name, int* out) {
  Node* combo = named_of_kind(scene, name, NodeKind::ComboBox);
  if (combo == nullptr || out == nullptr) return false;
  *out = combo->item_index;
  return true;
}

bool set_node_item_value(Scene* scene, const char* name, const wchar_t* value) {
  Node* combo = named_of_kind(scene, name, NodeKind::ComboBox);
  if (combo == nullptr || value == nullptr) return false;
  // Equal lengths are required because the match position in item_values is used to index items.
  if (combo->item_values.empty() || combo->item_values.size() != combo->items.size()) return false;
  for (size_t i = 0; i < combo->item_values.size(); ++i) {
    // With duplicate values the first one is selected.
    if (detail::wide_iequal(combo->item_values[i], value)) {
      if (combo->item_index != static_cast<int32_t>(i) || combo->text != combo->items[i]) {
        select_item(*combo, i);
        mark_paint_changed(*scene);
      }
      return true;
    }
  }
  return false;
}

// Falls back in steps: the selected item's value, then its text, then the text of the box. Without
// values, index 1 of {A, B} gives "B"; with index -1 and text "xyz" it gives "xyz". When the last
// step finds an empty text, the output is emptied and the answer is false.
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
  std::vector<std::vector<std::wstring>> valid;
  valid.reserve(rows.size());
  for (const auto& row : rows) valid.push_back(valid_texts(row));
  // Capped before the cast, so that a huge count cannot turn negative.
  const int32_t row_count = static_cast<int32_t>(std::min<size_t>(rows.size(), INT32_MAX));
  int32_t row = -1;
  int32_t top_row = 0;
  if (selected >= 0 && selected < row_count) {
    row = selected;
    // Scrolls up just far enough to keep the selected row from lying above the view: selected 2
    // with top row 5 gives 2, while selected 9 keeps 5. Without a valid selection the grid returns
    // to row -1 and top row 0.
    top_row = std::max(0, std::min(selected, grid->top_row));
  }
  // Compares the converted texts, as those are what the grid holds; the move below has to come
  // after this.
  if (grid->grid_rows == valid && grid->row_count == row_count && grid->row == row && grid->top_row == top_row) {
    return;
  }
  grid->grid_rows = std::move(valid);
  grid->row_count = row_count;
  grid->row = row;
  grid->top_row = top_row;
  mark_paint_changed(*scene);
}

bool get_string_grid_row(Scene* scene, const char* name, int* out) {
  Node* grid = named_of_kind(scene, name, NodeKind::StringGrid);
  if (grid == nullptr || out == nullptr) return false;
  *out = grid->row;
  return true;
}

// write_value ignores nodes of other kinds and clamps to the node's range, so a later read may
// give a different number than was passed here.
void set_node_value(Scene* scene, const char* name, double value) {
  if (Node* node = find_scene_node(scene, name)) detail::write_value(*scene, *node, value);
}

bool get_node_value(Scene* scene, const char* name, double* out) {
  Node* node = find_scene_node(scene, name);
  if (node == nullptr || out == nullptr || !is_value_kind(node->kind)) return false;
  *out = node->value;
  return true;
}

void set_node_color(Scene* scene, const char* name, uint32_t argb) {
  if (Node* panel = named_of_kind(scene, name, NodeKind::ColorPanel)) detail::write_color(*scene, *panel, argb);
}

// Returns the colour as last stored, not one recomputed from the panel's hue, saturation and
// lightness.
bool get_node_color(Scene* scene, const char* name, uint32_t* out) {
  Node* node = find_scene_node(scene, name);
  if (node == nullptr || out == nullptr || node->kind != NodeKind::ColorPanel) return false;
  *out = node->color;
  return true;
}

// The null check is made here because write_slider_ratio takes the scene by reference.
void set_slider_ratio(Scene* scene, double ratio) {
  if (scene != nullptr) detail::write_slider_ratio(*scene, ratio);
}

}  // namespace ui::fmx
