// Layout: design geometry (positions, sizes, margins, align and anchors in design units)
// to laid-out rectangles in scene pixels, for one viewport size and scale.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "form/node.h"
#include "form/scene.h"

namespace ui::fmx {

// Lays every node out for a viewport of width x height pixels; a scale of 0 or below
// counts as 1. A root with no design size fills the viewport and so do its children.
// Null scene or root: nothing.
void layout_scene(Scene* scene, float width, float height, float scale);

// The scale of the last layout; 1 when not positive and for a null scene.
float get_scene_dpi_scale(const Scene* scene);

// Union of the rectangles of the visible part of the tree, scene pixels. False for a
// null scene, no root or an invisible root; outputs may be null, written only on success.
bool get_scene_bounds(const Scene* scene, float* left, float* top, float* right, float* bottom);

// Gives the named nodes one common width (design units) that fits their texts and items,
// between min_width and max_width, keeping each right edge. Needs the scene's services.
void fit_text_column(Scene* scene, const std::vector<std::string>& names, float min_width,
                     float max_width);

// Places (label, value) rows as two columns centred in the space left of `anchor`,
// `gap` design units apart. Nothing changes when any node is missing.
void center_text_rows_before(Scene* scene, const char* anchor,
                             const std::vector<std::pair<std::string, std::string>>& pairs,
                             float gap);

namespace detail {

// "Top", "Bottom", "Left"/"FitLeft", "Right"/"FitRight", "Client", "HorzCenter",
// "Scale"; any other text (case-sensitive) is None.
AlignKind parse_align(std::string_view text);

// Lays one node out in its parent's rectangle, then its children.
void layout_node(Node* node, const RectF& parent);

// Centres "Thumb" on the scene's slider_ratio along "SliderPos" (vertical edges kept).
void place_slider_thumb(Scene* scene);
// The same for nodes already found; nothing when either is null.
void place_slider_thumb(const Scene& scene, const Node* slider, Node* thumb);

// Halves away from zero: 10.5 gives 11, -10.5 gives -11.
float round_edge(float value);

}  // namespace detail
}  // namespace ui::fmx
