/*
 * Folds the state of a scene into one 64-bit value that can be compared between frames.
 * MainLayerRevision seeds the fingerprint with the scene's own address and settings, then AddNode
 * walks the node tree depth first, adding a node's fields before its children's. Object addresses
 * are part of the input, so a value means something only within the running process.
 */
#include "app/main_layer_revision.h"

#include <algorithm>
#include <cmath>

#include "form/fingerprint.h"
#include "form/node.h"
#include "form/scene.h"

namespace tl::app {
namespace {

using ui::fmx::Fingerprint;
using ui::fmx::detail::Bitmap;
using ui::fmx::detail::Node;

void AddBitmap(Fingerprint& f, const Bitmap* bitmap) {
  // The address goes in even when null, so gaining or losing a picture counts; the identity is
  // read only behind the null check.
  f.add(bitmap);
  if (bitmap != nullptr) f.add(bitmap->identity);
}

// Every field the renderer paints from, hidden nodes included (a tab control draws the
// headers of all its items). Of a grid only the rows that can show around its top row.
void AddNode(Fingerprint& f, const Node& n) {
  f.add(&n);
  f.add(n.kind);
  f.add(n.visible);
  f.add(n.enabled);
  f.add(n.is_selected);
  f.add(n.is_checked);
  f.add(n.is_pressed);
  f.add(n.is_pressed2);
  f.add(n.hovered);
  f.add(n.armed);
  f.add(n.word_wrap);
  f.add(n.focused);
  f.add(n.password);
  f.add(n.vertical);
  f.add(n.use_alpha);
  f.add(n.caret_time);
  f.add(n.caret_index);
  f.add(n.caret_trailing);
  f.add(n.anchor_trailing);
  f.add(n.anchor_index);
  f.add(n.scroll_x);
  f.add(n.image_margins);
  f.add(n.opacity);
  f.add(n.x_radius);
  f.add(n.y_radius);
  f.add(n.callout_width);
  f.add(n.callout_length);
  f.add(n.callout_offset);
  f.add(n.width);
  f.add(n.height);
  f.add(n.runtime_scale);
  f.add(n.font_size);
  f.add(n.font_family);
  f.add(n.bold);
  f.add(n.value);
  f.add(n.min);
  f.add(n.max);
  f.add(n.frequency);
  f.add(n.spin_direction);
  f.add(n.item_index);
  f.add(n.image_index);
  f.add(n.row_count);
  f.add(n.row);
  f.add(n.top_row);
  f.add(n.show_header);
  f.add(n.row_lines);
  f.add(n.col_lines);
  f.add(n.row_select);
  f.add(n.fill_color);
  f.add(n.font_color);
  f.add(n.has_fill);
  f.add(n.fill_none);
  f.add(n.fill_bitmap);
  f.add(n.glow_enabled);
  f.add(n.glow_softness);
  f.add(n.glow_opacity);
  f.add(n.glow_color);
  f.add(n.color);
  f.add(n.hue);
  f.add(n.saturation);
  f.add(n.lightness);
  f.add(n.alpha);
  f.add(n.horz_align);
  f.add(n.vert_align);
  f.add(n.rect.left);
  f.add(n.rect.top);
  f.add(n.rect.right);
  f.add(n.rect.bottom);
  f.add(n.text);
  f.add(n.text_prompt);
  for (const Bitmap* image : {&n.fill_image, &n.up_image, &n.down_image, &n.over_image, &n.disabled_image,
                              &n.down_over_image, &n.down2_image, &n.down2_over_image}) {
    // These pictures are members of the node, whose address is already in, so their identity is
    // enough.
    f.add(image->identity);
  }
  AddBitmap(f, n.glyph);
  f.add(n.items.size());
  for (const auto& item : n.items) f.add(item);
  f.add(n.item_images.size());
  for (const Bitmap* image : n.item_images) AddBitmap(f, image);
  f.add(n.grid_images.size());
  for (const Bitmap* image : n.grid_images) AddBitmap(f, image);
  f.add(n.grid_rows.size());
  if (!n.grid_rows.empty()) {
    // Rows are taken as 24 units high times the scale, at least 1, which keeps the division below
    // from hitting zero.
    const float rowHeight = std::max(24 * n.runtime_scale, 1.0f);
    const float shown = std::clamp((n.rect.bottom - n.rect.top) / rowHeight, 0.0f, 4096.0f);
    // A NaN passes through the clamp, and converting it to an integer would be undefined, so it
    // becomes 4096 rows. The 2 extra rows are a margin for partly visible ones.
    const auto reach = static_cast<int64_t>(std::isfinite(shown) ? shown : 4096.0f) + 2;
    const auto count = static_cast<int64_t>(n.grid_rows.size());
    const int64_t top = std::clamp<int64_t>(n.top_row, 0, count);
    // With a scale of 1, a height of 240, top row 50 and 1000 rows, reach is 12 and rows 38 to 61
    // are added. A change in a row outside that range leaves the value as it was.
    for (int64_t r = std::max<int64_t>(top - reach, 0); r < std::min(top + reach, count); ++r) {
      const auto& cells = n.grid_rows[static_cast<size_t>(r)];
      f.add(cells.size());
      for (const auto& cell : cells) f.add(cell);
    }
  }
  f.add(n.children.size());
  // A child pointer is followed unchecked, so it must not be null.
  for (const auto& child : n.children) AddNode(f, *child);
}

}  // namespace

uint64_t MainLayerRevision(const ui::fmx::Scene& scene) {
  Fingerprint f;
  f.add(&scene);
  f.add(scene.is_form);
  f.add(scene.dpi_scale);
  if (scene.root) AddNode(f, *scene.root);
  return f.value();
}

}  // namespace tl::app
