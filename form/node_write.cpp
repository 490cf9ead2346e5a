/*
 * Writes single properties of a node and marks the scene for a new layout or just a repaint. Each
 * write first brings its input into the stored form (valid text, clamped range, pixels divided by
 * the node's scale), then compares, and returns false without marking when nothing differs. Writes
 * that move or resize a node take a snapshot of its place, change the node and let changed_place
 * decide. The layout reads the design fields, while painting and measuring use the rectangle in
 * pixels, so place writes keep both in step.
 */
#include "form/node_write.h"

#include <algorithm>
#include <cmath>

#include "form/control_behaviours.h"
#include "form/form_names.h"
#include "form/form_values.h"
#include "form/hsl_color.h"
#include "form/layout.h"
#include "form/node_access.h"
#include "form/node_lookup.h"
#include "form/services.h"
#include "form/text_editing.h"
#include "form/wide_iequal.h"

namespace ui::fmx::detail {

namespace {

// Pixels in, pixels out: callers that store the result in design fields divide it by the node's
// scale.
TextSize measure_wrapped(Scene& scene, const Node& node) {
  if (scene.services == nullptr) return {};
  return scene.services->measure_text(text_style_for(node, node.rect.right - node.rect.left), node.text);
}

// Runs the layout again at the size the root already has. A root without a positive size is
// skipped, as there is nothing to lay out into.
void relayout_at_root_size(Scene& scene) {
  if (!scene.root) return;
  const RectF& r = scene.root->rect;
  const float width = r.right - r.left;
  const float height = r.bottom - r.top;
  if (width > 0 && height > 0) layout_scene(&scene, width, height, scene.dpi_scale);
}

// What placing a node decides: its design place and size. The laid-out rectangle follows
// from it; a layout rounds its edges, so a place written again after a layout is no change
// even where the rectangle it would write is the unrounded one.
struct Place {
  float position_x, position_y, width, height;
  float design_left, design_top, design_right, design_bottom;
  explicit Place(const Node& n)
      : position_x(n.position_x), position_y(n.position_y), width(n.width), height(n.height),
        design_left(n.design_left), design_top(n.design_top), design_right(n.design_right),
        design_bottom(n.design_bottom) {}
  // Exact float equality serves here, because the same input through the same arithmetic gives the
  // same numbers.
  bool operator==(const Place& o) const {
    return position_x == o.position_x && position_y == o.position_y && width == o.width &&
           height == o.height && design_left == o.design_left && design_top == o.design_top &&
           design_right == o.design_right && design_bottom == o.design_bottom;
  }
};

// An auto-sized label or text takes the size of its text in its font.
void fit_auto_size(Scene& scene, Node& node) {
  if ((node.kind != NodeKind::Label && node.kind != NodeKind::Text) || !node.auto_size) return;
  const float s = node_scale(node);
  // Measured in pixels, stored in design units: 150 px at scale 1.5 gives width 100. With
  // position_x 20 and a design parent width of 400, design_right becomes 400 - (20 + 100) = 280.
  const TextSize size = measure_wrapped(scene, node);
  // A measured zero, as without services, does not replace the stored width or height.
  if (size.width > 0) node.width = size.width / s;
  if (size.height > 0) node.height = size.height / s;
  node.design_right = node.design_parent_width - (node.position_x + node.width);
  node.design_bottom = node.design_parent_height - (node.position_y + node.height);
  node.rect.right = node.rect.left + size.width;
  node.rect.bottom = node.rect.top + size.height;
}

// The parent's rectangle, or the viewport at the origin for a node without parent.
RectF parent_box(const Scene& scene, const Node& node) {
  if (node.parent != nullptr) return node.parent->rect;
  return {0, 0, scene.viewport_width, scene.viewport_height};
}

// Rectangles are in scene coordinates, not relative to the parent, so the whole subtree has to be
// shifted along. Design fields are left alone.
void move_rect_by(Node& node, float dx, float dy) {
  node.rect.left += dx;
  node.rect.right += dx;
  node.rect.top += dy;
  node.rect.bottom += dy;
  for (auto& child : node.children) move_rect_by(*child, dx, dy);
}

// Moves this node's rectangle and not its children's; the callers change the design place as well
// and mark the layout, which then places the children.
void move_rect_to(Node& node, float x, float y) {
  const float width = node.rect.right - node.rect.left;
  const float height = node.rect.bottom - node.rect.top;
  node.rect = {x, y, x + width, y + height};
}

// Written so that NaN, which fails every comparison, becomes 0.
float at_least_zero(float value) { return value > 0 ? value : 0; }

// The kinds write_value accepts; get_node_value has its own copy of this list.
bool is_value_kind(NodeKind kind) {
  return kind == NodeKind::TrackBar || kind == NodeKind::ProgressBar || kind == NodeKind::SpinBox;
}

// After a place was written: the same place as before puts the node back as it was.
bool changed_place(Scene& scene, const Place& before, const RectF& rect_before, Node& node) {
  // Callers have already overwritten the rectangle with unrounded edges. When the place is the
  // same, the rounded one from the last layout goes back, so a repeated write does not shift the
  // node by a fraction of a pixel.
  if (before == Place(node)) {
    node.rect = rect_before;
    return false;
  }
  mark_layout_changed(scene);
  return true;
}

}  // namespace

bool write_visible(Scene& scene, Node& node, bool visible) {
  if (node.visible == visible) return false;
  node.visible = visible;
  // Marks the layout, not just the paint, as showing or hiding a node can move others.
  mark_layout_changed(scene);
  return true;
}

bool write_enabled(Scene& scene, Node& node, bool enabled) {
  if (node.enabled == enabled) return false;
  node.enabled = enabled;
  mark_paint_changed(scene);
  return true;
}

// False is ignored for a radio button: it can be switched on here but not off. Kinds other than
// check box and radio button are left unchanged.
bool write_checked(Scene& scene, Node& node, bool checked) {
  bool changed = false;
  if (node.kind == NodeKind::CheckBox) {
    changed = node.is_checked != checked;
    node.is_checked = checked;
  } else if (node.kind == NodeKind::RadioButton && checked) {
    changed = activate_radio_button(node);
  }
  if (changed) mark_paint_changed(scene);
  return changed;
}

bool write_button_state(Scene& scene, Node& node, bool pressed, bool pressed2) {
  if (!is_button_kind(node.kind)) return false;
  // The second state holds only together with the first: (false, true) is stored as (false,
  // false). Done before the comparison, so repeating such a call counts as no change.
  pressed2 = pressed && pressed2;
  if (node.is_pressed == pressed && node.is_pressed2 == pressed2) return false;
  node.is_pressed = pressed;
  node.is_pressed2 = pressed2;
  mark_paint_changed(scene);
  return true;
}

bool write_text(Scene& scene, Node& node, std::wstring_view text) {
  // Texts from outside (file names, tags, service replies) enter the scene as valid
  // Unicode only: the text services refuse anything else.
  std::wstring valid = to_valid_scalar_text(text);
  switch (node.kind) {
    case NodeKind::Edit: {
      const size_t end = valid.size();
      // Writing an edit also puts the caret and anchor at the end, drops the selection and scrolls
      // back to the start. The same text with the caret elsewhere is therefore still a change:
      // "abc" with the caret at 1 moves it to 3.
      if (node.text == valid && node.caret_index == end && node.anchor_index == end && !node.caret_trailing &&
          !node.anchor_trailing && node.scroll_x == 0) {
        return false;
      }
      node.text = std::move(valid);
      node.caret_index = node.anchor_index = end;
      node.caret_trailing = node.anchor_trailing = false;
      node.scroll_x = 0;
      node.caret_time = scene.services != nullptr ? scene.services->tick_count_ms() : 0;
      mark_paint_changed(scene);
      return true;
    }
    case NodeKind::ComboBox: {
      int32_t index = -1;
      // A text that matches an item selects it and takes over the item's spelling, so the
      // comparison below sees the final text. A text without a match is kept with index -1.
      for (size_t i = 0; i < node.items.size(); ++i) {
        if (wide_iequal(node.items[i], valid)) {
          index = static_cast<int32_t>(i);
          valid = node.items[i];
          break;
        }
      }
      if (node.text == valid && node.item_index == index) return false;
      node.text = std::move(valid);
      node.item_index = index;
      mark_paint_changed(scene);
      return true;
    }
    case NodeKind::TabItem: {
      if (node.text == valid) return false;
      const float s = node_scale(node);
      // The part of the tab's width that is not text, at least 16, carried over to the new text.
      // It must be measured before the text is replaced. At scale 1, width 80 with a 50 px text
      // leaves 30, so a 70 px text gives width 100; width 60 would leave 10 and is raised to 16.
      const float tab_extra = std::max(node.width - measure_wrapped(scene, node).width / s, 16.0f);
      node.text = std::move(valid);
      node.width = tab_extra + measure_wrapped(scene, node).width / s;
      node.design_right = node.design_parent_width - (node.width + node.position_x);
      mark_layout_changed(scene);
      // A tab's width affects its neighbours, so the layout runs at once and the rectangles are
      // current on return.
      relayout_at_root_size(scene);
      return true;
    }
    default:
      break;
  }
  if (node.text == valid) return false;
  node.text = std::move(valid);
  if ((node.kind == NodeKind::Label || node.kind == NodeKind::Text) && node.auto_size) {
    // Taken after the text was replaced, which is fine because the text is no part of a place, but
    // it has to precede fit_auto_size.
    const Place before(node);
    const RectF rect_before = node.rect;
    fit_auto_size(scene, node);
    if (changed_place(scene, before, rect_before, node)) return true;
    // The same size: the rectangle keeps what the last layout gave it.
  }
  // Reached when the size did not change: other letters in the same box need a repaint but no
  // layout.
  mark_paint_changed(scene);
  return true;
}

bool write_font_size(Scene& scene, Node& node, float pixels) {
  // Stored without the scale: 18 px at scale 1.5 gives 12. Anything not above 1 becomes 1.
  float size = pixels / node_scale(node);
  size = size > 1 ? size : 1;  // NaN too
  if (node.font_size == size) return false;
  node.font_size = size;
  // Has to follow the assignment, since the measurement reads the font from the node. The layout
  // is marked for nodes without auto size too.
  fit_auto_size(scene, node);
  mark_layout_changed(scene);
  return true;
}

bool write_word_wrap(Scene& scene, Node& node, bool wrap) {
  if (node.word_wrap == wrap) return false;
  node.word_wrap = wrap;
  fit_auto_size(scene, node);
  mark_layout_changed(scene);
  return true;
}

bool write_font_family(Scene& scene, Node& node, std::wstring_view family) {
  std::wstring valid = to_valid_scalar_text(family);
  // Compared after the conversion, because the node stores the converted name.
  if (node.font_family == valid) return false;
  node.font_family = std::move(valid);
  fit_auto_size(scene, node);
  mark_layout_changed(scene);
  return true;
}

bool write_text_color(Scene& scene, Node& node, uint32_t argb) {
  if (node.font_color == argb) return false;
  node.font_color = argb;
  mark_paint_changed(scene);
  return true;
}

bool write_value(Scene& scene, Node& node, double value) {
  if (!is_value_kind(node.kind)) return false;
  // std::clamp needs its bounds in order, so a node without a proper range (min not below max)
  // takes the value as it is. In a range of 0 to 100, writing 120 to a node already at 100 is no
  // change.
  if (node.min < node.max) value = std::clamp(value, node.min, node.max);
  if (node.value == value) return false;
  node.value = value;
  mark_paint_changed(scene);
  return true;
}

bool write_color(Scene& scene, Node& panel, uint32_t argb) {
  if (panel.kind != NodeKind::ColorPanel) return false;
  float hue = 0, saturation = 0, lightness = 0, alpha = 1;
  argb_to_hsl(argb, hue, saturation, lightness, alpha);
  // A grey has no hue of its own. Writing a grey to a panel with hue 0.6 keeps 0.6, so the hue
  // selection does not jump.
  const float new_hue = saturation > 0.00001f ? hue : panel.hue;  // a grey keeps the hue the user chose
  // Without use_alpha the alpha field is held at 1, while the colour is still stored with the
  // alpha bits it came with.
  const float new_alpha = panel.use_alpha ? alpha : 1.0f;
  if (panel.color == argb && panel.hue == new_hue && panel.saturation == saturation &&
      panel.lightness == lightness && panel.alpha == new_alpha) {
    return false;
  }
  panel.color = argb;
  panel.hue = new_hue;
  panel.saturation = saturation;
  panel.lightness = lightness;
  panel.alpha = new_alpha;
  mark_paint_changed(scene);
  return true;
}

bool write_position(Scene& scene, Node& node, float x, float y) {
  const Place before(node);
  const RectF rect_before = node.rect;
  const float s = node_scale(node);
  const RectF box = parent_box(scene, node);
  const float rx = x - box.left;
  const float ry = y - box.top;
  // Scene pixels become design units from the parent's corner. At scale 2, x 140 in a parent
  // starting at 100 gives (140 - 100) / 2 = 20. With the parent 400 px wide and a node width of
  // 50, design_right is 200 - (50 + 20) = 130.
  node.position_x = node.design_left = rx / s;
  node.position_y = node.design_top = ry / s;
  node.design_right = (box.right - box.left) / s - (node.width + rx / s);
  node.design_bottom = (box.bottom - box.top) / s - (node.height + ry / s);
  move_rect_to(node, x, y);
  return changed_place(scene, before, rect_before, node);
}

bool write_local_position(Scene& scene, Node& node, float x, float y) {
  const Place before(node);
  const RectF rect_before = node.rect;
  const float s = node_scale(node);
  const RectF box = parent_box(scene, node);
  // The input is already in design units, so it is stored as given and the scale is applied to the
  // rectangle: 20 at scale 2 in a parent starting at 100 lands at 140.
  node.position_x = node.design_left = x;
  node.position_y = node.design_top = y;
  node.design_right = (box.right - box.left) / s - (node.width + x);
  node.design_bottom = (box.bottom - box.top) / s - (node.height + y);
  move_rect_to(node, box.left + x * s, box.top + y * s);
  return changed_place(scene, before, rect_before, node);
}

// Moves the drawn rectangles of the node and its subtree and leaves the design place alone, so a
// later layout still starts from the old place. That is also why a repaint is enough.
bool write_runtime_position(Scene& scene, Node& node, float x, float y) {
  const float dx = x - node.rect.left;
  const float dy = y - node.rect.top;
  if (dx == 0 && dy == 0) return false;
  move_rect_by(node, dx, dy);
  mark_paint_changed(scene);
  return true;
}

bool write_size(Scene& scene, Node& node, float width, float height) {
  const Place before(node);
  const RectF rect_before = node.rect;
  const float s = node_scale(node);
  RectF box;
  // The box that the right and bottom distances are measured from: the parent, the viewport for
  // the root itself, or the root's rectangle for another node without a parent.
  if (node.parent != nullptr) {
    box = node.parent->rect;
  } else if (&node == scene.root.get() || !scene.root) {
    box = {0, 0, scene.viewport_width, scene.viewport_height};
  } else {
    box = scene.root->rect;
  }
  const float box_width = (box.right - box.left) / s;
  const float box_height = (box.bottom - box.top) / s;
  node.width = at_least_zero(width / s);
  node.height = at_least_zero(height / s);
  // Taken back from the stored width, so a negative request gives a rectangle of width 0 instead
  // of an inverted one.
  const float w = node.width * s;
  const float h = node.height * s;
  // Anchored to the right alone: the right edge stays and the left one moves. At scale 1, in a box
  // from 0 to 400 with the right edge at 390, a new width of 100 keeps design_right at 10 and
  // gives position_x 290.
  if ((node.anchors & kAnchorRight) && !(node.anchors & kAnchorLeft)) {
    node.design_right = box_width - (node.rect.right - box.left) / s;
    node.position_x = node.design_left = box_width - node.design_right - node.width;
    node.rect.left = node.rect.right - w;
  } else {
    // In the other cases the left edge stays: position_x 20 and width 100 in a box of 400 give
    // design_right 280.
    node.design_right = box_width - (node.position_x + node.width);
    node.rect.right = node.rect.left + w;
  }
  // The same choice for the vertical axis, made independently, so a node can grow leftwards and
  // downwards at once.
  if ((node.anchors & kAnchorBottom) && !(node.anchors & kAnchorTop)) {
    node.design_bottom = box_height - (node.rect.bottom - box.top) / s;
    node.position_y = node.design_top = box_height - node.design_bottom - node.height;
    node.rect.top = node.rect.bottom - h;
  } else {
    node.design_bottom = box_height - (node.position_y + node.height);
    node.rect.bottom = node.rect.top + h;
  }
  return changed_place(scene, before, rect_before, node);
}

bool write_align(Scene& scene, Node& node, AlignKind align) {
  if (node.align == align) return false;
  node.align = align;
  mark_layout_changed(scene);
  return true;
}

bool write_margins(Scene& scene, Node& node, float left, float top, float right, float bottom) {
  const float s = node_scale(node);
  // Margins are stored in design units, so the division has to come before the comparison: 12 px
  // at scale 1.5 is compared and stored as 8. Negative margins pass unchanged.
  left /= s;
  top /= s;
  right /= s;
  bottom /= s;
  if (node.margin_left == left && node.margin_top == top && node.margin_right == right &&
      node.margin_bottom == bottom) {
    return false;
  }
  node.margin_left = left;
  node.margin_top = top;
  node.margin_right = right;
  node.margin_bottom = bottom;
  mark_layout_changed(scene);
  return true;
}

bool write_opacity(Scene& scene, Node& node, float opacity) {
  // Limits to 0..1; NaN fails the first test and becomes 0.
  opacity = opacity > 0 ? (opacity < 1 ? opacity : 1.0f) : 0.0f;
  if (node.opacity == opacity) return false;
  node.opacity = opacity;
  mark_paint_changed(scene);
  return true;
}

bool write_callout_offset(Scene& scene, Node& node, float pixels) {
  // Clamped before the comparison, so a negative offset on a node already at 0 changes nothing.
  const float offset = at_least_zero(pixels / node_scale(node));
  if (node.callout_offset == offset) return false;
  node.callout_offset = offset;
  mark_paint_changed(scene);
  return true;
}

bool write_callout_size(Scene& scene, Node& node, float width, float length) {
  const float s = node_scale(node);
  width = at_least_zero(width / s);
  length = at_least_zero(length / s);
  if (node.callout_width == width && node.callout_length == length) return false;
  node.callout_width = width;
  node.callout_length = length;
  mark_paint_changed(scene);
  return true;
}

bool write_image_index(Scene& scene, Node& node, int index) {
  // Looked up even when the index is the same, and compared too, so a node whose list now gives
  // another bitmap for that index is still updated.
  const Bitmap* glyph = image_list_bitmap_at(&scene, node.images, index);
  if (node.image_index == index && node.glyph == glyph) return false;
  node.image_index = index;
  node.glyph = glyph;
  mark_paint_changed(scene);
  return true;
}

// Searches the tree twice by name at each call. A caller that writes often can resolve both nodes
// once and use the overload below.
bool write_slider_ratio(Scene& scene, double ratio) {
  if (!scene.root) return false;
  return write_slider_ratio(scene, find_scene_node(&scene, form_names::kPositionSlider),
                            find_scene_node(&scene, form_names::kPositionSliderThumb), ratio);
}

bool write_slider_ratio(Scene& scene, const Node* slider, Node* thumb, double ratio) {
  if (!scene.root) return false;
  // While the position slider holds the capture, written ratios are refused, so they do not pull
  // the knob away from the user's drag.
  if (scene.captured != nullptr && scene.captured->name == form_names::kPositionSlider) return false;
  ratio = ratio > 0 ? (ratio < 1 ? ratio : 1.0) : 0.0;  // NaN reads 0
  if (scene.slider_ratio == ratio) return false;
  // Stored before the thumb is placed, because place_slider_thumb is given the scene and not the
  // ratio.
  scene.slider_ratio = ratio;
  // Without both nodes there is no knob position to compare, so the change of ratio alone marks
  // the paint.
  if (slider == nullptr || thumb == nullptr) {
    mark_paint_changed(scene);
    return true;
  }
  // A playing media moves the ratio at every pass, mostly by less than a pixel: the knob is
  // drawn anew only when it lands on another device pixel.
  const float scale = get_scene_dpi_scale(&scene);
  // Taken before the knob moves. At scale 1.5, going from 100.0 to 100.2 stays on pixel 150 and
  // marks nothing, while 100.4 gives 150.6, rounds to 151 and repaints. The return value is true
  // in both cases, since the ratio itself changed.
  const long before = std::lround(thumb->rect.left * scale);
  place_slider_thumb(scene, slider, thumb);
  if (std::lround(thumb->rect.left * scale) != before) mark_paint_changed(scene);
  return true;
}

}  // namespace ui::fmx::detail
