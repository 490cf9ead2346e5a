// Checks of laid-out form scenes that hold in every language and at every size: texts fit the
// room their control gives them, controls do not overlap, and the start-up walk of the form UI
// that disables what this platform does not support.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "form/scene.h"

namespace test {

// The shown nodes of the scene, measured with the scene's own services: one line per text that
// is wider or taller than the room its kind of control leaves it.
std::vector<std::string> TextsThatDoNotFit(ui::fmx::Scene* scene);

// One line per pair of shown controls or texts whose rectangles overlap (a node and the nodes
// inside it are not compared). Hidden nodes, unselected tab pages and `allowed` pairs (both
// names, either order) are left out.
std::vector<std::string> OverlappingNodes(ui::fmx::Scene* scene,
                                          std::span<const std::pair<std::string_view, std::string_view>> allowed = {});

// The form UI's start-up walk over a scene: a control whose name is not allowed is disabled;
// the names disabled, in walk order.
std::vector<std::string> DisableUnsupported(ui::fmx::Scene* scene, std::span<const std::string_view> allowed);

}  // namespace test
