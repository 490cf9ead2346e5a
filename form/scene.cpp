/*
 * Releases a scene's bitmaps and deletes it, and fills in what nodes derive from loaded data:
 * image pointers and distances to the parent's edges. Teardown passes one set of released
 * identities through the tree and the image lists, so a shared bitmap is released once. The
 * rebuild functions store pointers into scene->image_lists and must run again when those lists
 * change.
 */
#include "form/scene.h"

#include "form/form_values.h"
#include "form/services.h"

namespace ui::fmx {

namespace {

void release_once(Services* services, uint64_t identity, std::set<uint64_t>& released) {
  if (services == nullptr || identity == 0) return;
  // insert reports true only for a new identity: if two nodes share 7, the second call releases
  // nothing.
  if (released.insert(identity).second) services->release_bitmap(identity);
}

void release_tree(Services* services, detail::Node* node, std::set<uint64_t>& released) {
  detail::release_node_bitmap_handles(services, node, released);
  for (auto& child : node->children) release_tree(services, child.get(), released);
}

}  // namespace

void destroy_scene(Scene* scene) {
  if (scene == nullptr) return;
  std::set<uint64_t> released;
  // Bitmaps go before the delete, since their identities are read from the nodes and lists it
  // destroys.
  if (scene->root) release_tree(scene->services, scene->root.get(), released);
  for (auto& [name, items] : scene->image_lists) {
    for (auto& item : items) release_once(scene->services, item.bitmap.identity, released);
  }
  delete scene;
}

namespace detail {

void release_node_bitmap_handles(Services* services, Node* node, std::set<uint64_t>& released) {
  if (node == nullptr) return;
  // The glyph and grid_images are left out because they only point to image list entries, which
  // destroy_scene releases from the lists.
  for (const Bitmap* bitmap :
       {&node->fill_image, &node->up_image, &node->down_image, &node->over_image,
        &node->disabled_image, &node->down_over_image, &node->down2_image,
        &node->down2_over_image}) {
    release_once(services, bitmap->identity, released);
  }
}

void rebuild_control_images_recursive(Scene* scene, Node* node) {
  if (scene == nullptr || node == nullptr) return;
  // Cleared first, so a node whose list or index no longer fits does not keep an old pointer.
  node->glyph = nullptr;
  if ((node->kind == NodeKind::Button || node->kind == NodeKind::SpeedButton) &&
      !node->images.empty() && node->image_index >= 0) {
    auto list = scene->image_lists.find(node->images);
    if (list != scene->image_lists.end() &&
        static_cast<size_t>(node->image_index) < list->second.size()) {
      const Bitmap& entry = list->second[static_cast<size_t>(node->image_index)].bitmap;
      if (bitmap_is_usable(entry)) node->glyph = &entry;
    }
  }
  for (auto& child : node->children) rebuild_control_images_recursive(scene, child.get());
}

void rebuild_grid_images_recursive(Scene* scene, Node* node) {
  if (scene == nullptr || node == nullptr) return;
  node->grid_images.clear();
  if (node->kind == NodeKind::StringGrid && !node->images.empty()) {
    auto list = scene->image_lists.find(reduce_to_last_dot_part(trim_copy(node->images)));
    if (list != scene->image_lists.end()) {
      for (const ImageListItem& item : list->second) {
        // An unusable bitmap leaves a null in its place, so positions match the image list: if the
        // second of three is unusable, the third stays at index 2.
        node->grid_images.push_back(bitmap_is_usable(item.bitmap) ? &item.bitmap : nullptr);
      }
    }
  }
  for (auto& child : node->children) rebuild_grid_images_recursive(scene, child.get());
}

void assign_design_parent(Node* node, float parent_width, float parent_height) {
  if (node == nullptr) return;
  node->design_parent_width = parent_width;
  node->design_parent_height = parent_height;
  node->design_left = node->position_x;
  node->design_top = node->position_y;
  // The gap to the parent's right edge: a parent 200 wide with a node at 20, 50 wide, gives 130.
  // It is negative if the node sticks out.
  node->design_right = parent_width - (node->position_x + node->width);
  node->design_bottom = parent_height - (node->position_y + node->height);
  // Children measure against this node's own size, not the size passed in.
  for (auto& child : node->children) assign_design_parent(child.get(), node->width, node->height);
}

}  // namespace detail
}  // namespace ui::fmx
