/*
 * Walks the form trees on screen and feeds what they show into one hash. The main layers come
 * first, each with its offset, then the message box while it is visible. Within a scene the walk
 * starts at the root node and goes depth first through the children. The result is useful only in
 * comparison with an earlier one from the same run, since pointers to scenes and nodes go in as
 * well.
 */
#include "app/interface_look.h"

#include <algorithm>
#include <string>
#include <vector>

#include "form/fingerprint.h"
#include "form/node.h"
#include "form/scene.h"
#include "host/shared_fmx_ui.h"

namespace tl::app {
namespace {

using ui::fmx::Fingerprint;

// The rows a grid can show at once; rows further down change the look only through the
// row count or a scroll.
constexpr size_t kGridRowsLooked = 64;

void AddNode(Fingerprint& f, const ui::fmx::detail::Node& node) {
  f.add(node.visible);
  // A hidden node adds only its false flag and its children are skipped. Changes inside a hidden
  // panel thus leave the result alone, while showing or hiding the panel alters it.
  if (!node.visible) return;
  f.add(&node);
  f.add(node.enabled);
  f.add(node.is_selected);
  f.add(node.is_checked);
  f.add(node.is_pressed);
  f.add(node.is_pressed2);
  f.add(node.hovered);
  f.add(node.armed);
  f.add(node.focused);
  f.add(node.caret_time);
  f.add(node.caret_index);
  f.add(node.anchor_index);
  f.add(node.scroll_x);
  f.add(node.opacity);
  f.add(node.rect.left);
  f.add(node.rect.top);
  f.add(node.rect.right);
  f.add(node.rect.bottom);
  f.add(node.value);
  f.add(node.min);
  f.add(node.max);
  f.add(node.spin_direction);
  f.add(node.item_index);
  f.add(node.image_index);
  f.add(node.row_count);
  f.add(node.row);
  f.add(node.top_row);
  f.add(node.fill_color);
  f.add(node.font_color);
  f.add(node.has_fill);
  f.add(node.fill_none);
  f.add(node.glow_enabled);
  f.add(node.color);
  f.add(node.hue);
  f.add(node.saturation);
  f.add(node.lightness);
  f.add(node.alpha);
  f.add(node.glyph);
  f.add(node.text);
  f.add(node.items.size());
  for (const auto& item : node.items) f.add(item);
  f.add(node.grid_rows.size());
  // Clamps the range to rows that exist. With 100 rows, a top_row of 50 reads rows 50 to 99, -1
  // starts at row 0, and 200 gives an empty range.
  const size_t first = std::min(static_cast<size_t>(std::max(node.top_row, 0)), node.grid_rows.size());
  const size_t last = std::min(first + kGridRowsLooked, node.grid_rows.size());
  for (size_t r = first; r < last; ++r) {
    for (const auto& cell : node.grid_rows[r]) f.add(cell);
  }
  for (const auto& child : node.children) AddNode(f, *child);
}

void AddScene(Fingerprint& f, const ui::fmx::Scene& scene) {
  f.add(&scene);
  f.add(scene.slider_ratio);
  if (scene.root) AddNode(f, *scene.root);
}

}  // namespace

uint64_t InterfaceLook(const tl::SharedFmxUi& forms) {
  Fingerprint f;
  forms.forEachMainLayer([&](ui::fmx::Scene& layer, float dx, float dy) {
    f.add(dx);
    f.add(dy);
    AddScene(f, layer);
  });
  // Added even when false, so that closing the message box changes the result too.
  f.add(forms.messageVisible());
  if (forms.messageVisible() && forms.messageScene() != nullptr) AddScene(f, *forms.messageScene());
  return f.value();
}

}  // namespace tl::app
