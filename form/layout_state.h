// What laying scenes out reads and writes. The layout state is hashed: every node's design
// geometry, docking, anchors, scale, visibility, font and text, and its laid-out rectangle,
// with the scene's viewport and slider. A layout's record keeps what one layout changed, so
// that the same layout of the same state can be had again by putting that back.
#pragma once

#include <vector>

#include "form/fingerprint.h"
#include "form/node.h"
#include "form/scene.h"

namespace ui::fmx {

// Adds the scene's layout state to `print`; a null scene adds a mark of its own.
void add_layout_state(Fingerprint& print, const Scene* scene);

// The places a layout gave the nodes of some scenes: each node's design place and size, its
// scale, visibility and laid-out rectangle, and each scene's viewport.
class LayoutRecord {
 public:
  // Takes the places before the layout; null scenes are passed over.
  void before(const std::vector<Scene*>& scenes);
  // Keeps of the places after it those that changed. The scenes must be the ones given to
  // before, with the same nodes.
  void after(const std::vector<Scene*>& scenes);
  // Puts back what the layout changed, as laying out the state it started from would.
  void replay() const;

  struct Place {
    detail::Node* node = nullptr;
    float position_x = 0, position_y = 0, width = 0, height = 0;
    float design_left = 0, design_top = 0, design_right = 0, design_bottom = 0;
    float runtime_scale = 1;
    bool visible = true;
    detail::RectF rect;
  };
  struct Viewport {
    Scene* scene = nullptr;
    float width = 0, height = 0, dpi_scale = 1;
  };

 private:
  std::vector<Place> places_;  // before: every node; after: the changed ones
  std::vector<Viewport> viewports_;
};

}  // namespace ui::fmx
