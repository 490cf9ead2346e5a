#include "form/node_lookup.h"

#include <cstring>

#include "form/scene.h"

namespace ui::fmx::detail {

Node* find_node_recursive(Node* node, const char* name) {
  if (node == nullptr || name == nullptr) return nullptr;
  if (node->name == name) return node;
  for (auto& child : node->children) {
    if (Node* found = find_node_recursive(child.get(), name)) return found;
  }
  return nullptr;
}

Node* find_scene_node(const Scene* scene, const char* name) {
  if (scene == nullptr) return nullptr;
  return find_node_recursive(scene->root.get(), name);
}

Node* find_named_node(const Scene* scene, const char* name) {
  if (name == nullptr || name[0] == '\0') return nullptr;
  return find_scene_node(scene, name);
}

float node_scale(const Node& node) { return node.runtime_scale > 0 ? node.runtime_scale : 1.0f; }

}  // namespace ui::fmx::detail
