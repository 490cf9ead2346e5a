/*
 * Finds nodes by walking the tree from a scene's root, and counts each walk. The checks for null
 * sit in the outer functions, so the recursion itself runs on valid pointers.
 */
#include "form/node_lookup.h"

#include <atomic>
#include <cstring>

#include "form/scene.h"

namespace ui::fmx::detail {

namespace {

// Relaxed order is enough, as the count guards no other data.
std::atomic<uint64_t> searches{0};

Node* search(Node* node, const char* name) {
  if (node->name == name) return node;
  for (auto& child : node->children) {
    if (Node* found = search(child.get(), name)) return found;
  }
  return nullptr;
}

}  // namespace

Node* find_node_recursive(Node* node, const char* name) {
  if (node == nullptr || name == nullptr) return nullptr;
  // Counted here and not in the recursion, so one lookup adds one however many nodes it visits.
  searches.fetch_add(1, std::memory_order_relaxed);
  return search(node, name);
}

uint64_t name_searches() { return searches.load(std::memory_order_relaxed); }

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
