// Node access: geometry, appearance, fill pictures and the scene's image lists.
#include <algorithm>
#include <cstring>

#include "form/form_values.h"
#include "form/layout.h"
#include "form/node_access.h"
#include "form/node_lookup.h"
#include "form/node_write.h"
#include "form/services.h"
#include "form/wide_iequal.h"

namespace ui::fmx {

namespace {

using detail::find_named_node;
using detail::find_scene_node;
using detail::Node;

// Shared lookup of get_image_list_bitmap and get_image_list_item. The result points into the
// scene's own list, nothing is copied.
const detail::ImageListItem* find_image_list_item(Scene* scene, const char* image_list,
                                                  const wchar_t* item) {
  if (scene == nullptr || image_list == nullptr || image_list[0] == '\0' || item == nullptr ||
      item[0] == L'\0') {
    return nullptr;
  }
  auto list = scene->image_lists.find(detail::normalize_image_list_name(image_list));
  if (list == scene->image_lists.end()) return nullptr;
  for (const detail::ImageListItem& entry : list->second) {
    // An unusable entry is skipped instead of ending the search, so a later entry with the same
    // name and a usable picture is still found.
    if (detail::wide_iequal(entry.name, item) && detail::bitmap_is_usable(entry.bitmap)) return &entry;
  }
  return nullptr;
}

}  // namespace

namespace detail {

std::string normalize_image_list_name(const std::string& name) {
  const std::string trimmed = trim_copy(name);
  const size_t dot = trimmed.rfind('.');
  // "Main.Icons" becomes "Icons", but "Icons." stays whole, because cutting after its last dot
  // would leave an empty name.
  if (dot == std::string::npos || dot + 1 == trimmed.size()) return trimmed;
  return trimmed.substr(dot + 1);
}

const Bitmap* image_list_bitmap_at(const Scene* scene, const std::string& image_list, int index) {
  if (scene == nullptr || image_list.empty() || index < 0) return nullptr;
  auto list = scene->image_lists.find(normalize_image_list_name(image_list));
  // Negative indexes were refused above, so the cast keeps the value. With 3 entries, index 2 is
  // the last one accepted.
  if (list == scene->image_lists.end() || static_cast<size_t>(index) >= list->second.size()) {
    return nullptr;
  }
  const Bitmap& bitmap = list->second[static_cast<size_t>(index)].bitmap;
  // Unusable entries still count as positions: if entry 1 is unusable, index 1 gives null and
  // index 2 still means the third entry.
  return bitmap_is_usable(bitmap) ? &bitmap : nullptr;
}

}  // namespace detail

bool get_node_bounds(Scene* scene, const char* name, float* left, float* top, float* right,
                     float* bottom) {
  Node* node = find_named_node(scene, name);
  if (node == nullptr) return false;
  // Reads the rectangle as it stands and runs no layout, so a change still waiting for one may not
  // show here.
  if (left != nullptr) *left = node->rect.left;
  if (top != nullptr) *top = node->rect.top;
  if (right != nullptr) *right = node->rect.right;
  if (bottom != nullptr) *bottom = node->rect.bottom;
  return true;
}

void set_node_position(Scene* scene, const char* name, float x, float y) {
  // A found node implies a non-null scene, since the lookup finds nothing in a null one. That is
  // why this and the setters below dereference the scene without a check of their own.
  if (Node* node = find_named_node(scene, name)) detail::write_position(*scene, *node, x, y);
}

void set_node_local_position(Scene* scene, const char* name, float x, float y) {
  if (Node* node = find_named_node(scene, name)) detail::write_local_position(*scene, *node, x, y);
}

void set_node_runtime_position(Scene* scene, const char* name, float x, float y) {
  if (Node* node = find_named_node(scene, name)) detail::write_runtime_position(*scene, *node, x, y);
}

void set_node_size(Scene* scene, const char* name, float width, float height) {
  if (Node* node = find_named_node(scene, name)) detail::write_size(*scene, *node, width, height);
}

void set_node_align(Scene* scene, const char* name, const char* align) {
  Node* node = find_named_node(scene, name);
  // Tested before parse_align, so that a null text is not passed on to it.
  if (node == nullptr || align == nullptr) return;
  detail::write_align(*scene, *node, detail::parse_align(align));
}

void set_node_margins(Scene* scene, const char* name, float left, float top, float right,
                      float bottom) {
  if (Node* node = find_named_node(scene, name)) detail::write_margins(*scene, *node, left, top, right, bottom);
}

void set_node_opacity(Scene* scene, const char* name, float opacity) {
  if (Node* node = find_named_node(scene, name)) detail::write_opacity(*scene, *node, opacity);
}

void set_node_callout_offset(Scene* scene, const char* name, float pixels) {
  if (Node* node = find_named_node(scene, name)) detail::write_callout_offset(*scene, *node, pixels);
}

void set_node_callout_size(Scene* scene, const char* name, float width, float length) {
  if (Node* node = find_named_node(scene, name)) detail::write_callout_size(*scene, *node, width, length);
}

void set_node_image_index(Scene* scene, const char* name, int index) {
  // Uses find_scene_node, not find_named_node like the setters above, so an empty name is searched
  // instead of refused.
  if (Node* node = find_scene_node(scene, name)) detail::write_image_index(*scene, *node, index);
}

// The new picture is complete before the node is touched, so each refusal leaves the old one in
// place. It also means the source bytes are already copied when the old picture is released.
bool set_node_bitmap(Scene* scene, const char* name, const uint8_t* pixels, uint32_t width,
                     uint32_t height, uint32_t stride) {
  Node* node = find_named_node(scene, name);
  if (node == nullptr || pixels == nullptr || width == 0 || height == 0) return false;
  // Widened before multiplying: a width of 0x40000000 times 4 would wrap to 0 in 32 bits and pass
  // the stride test below.
  const uint64_t row_bytes = static_cast<uint64_t>(width) * 4;
  if (stride < row_bytes) return false;
  detail::Bitmap bitmap;
  bitmap.identity = allocate_bitmap_identity();
  bitmap.width = width;
  bitmap.height = height;
  // Rows are stored without padding. The 32-bit stride was at least row_bytes, so this cast loses
  // nothing.
  bitmap.stride = static_cast<uint32_t>(row_bytes);
  bitmap.pixels.resize(row_bytes * height);
  for (uint32_t row = 0; row < height; ++row) {
    // With width 3, height 2 and stride 16, row 1 is read at byte 16 and written at byte 12,
    // dropping 4 bytes of padding. The last row needs only its 12 bytes, so the source must hold
    // at least 28.
    std::memcpy(bitmap.pixels.data() + row * row_bytes,
                pixels + static_cast<uint64_t>(row) * stride, row_bytes);
  }
  // Must come before the assignment below, which overwrites the identity that the release needs.
  if (scene->services != nullptr) scene->services->release_bitmap(node->fill_image.identity);
  node->fill_image = std::move(bitmap);
  node->fill_none = false;
  node->fill_bitmap = true;
  // The picture changes but no rectangle does, so a repaint is requested and no layout.
  mark_paint_changed(*scene);
  return true;
}

void clear_node_bitmap(Scene* scene, const char* name) {
  Node* node = find_named_node(scene, name);
  // Returns early only when flag, identity and pixels are all empty, which avoids a needless
  // repaint. A leftover picture with the flag off is still released.
  if (node == nullptr || (!node->fill_bitmap && node->fill_image.identity == 0 && node->fill_image.pixels.empty())) {
    return;
  }
  if (scene->services != nullptr) scene->services->release_bitmap(node->fill_image.identity);
  node->fill_image = detail::Bitmap{};
  // fill_none is not touched here, so it keeps the false that set_node_bitmap gave it.
  node->fill_bitmap = false;
  mark_paint_changed(*scene);
}

bool node_uses_fill_bitmap(Scene* scene, const char* name) {
  Node* node = find_named_node(scene, name);
  // Tells only whether the flag is set; node_has_fill_bitmap also requires a usable picture.
  return node != nullptr && node->fill_bitmap;
}

bool node_has_fill_bitmap(Scene* scene, const char* name) {
  Node* node = find_named_node(scene, name);
  return node != nullptr && node->fill_bitmap && detail::bitmap_is_usable(node->fill_image);
}

bool get_image_list_names(Scene* scene, const char* image_list, std::vector<std::wstring>* out) {
  if (scene == nullptr || image_list == nullptr || image_list[0] == '\0' || out == nullptr) {
    return false;
  }
  // The name is looked up as given, without normalize_image_list_name, so a form name in front is
  // not cut off here.
  auto list = scene->image_lists.find(image_list);
  if (list == scene->image_lists.end()) return false;
  // Cleared only once the list is found, so a failed call keeps the caller's contents. Unusable
  // entries are listed too, which keeps each position equal to the index image_list_bitmap_at
  // takes.
  out->clear();
  for (const detail::ImageListItem& entry : list->second) out->push_back(entry.name);
  return true;
}

const detail::Bitmap* get_image_list_bitmap(Scene* scene, const char* image_list,
                                            const wchar_t* item) {
  const detail::ImageListItem* entry = find_image_list_item(scene, image_list, item);
  return entry != nullptr ? &entry->bitmap : nullptr;
}

bool get_image_list_item(Scene* scene, const char* image_list, const wchar_t* item,
                         uint64_t* identity, int* width, int* height) {
  if (identity == nullptr) return false;
  const detail::ImageListItem* entry = find_image_list_item(scene, image_list, item);
  if (entry == nullptr) return false;
  *identity = entry->bitmap.identity;
  // Capped before the cast so that a large unsigned size cannot turn negative: 3000000000 is
  // reported as 2147483647.
  if (width != nullptr) *width = static_cast<int>(std::min<uint32_t>(entry->bitmap.width, INT32_MAX));
  if (height != nullptr) *height = static_cast<int>(std::min<uint32_t>(entry->bitmap.height, INT32_MAX));
  return true;
}

}  // namespace ui::fmx
