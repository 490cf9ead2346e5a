/*
 * Keyboard and pointer editing for the focused node. Characters, pastes and keys change a node's
 * text, caret and anchor, where equal indices mean no selection. Edits to an Edit node then pass
 * through caret_changed, which stamps the caret time and has refresh_edit_view scroll the caret
 * into view. Indices count wide characters of the text, and host answers are capped before they
 * are used on it. Combo and spin boxes only step their value.
 */
#include "form/text_editing.h"

#include <algorithm>

#include "form/form_values.h"
#include "form/input_watch.h"
#include "form/node_lookup.h"

namespace ui::fmx {

namespace {

using detail::Node;
using detail::NodeKind;

// The renderer draws password characters as U+2022 bullets; measuring the same
// character keeps clicks and scrolling on the bullets the user sees.
constexpr wchar_t kPasswordBullet = 0x2022;

bool is_edit(const Node* node) { return node != nullptr && node->kind == NodeKind::Edit; }

Node* focused_node(Scene* scene) { return scene != nullptr ? scene->focused : nullptr; }

// Without services there is no clock, and the caret time becomes 0.
uint64_t now_ms(const Scene* scene) {
  return scene != nullptr && scene->services != nullptr ? scene->services->tick_count_ms() : 0;
}

size_t selection_start(const Node& node) { return std::min(node.caret_index, node.anchor_index); }
size_t selection_end(const Node& node) { return std::max(node.caret_index, node.anchor_index); }

// Keeps indices inside the text whatever a host or an earlier setter left there.
void clamp_caret(Node& node) {
  node.caret_index = std::min(node.caret_index, node.text.size());
  node.anchor_index = std::min(node.anchor_index, node.text.size());
}

// The caller chooses the side: `trailing` false ties the caret to the character before the index,
// true to the one after it.
void collapse_to(Node& node, size_t index, bool trailing) {
  node.caret_index = node.anchor_index = index;
  node.caret_trailing = node.anchor_trailing = trailing;
}

// Needs start <= end <= text length, so callers clamp the caret first.
void remove_range(Node& node, size_t start, size_t end) {
  node.text.erase(start, end - start);
  collapse_to(node, start, true);
}

// Call it once text and indices are final, since the scrolling measures them.
void caret_changed(Scene* scene, Node& node) {
  node.caret_time = now_ms(scene);
  refresh_edit_view(scene, &node);
}

// `index` must be below the item count; the shown text follows the index.
bool select_combo_item(Node& combo, size_t index) {
  combo.item_index = static_cast<int32_t>(index);
  combo.text = combo.items[index];
  return true;
}

bool combo_keydown(Node& combo, Key key) {
  const size_t count = combo.items.size();
  if (count == 0) return false;
  const bool backward = key == Key::Left || key == Key::Up;
  const bool forward =
      key == Key::Right || key == Key::Down || key == Key::Return || key == Key::Space;
  // Without a selection (or with an index that no longer names an item) the box starts
  // at item 0. A key it does not use leaves the index alone, so that the index never
  // names an item the box does not show.
  if (combo.item_index < 0 || static_cast<size_t>(combo.item_index) >= count) {
    // Steps are taken as if from item 0: with three items, backward wraps to item 2 and forward
    // goes to item 1.
    if (backward) return select_combo_item(combo, count - 1);
    if (forward) return select_combo_item(combo, count == 1 ? 0 : 1 % count);
    return false;
  }
  const size_t i = static_cast<size_t>(combo.item_index);
  // Both directions wrap around: with three items, forward from 2 gives (2 + 1) % 3 = 0, and
  // backward from 0 gives 2.
  if (backward) return select_combo_item(combo, i == 0 ? count - 1 : i - 1);
  if (forward) return select_combo_item(combo, (i + 1) % count);
  return false;
}

bool spin_keydown(Node& spin, Key key) {
  double v = spin.value;
  if (key == Key::Left || key == Key::Down) {
    v -= spin.frequency;
  } else if (key == Key::Right || key == Key::Up) {
    v += spin.frequency;
  } else {
    return false;
  }
  // A step past a limit stops on it: 9 plus a frequency of 2 with a maximum of 10 gives 10. The
  // key counts as consumed even when the value stays the same.
  spin.value = v < spin.min ? spin.min : (v > spin.max ? spin.max : v);
  return true;
}

// `scene` must not be null; on_keydown has taken the node from it. Cases that break out of the
// switch share the anchor handling and the view refresh at the end, while the shortcuts above
// return early.
bool edit_keydown(Scene* scene, Node& edit, Key key, bool command, bool extend) {
  clamp_caret(edit);
  if (command && key == Key::A) {
    select_all_edit_text(scene, &edit);
    return true;
  }
  if (command && (key == Key::C || key == Key::X)) return copy_edit_selection(scene, &edit, key == Key::X);
  Services* services = scene->services;
  const std::wstring display = detail::edit_display_text(edit);
  const TextStyle style = detail::text_style_for(edit, 0);
  switch (key) {
    case Key::Left:
    case Key::Right: {
      const bool right = key == Key::Right;
      // A plain arrow with a selection only collapses it to the edge on that side. For a selection
      // 2..5, Right gives 5 in left-to-right text and 2 in right-to-left text, where the logical
      // start lies on the right. The caret stays tied to the character that was selected.
      if (!extend && edit.caret_index != edit.anchor_index) {
        const bool rtl = services != nullptr && services->text_is_rtl(style, display);
        const bool forward = right != rtl;
        edit.caret_index = forward ? selection_end(edit) : selection_start(edit);
        edit.caret_trailing = !forward;
      } else if (services != nullptr) {
        const TextPosition caret{edit.caret_index, edit.caret_trailing};
        // Extending steps in logical order so that the selection stays one range of indices; a
        // plain move steps in visual order.
        const TextPosition moved = extend ? services->text_selection_move(style, display, caret, right)
                                          : services->text_visual_move(style, display, caret, right);
        edit.caret_index = std::min(moved.index, edit.text.size());
        edit.caret_trailing = moved.trailing;
      }
      break;
    }
    case Key::Home:
      edit.caret_index = 0;
      edit.caret_trailing = true;
      break;
    case Key::End:
      // Not trailing, as no character begins at the end of the text.
      edit.caret_index = edit.text.size();
      edit.caret_trailing = false;
      break;
    case Key::Delete:
      edit.caret_trailing = true;
      // A selection is removed on its own; only without one does the character after the caret go.
      if (!delete_edit_selection(&edit) && edit.caret_index < edit.text.size() &&
          services != nullptr) {
        // At least one character is erased, even if the host answers with the caret's own index.
        // The check above that the caret is before the end keeps the lower bound within the upper
        // one, as std::clamp requires.
        const size_t next = std::clamp(services->text_next_boundary(style, display, edit.caret_index),
                                       edit.caret_index + 1, edit.text.size());
        edit.text.erase(edit.caret_index, next - edit.caret_index);
      }
      break;
    default:
      return false;
  }
  // The anchor index stays, and both ends are tied to characters inside the selection: with caret
  // 2 and anchor 5 the caret is trailing and the anchor is not.
  if (extend) {
    if (edit.caret_index != edit.anchor_index) {
      edit.caret_trailing = edit.caret_index < edit.anchor_index;
      edit.anchor_trailing = edit.caret_index >= edit.anchor_index;
    }
  } else {
    edit.anchor_index = edit.caret_index;
    edit.anchor_trailing = edit.caret_trailing;
  }
  caret_changed(scene, edit);
  return true;
}

}  // namespace

namespace detail {

std::wstring edit_display_text(const Node& node) {
  if (!node.password) return node.text;
  // As many bullets as characters, so an index measured on the display text is also valid in the
  // real text.
  return std::wstring(node.text.size(), kPasswordBullet);
}

TextStyle text_style_for(const Node& node, float wrap_width) {
  TextStyle style;
  style.family = node.font_family;
  style.size = node_scale(node) * node.font_size;
  style.max_width = wrap_width;
  style.bold = node.bold;
  style.wrap = node.word_wrap;
  return style;
}

float edit_padding(const Node& node) { return node.runtime_scale > 0 ? 6 * node.runtime_scale : 6; }

}  // namespace detail

bool has_focused_edit(const Scene* scene) {
  return scene != nullptr && is_edit(scene->focused);
}

void refresh_edit_view(Scene* scene, Node* node) {
  const detail::InputWatch watch(scene);
  if (!is_edit(node)) return;
  clamp_caret(*node);
  if (scene == nullptr || scene->services == nullptr) return;
  Services& services = *scene->services;
  const std::wstring display = detail::edit_display_text(*node);
  const TextStyle style = detail::text_style_for(*node, 0);
  const float s = detail::node_scale(*node);
  // Both paddings and one more scaled unit are taken off: a width of 200 with padding 6 and scale
  // 1 leaves 187. The floor of 1 keeps very narrow edits positive.
  const float visible =
      std::max((node->rect.right - node->rect.left) - 2 * detail::edit_padding(*node) - s, 1.0f);
  const float text_width = services.measure_text_width(style, display, display.size());
  const float caret_x = services.text_caret_x(style, display, {node->caret_index, node->caret_trailing});
  // Scrolls no further than needed: with 100 visible and scroll 0, a caret at 130 moves the scroll
  // to 30.
  if (caret_x < node->scroll_x) {
    node->scroll_x = caret_x;
  } else if (caret_x > node->scroll_x + visible) {
    node->scroll_x = caret_x - visible;
  }
  // Text that got shorter pulls the scroll back, leaving no gap at the right end. The inner max
  // keeps the upper bound from falling below 0.
  node->scroll_x = std::clamp(node->scroll_x, 0.0f, std::max(text_width - visible, 0.0f));
}

void select_all_edit_text(Scene* scene, Node* node) {
  const detail::InputWatch watch(scene);
  if (!is_edit(node)) return;
  node->anchor_index = 0;
  node->anchor_trailing = true;
  node->caret_index = node->text.size();
  node->caret_trailing = false;
  caret_changed(scene, *node);
}

void set_edit_caret_from_point(Scene* scene, Node* node, float x, bool extend) {
  const detail::InputWatch watch(scene);
  if (!is_edit(node)) return;
  // Stays at index 0 for an empty text or without services to measure it.
  TextPosition position;
  if (!node->text.empty() && scene != nullptr && scene->services != nullptr) {
    // From scene pixels to text pixels: scroll 30, x 120, left edge 50 and padding 6 give 94. A
    // point left of the text counts as 0.
    const float local = std::max(node->scroll_x + x - (node->rect.left + detail::edit_padding(*node)), 0.0f);
    position = scene->services->text_position_at_x(detail::text_style_for(*node, 0),
                                                   detail::edit_display_text(*node), local);
    position.index = std::min(position.index, node->text.size());
  }
  node->caret_index = position.index;
  node->caret_trailing = position.trailing;
  if (!extend) {
    node->anchor_index = position.index;
    node->anchor_trailing = position.trailing;
  }
  caret_changed(scene, *node);
}

// Has no scene, so it neither stamps the caret time nor scrolls; callers follow it with
// caret_changed.
bool delete_edit_selection(Node* node) {
  if (!is_edit(node)) return false;
  clamp_caret(*node);
  if (node->caret_index == node->anchor_index) return false;
  remove_range(*node, selection_start(*node), selection_end(*node));
  return true;
}

bool append_text_to_edit(Scene* scene, Node* node, const std::wstring& text) {
  const detail::InputWatch watch(scene);
  if (!is_edit(node) || text.empty()) return false;
  clamp_caret(*node);
  const size_t selected = selection_end(*node) - selection_start(*node);
  const bool limited = node->max_length > 0;
  const size_t kept = node->text.size() - selected;
  // The selection about to be replaced frees its room: with a maximum of 10, 8 characters and 3 of
  // them selected, 5 are kept and 5 may come in. The comparison avoids an unsigned wrap when the
  // text is already over the limit.
  const size_t allowance =
      limited ? (static_cast<size_t>(node->max_length) > kept ? node->max_length - kept : 0) : SIZE_MAX;
  // Typed and pasted text comes from outside: only valid characters enter the scene.
  const std::wstring valid = detail::to_valid_scalar_text(text);
  std::wstring filtered;
  for (wchar_t c : valid) {
    // Text that is too long is cut at the limit, not refused; dropped control characters use up no
    // room.
    if (filtered.size() >= allowance) break;
    if (c >= 32) filtered.push_back(c);
  }
  // Decided before anything is erased, so input that leaves nothing to insert keeps the selection.
  if (filtered.empty()) return false;
  const size_t start = selection_start(*node);
  node->text.erase(start, selected);
  node->text.insert(start, filtered);
  collapse_to(*node, start + filtered.size(), false);
  caret_changed(scene, *node);
  return true;
}

bool copy_edit_selection(Scene* scene, Node* node, bool cut) {
  const detail::InputWatch watch(scene);
  if (!is_edit(node) || node->password) return false;
  clamp_caret(*node);
  if (node->caret_index == node->anchor_index) return true;
  if (scene == nullptr || scene->services == nullptr) return false;
  const size_t start = selection_start(*node);
  const std::wstring selected = node->text.substr(start, selection_end(*node) - start);
  // A cut removes the text only after the clipboard has accepted it, so a failed write loses
  // nothing.
  if (!scene->services->write_clipboard_text(selected)) return false;
  if (cut) {
    delete_edit_selection(node);
    caret_changed(scene, *node);
  }
  return true;
}

bool paste_text(Scene* scene, const std::wstring& text) {
  const detail::InputWatch watch(scene);
  Node* node = focused_node(scene);
  if (!is_edit(node)) return false;
  return append_text_to_edit(scene, node, text);
}

bool on_char(Scene* scene, wchar_t character) {
  const detail::InputWatch watch(scene);
  Node* node = focused_node(scene);
  if (!is_edit(node)) return false;
  if (character == 9 || character == 10 || character == 13) return false;
  if (character == 8) {
    clamp_caret(*node);
    if (node->caret_index != node->anchor_index) {
      delete_edit_selection(node);
    } else if (node->caret_index > 0) {
      size_t boundary = node->caret_index - 1;
      if (scene->services != nullptr) {
        // The host may join several wide characters into one step, but capping at the index before
        // the caret makes sure that at least one is removed.
        boundary = std::min(scene->services->text_previous_boundary(detail::text_style_for(*node, 0),
                                                                    detail::edit_display_text(*node),
                                                                    node->caret_index),
                            node->caret_index - 1);
      }
      remove_range(*node, boundary, node->caret_index);
    }
    // Reached at the start of the text too, where nothing is deleted but the key is still
    // consumed.
    caret_changed(scene, *node);
    return true;
  }
  // wchar_t is signed on some platforms, hence the test against 0.
  if (character >= 0 && character < 32) return false;
  return append_text_to_edit(scene, node, std::wstring(1, character));
}

bool on_keydown(Scene* scene, Key key, bool command, bool extend_selection) {
  const detail::InputWatch watch(scene);
  Node* node = focused_node(scene);
  if (node == nullptr) return false;
  switch (node->kind) {
    case NodeKind::Edit:
      return edit_keydown(scene, *node, key, command, extend_selection);
    case NodeKind::ComboBox:
      return combo_keydown(*node, key);
    case NodeKind::SpinBox:
      return spin_keydown(*node, key);
    default:
      return false;
  }
}

}  // namespace ui::fmx
