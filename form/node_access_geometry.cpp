// Node access: geometry, appearance, fill pictures and the scene's image lists.
#include <algorithm>
#include <cstring>

#include "form/form_values.h"
#include "form/layout.h"
#include "form/node_access.h"
#include "form/node_lookup.h"
#include "form/services.h"
#include "form/wide_iequal.h"

namespace ui::fmx {

namespace {

using detail::find_named_node;
using detail::find_scene_node;
using detail::Node;
using detail::RectF;

// The parent's rectangle, or the viewport at the origin for a node without parent.
RectF parent_box(const Scene& scene, const Node& node) {
  if (node.parent != nullptr) return node.parent->rect;
  return {0, 0, scene.viewport_width, scene.viewport_height};
}

void move_rect_by(Node& node, float dx, float dy) {
  node.rect.left += dx;
  node.rect.right += dx;
  node.rect.top += dy;
  node.rect.bottom += dy;
  for (auto& child : node.children) move_rect_by(*child, dx, dy);
}

void move_rect_to(Node& node, float x, float y) {
  const float width = node.rect.right - node.rect.left;
  const float height = node.rect.bottom - node.rect.top;
  node.rect = {x, y, x + width, y + height};
}

float at_least_zero(float value) { return value > 0 ? value : 0; }

const detail::ImageListItem* find_image_list_item(Scene* scene, const char* image_list,
                                                  const wchar_t* item) {
  if (scene == nullptr || image_list == nullptr || image_list[0] == '\0' || item == nullptr ||
      item[0] == L'\0') {
    return nullptr;
  }
  auto list = scene->image_lists.find(detail::normalize_image_list_name(image_list));
  if (list == scene->image_lists.end()) return nullptr;
  for (const detail::ImageListItem& entry : list->second) {
    if (detail::wide_iequal(entry.name, item) && detail::bitmap_is_usable(entry.bitmap)) return &entry;
  }
  return nullptr;
}

}  // namespace

namespace detail {

std::string normalize_image_list_name(const std::string& name) {
  const std::string trimmed = trim_copy(name);
  const size_t dot = trimmed.rfind('.');
  if (dot == std::string::npos || dot + 1 == trimmed.size()) return trimmed;
  return trimmed.substr(dot + 1);
}

const Bitmap* image_list_bitmap_at(const Scene* scene, const std::string& image_list, int index) {
  if (scene == nullptr || image_list.empty() || index < 0) return nullptr;
  auto list = scene->image_lists.find(normalize_image_list_name(image_list));
  if (list == scene->image_lists.end() || static_cast<size_t>(index) >= list->second.size()) {
    return nullptr;
  }
  const Bitmap& bitmap = list->second[static_cast<size_t>(index)].bitmap;
  return bitmap_is_usable(bitmap) ? &bitmap : nullptr;
}

}  // namespace detail

bool get_node_bounds(Scene* scene, const char* name, float* left, float* top, float* right,
                     float* bottom) {
  Node* node = find_named_node(scene, name);
  if (node == nullptr) return false;
  if (left != nullptr) *left = node->rect.left;
  if (top != nullptr) *top = node->rect.top;
  if (right != nullptr) *right = node->rect.right;
  if (bottom != nullptr) *bottom = node->rect.bottom;
  return true;
}

void set_node_position(Scene* scene, const char* name, float x, float y) {
  Node* node = find_named_node(scene, name);
  if (node == nullptr) return;
  const float s = detail::node_scale(*node);
  const RectF box = parent_box(*scene, *node);
  const float rx = x - box.left;
  const float ry = y - box.top;
  node->position_x = node->design_left = rx / s;
  node->position_y = node->design_top = ry / s;
  node->design_right = (box.right - box.left) / s - (node->width + rx / s);
  node->design_bottom = (box.bottom - box.top) / s - (node->height + ry / s);
  move_rect_to(*node, x, y);
}

void set_node_local_position(Scene* scene, const char* name, float x, float y) {
  Node* node = find_named_node(scene, name);
  if (node == nullptr) return;
  const float s = detail::node_scale(*node);
  const RectF box = parent_box(*scene, *node);
  node->position_x = node->design_left = x;
  node->position_y = node->design_top = y;
  node->design_right = (box.right - box.left) / s - (node->width + x);
  node->design_bottom = (box.bottom - box.top) / s - (node->height + y);
  move_rect_to(*node, box.left + x * s, box.top + y * s);
}

void set_node_runtime_position(Scene* scene, const char* name, float x, float y) {
  Node* node = find_named_node(scene, name);
  if (node == nullptr) return;
  move_rect_by(*node, x - node->rect.left, y - node->rect.top);
}

void set_node_size(Scene* scene, const char* name, float width, float height) {
  Node* node = find_named_node(scene, name);
  if (node == nullptr) return;
  const float s = detail::node_scale(*node);
  RectF box;
  if (node->parent != nullptr) {
    box = node->parent->rect;
  } else if (node == scene->root.get()) {
    box = {0, 0, scene->viewport_width, scene->viewport_height};
  } else {
    box = scene->root->rect;
  }
  const float box_width = (box.right - box.left) / s;
  const float box_height = (box.bottom - box.top) / s;
  node->width = at_least_zero(width / s);
  node->height = at_least_zero(height / s);
  const float w = node->width * s;
  const float h = node->height * s;
  if ((node->anchors & detail::kAnchorRight) && !(node->anchors & detail::kAnchorLeft)) {
    node->design_right = box_width - (node->rect.right - box.left) / s;
    node->position_x = node->design_left = box_width - node->design_right - node->width;
    node->rect.left = node->rect.right - w;
  } else {
    node->design_right = box_width - (node->position_x + node->width);
    node->rect.right = node->rect.left + w;
  }
  if ((node->anchors & detail::kAnchorBottom) && !(node->anchors & detail::kAnchorTop)) {
    node->design_bottom = box_height - (node->rect.bottom - box.top) / s;
    node->position_y = node->design_top = box_height - node->design_bottom - node->height;
    node->rect.top = node->rect.bottom - h;
  } else {
    node->design_bottom = box_height - (node->position_y + node->height);
    node->rect.bottom = node->rect.top + h;
  }
}

void set_node_align(Scene* scene, const char* name, const char* align) {
  Node* node = find_named_node(scene, name);
  if (node == nullptr || align == nullptr) return;
  node->align = detail::parse_align(align);
}

void set_node_margins(Scene* scene, const char* name, float left, float top, float right,
                      float bottom) {
  Node* node = find_named_node(scene, name);
  if (node == nullptr) return;
  const float s = detail::node_scale(*node);
  node->margin_left = left / s;
  node->margin_top = top / s;
  node->margin_right = right / s;
  node->margin_bottom = bottom / s;
}

void set_node_opacity(Scene* scene, const char* name, float opacity) {
  Node* node = find_named_node(scene, name);
  if (node == nullptr) return;
  node->opacity = opacity > 0 ? (opacity < 1 ? opacity : 1.0f) : 0.0f;
}

void set_node_callout_offset(Scene* scene, const char* name, float pixels) {
  Node* node = find_named_node(scene, name);
  if (node == nullptr) return;
  node->callout_offset = at_least_zero(pixels / detail::node_scale(*node));
}

void set_node_callout_size(Scene* scene, const char* name, float width, float length) {
  Node* node = find_named_node(scene, name);
  if (node == nullptr) return;
  const float s = detail::node_scale(*node);
  node->callout_width = at_least_zero(width / s);
  node->callout_length = at_least_zero(length / s);
}

void set_node_image_index(Scene* scene, const char* name, int index) {
  Node* node = find_scene_node(scene, name);
  if (node == nullptr) return;
  node->image_index = index;
  node->glyph = detail::image_list_bitmap_at(scene, node->images, index);
}

bool set_node_bitmap(Scene* scene, const char* name, const uint8_t* pixels, uint32_t width,
                     uint32_t height, uint32_t stride) {
  Node* node = find_named_node(scene, name);
  if (node == nullptr || pixels == nullptr || width == 0 || height == 0) return false;
  const uint64_t row_bytes = static_cast<uint64_t>(width) * 4;
  if (stride < row_bytes) return false;
  detail::Bitmap bitmap;
  bitmap.identity = allocate_bitmap_identity();
  bitmap.width = width;
  bitmap.height = height;
  bitmap.stride = static_cast<uint32_t>(row_bytes);
  bitmap.pixels.resize(row_bytes * height);
  for (uint32_t row = 0; row < height; ++row) {
    std::memcpy(bitmap.pixels.data() + row * row_bytes,
                pixels + static_cast<uint64_t>(row) * stride, row_bytes);
  }
  if (scene->services != nullptr) scene->services->release_bitmap(node->fill_image.identity);
  node->fill_image = std::move(bitmap);
  node->fill_none = false;
  node->fill_bitmap = true;
  return true;
}

void clear_node_bitmap(Scene* scene, const char* name) {
  Node* node = find_named_node(scene, name);
  if (node == nullptr) return;
  if (scene->services != nullptr) scene->services->release_bitmap(node->fill_image.identity);
  node->fill_image = detail::Bitmap{};
  node->fill_bitmap = false;
}

bool node_uses_fill_bitmap(Scene* scene, const char* name) {
  Node* node = find_named_node(scene, name);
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
  auto list = scene->image_lists.find(image_list);
  if (list == scene->image_lists.end()) return false;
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
  if (width != nullptr) *width = static_cast<int>(std::min<uint32_t>(entry->bitmap.width, INT32_MAX));
  if (height != nullptr) *height = static_cast<int>(std::min<uint32_t>(entry->bitmap.height, INT32_MAX));
  return true;
}

}  // namespace ui::fmx
