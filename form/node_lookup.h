// Finding nodes by their object name.
#pragma once

#include <cstdint>

#include "form/node.h"

namespace ui::fmx {
struct Scene;
}

namespace ui::fmx::detail {

// Depth first in child order, a node before its children; the first exact (byte for
// byte) match. Null for a null node or name, or no match.
Node* find_node_recursive(Node* node, const char* name);

// How many searches by name (each of the finders here counts one) ran in this process so far,
// so that a caller can check that a path it runs often searches nothing.
uint64_t name_searches();

// find_node_recursive from the scene's root; null for a null scene or root.
Node* find_scene_node(const Scene* scene, const char* name);

// As find_scene_node, but a null or empty name is refused before the search.
Node* find_named_node(const Scene* scene, const char* name);

// The node's runtime scale when positive, else 1.
float node_scale(const Node& node);

}  // namespace ui::fmx::detail
