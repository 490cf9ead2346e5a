/*
 * Keeps the open menu levels in a stack and turns pointer, wheel and key input into a highlighted
 * row, an open submenu or a chosen name. Opening, selecting and scrolling go through one build
 * step that sizes, scrolls and places a level and makes its scene anew, so a scene pointer taken
 * earlier is dead afterwards. A pointer choice runs from press to release to activation, which
 * closes the stack and hands back the name. Adding a level can move the others in memory, so
 * references to them must be fetched again.
 */
#include "core/popup_menu_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "core/popup_menu_track_choice.h"
#include "form/bitmap.h"
#include "form/form_values.h"
#include "form/layout.h"
#include "form/pointer_input.h"
#include "form/services.h"

namespace player_core {
namespace {

using ui::fmx::PopupMenuItem;
using ui::fmx::detail::Node;
using ui::fmx::detail::NodeKind;

constexpr float kCheckX = 8;
constexpr float kCheckWidth = 20;
constexpr float kPlainTextX = 8;
// Equals kCheckX + kCheckWidth (8 + 20), so a track's text starts where its check mark column
// ends.
constexpr float kTrackTextX = 28;
constexpr float kIconBox = 18;
constexpr float kIconHeight = 14;
constexpr float kArrowInset = 32;
constexpr float kArrowWidth = 16;
constexpr float kArrowFontSize = 20;
// The rows that fit leave this much of the area's height unused.
constexpr float kAreaHeightReserve = 12;

bool HasUsableImage(const PopupMenuItem& item) {
  return item.image != nullptr && ui::fmx::detail::bitmap_is_usable(*item.image);
}

// Shared by drawing, arrow keys and activation, so a row that looks disabled can be neither
// stepped onto by key nor chosen.
bool IsEnabledRow(const PopupMenuItem& item) { return item.enabled && !item.separator; }

bool Contains(const PopupMenuController::Layer& layer, float x, float y) {
  return x >= layer.x && x < layer.x + layer.width && y >= layer.y && y < layer.y + layer.height;
}

// x and y are relative to the parent, while rect is in scene coordinates, so the parent's rect
// must be final before children are added. The parent owns the node; the returned pointer stays
// valid when more children are added, because the list holds pointers.
Node* AddNode(Node& parent, NodeKind kind, std::string name, float x, float y, float width, float height) {
  auto node = std::make_unique<Node>();
  node->name = std::move(name);
  node->kind = kind;
  node->position_x = node->design_left = x;
  node->position_y = node->design_top = y;
  node->width = width;
  node->height = height;
  node->rect = {parent.rect.left + x, parent.rect.top + y, parent.rect.left + x + width,
                parent.rect.top + y + height};
  node->font_size = PopupMenuController::kFontSize;
  node->parent = &parent;
  parent.children.push_back(std::move(node));
  return parent.children.back().get();
}

Node* AddLabel(Node& row, std::string name, float x, float width, const std::wstring& text, uint32_t color) {
  Node* label = AddNode(row, NodeKind::Label, std::move(name), x, 0, width, PopupMenuController::kRowHeight);
  label->text = ui::fmx::detail::to_valid_scalar_text(text);
  label->font_color = color;
  // Keeps the label out of hit testing, so a click reports the row's own name, which Up compares
  // with the item names.
  label->hit_test = false;
  label->horz_align = ui::fmx::detail::kTextAlignLeading;
  return label;
}

void AddRowContent(Node& row, const PopupMenuItem& item, float layer_width, float icon_column) {
  const bool track = ui::fmx::style::isTrackChoice(item.name);
  const uint32_t color =
      item.enabled ? PopupMenuController::kTextColor : PopupMenuController::kDisabledTextColor;
  const float base = track ? kTrackTextX : kPlainTextX;
  const float right = std::max(layer_width - kArrowInset, 0.0f);
  if (track && item.checked) AddLabel(row, item.name + ".check", kCheckX, kCheckWidth, L"\u2713", color);
  if (HasUsableImage(item)) {
    const auto image_width = static_cast<float>(item.image->width);
    const auto image_height = static_cast<float>(item.image->height);
    // The smaller ratio keeps the proportions inside an 18 by 14 box. A 36 by 24 image gets
    // min(14/24, 18/36) = 0.5 and becomes 18 by 12, placed 8 below the row's top.
    const float s = std::min(kIconHeight / image_height, kIconBox / image_width);
    Node* icon = AddNode(row, NodeKind::Rectangle, item.name + ".icon", base + (kIconBox - image_width * s) / 2,
                         (PopupMenuController::kRowHeight - image_height * s) / 2, image_width * s,
                         image_height * s);
    icon->hit_test = false;
    icon->fill_bitmap = true;
    icon->glyph = item.image;
  }
  // Track rows have a separate check label; other rows carry the mark inside the text, with blanks
  // in its place when unchecked.
  const std::wstring text = track ? item.text : (item.checked ? L"\u2713 " : L"   ") + item.text;
  // The icon column is set per layer, so rows without an image are indented too and the texts line
  // up: 8 + 24 = 32 for a plain row.
  const float text_x = base + icon_column;
  AddLabel(row, item.name + ".text", text_x, std::max(right - text_x, 0.0f), text, color);
  if (!item.children.empty()) {
    Node* arrow = AddLabel(row, item.name + ".arrow", right, kArrowWidth, L"\u203A", color);
    arrow->font_size = kArrowFontSize;
    arrow->horz_align = ui::fmx::detail::kTextAlignCenter;
  }
}

}  // namespace

PopupMenuController::PopupMenuController(ui::fmx::Services& services) : services_(services) {}

// With a parent at 100, both menus 220 wide and an area of 1000, the right side fits and gives
// 318. In an area of 500 neither side fits; the right has 182 free against 102 on the left, so the
// result is 500 - 220 = 280. Equal room goes to the left edge.
float PopupMenuController::SubmenuX(float parentX, float parentWidth, float width, float areaWidth) {
  const float right = parentX + parentWidth - kSubmenuOverlap;
  const float left = parentX - width + kSubmenuOverlap;
  if (right + width <= areaWidth) return right;
  if (left >= 0) return left;
  const float roomRight = areaWidth - right;
  const float roomLeft = parentX + kSubmenuOverlap;
  return roomRight > roomLeft ? std::max(areaWidth - width, 0.0f) : 0.0f;
}

void PopupMenuController::Open(ui::fmx::PopupMenu menu, float x, float y, float areaWidth, float areaHeight) {
  Close();
  // The area size must be stored before Build, which takes the layer's width, row count and
  // position limits from it.
  areaWidth_ = areaWidth;
  areaHeight_ = areaHeight;
  Layer layer;
  layer.name = std::move(menu.name);
  layer.items = std::move(menu.items);
  layer.x = x;
  layer.y = y;
  layers_.push_back(std::move(layer));
  Build(layers_.back());
  pressedLayer_ = -1;
}

void PopupMenuController::Close() {
  layers_.clear();
  pressedLayer_ = -1;
}

int PopupMenuController::At(float x, float y) const {
  // Searched from the top because a submenu overlaps its parent, and the shared strip belongs to
  // the submenu.
  for (int i = static_cast<int>(layers_.size()) - 1; i >= 0; --i) {
    if (Contains(layers_[static_cast<size_t>(i)], x, y)) return i;
  }
  return -1;
}

void PopupMenuController::Select(int layer, int row, bool openSubmenu) {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return;
  Layer& target = layers_[static_cast<size_t>(layer)];
  if (row < 0 || row >= static_cast<int>(target.items.size())) return;
  const bool has_layer_above = layer + 1 < static_cast<int>(layers_.size());
  // A layer above is always the highlighted row's submenu, so selecting that row again keeps it
  // open instead of rebuilding it.
  if (row == target.highlight && has_layer_above) return;

  target.highlight = row;
  if (row < target.firstRow) target.firstRow = row;
  // Scrolls just far enough to make the row the last visible one: with 10 visible rows from 0, row
  // 12 gives a first row of 3.
  if (row >= target.firstRow + target.visibleRows) target.firstRow = row - target.visibleRows + 1;
  CloseAbove(layer);
  Build(target);

  const PopupMenuItem& item = target.items[static_cast<size_t>(row)];
  if (!openSubmenu || !item.enabled || item.children.empty()) return;
  Layer submenu;
  submenu.name = item.name;
  // Copied, not moved: the parent keeps its children so that the submenu can be opened again.
  submenu.items = item.children;
  submenu.x = target.x + target.width - kSubmenuOverlap;
  // Starts level with the parent row as scrolled: y 50, row 5 and first row 2 give 50 + 4 + 3 * 28
  // = 138. Build then moves it up if it would pass the area's bottom.
  submenu.y = target.y + kPadding + static_cast<float>(row - target.firstRow) * kRowHeight;
  Build(submenu);
  // The scene does not depend on the position, so placing it after the build needs no second one.
  submenu.x = SubmenuX(target.x, target.width, submenu.width, areaWidth_);
  // May reallocate the stack, so target and item must not be used after this.
  layers_.push_back(std::move(submenu));
}

// Outside every layer the menu stays as it is. Moving within the highlighted row does nothing, so
// a submenu closed with the Left key does not reopen until another row has been entered.
void PopupMenuController::Move(float x, float y) {
  const int index = At(x, y);
  if (index < 0) return;
  const Layer& layer = layers_[static_cast<size_t>(index)];
  const int row = RowAt(layer, y);
  if (row != layer.highlight) Select(index, row, true);
}

void PopupMenuController::Down(float x, float y) {
  const int index = At(x, y);
  if (index < 0) {
    Close();
    return;
  }
  pressedLayer_ = index;
  const int row = RowAt(layers_[static_cast<size_t>(index)], y);
  // Selecting rebuilds the scene, so it must come before the press is delivered; otherwise the
  // press would go to a scene that is then destroyed. It can also grow the stack, hence the fresh
  // lookup below.
  if (row != layers_[static_cast<size_t>(index)].highlight) Select(index, row, true);
  Layer& layer = layers_[static_cast<size_t>(index)];
  ui::fmx::on_lbutton_down(layer.scene.get(), x - layer.x, y - layer.y, false);
}

std::optional<std::string> PopupMenuController::Up(float x, float y) {
  const int index = At(x, y);
  if (index < 0 || index != pressedLayer_) {
    pressedLayer_ = -1;
    return std::nullopt;
  }
  Layer& layer = layers_[static_cast<size_t>(index)];
  const ui::fmx::Action action = ui::fmx::on_lbutton_up(layer.scene.get(), x - layer.x, y - layer.y);
  pressedLayer_ = -1;
  if (action.kind != ui::fmx::ActionKind::Click) return std::nullopt;
  // The clicked node carries its item's name; with duplicate names the first item is taken.
  for (size_t row = 0; row < layer.items.size(); ++row) {
    if (layer.items[row].name == action.name) return Activate(index, static_cast<int>(row));
  }
  return std::nullopt;
}

// Accepts any indices, so Return with no highlight (-1) does nothing.
std::optional<std::string> PopupMenuController::Activate(int layer, int row) {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return std::nullopt;
  const Layer& target = layers_[static_cast<size_t>(layer)];
  if (row < 0 || row >= static_cast<int>(target.items.size())) return std::nullopt;
  const PopupMenuItem& item = target.items[static_cast<size_t>(row)];
  if (!IsEnabledRow(item)) return std::nullopt;
  if (!item.children.empty()) {
    Select(layer, row, true);
    return std::nullopt;
  }
  // Copied before Close, which destroys the layer that holds the item.
  std::string name = item.name;
  Close();
  return name;
}

void PopupMenuController::Wheel(float x, float y, int delta) {
  const int index = At(x, y);
  if (index < 0) return;
  // Forgets the press, so releasing the button after a scroll chooses nothing.
  pressedLayer_ = -1;
  // Submenus were placed beside a row that is about to move, so they close first. The highlight
  // stays on its item, even when that scrolls out of view.
  CloseAbove(index);
  Layer& layer = layers_[static_cast<size_t>(index)];
  // The build clamps the position; the wide type keeps any delta defined until then.
  const int64_t first = std::clamp<int64_t>(int64_t{layer.firstRow} - delta, 0, std::numeric_limits<int32_t>::max());
  layer.firstRow = static_cast<int32_t>(first);
  Build(layer);
}

std::optional<std::string> PopupMenuController::Key(ui::fmx::Key key) {
  if (layers_.empty()) return std::nullopt;
  const int top = static_cast<int>(layers_.size()) - 1;
  switch (key) {
    case ui::fmx::Key::Left:
      // Steps back one submenu; the bottom menu stays open.
      if (layers_.size() > 1) layers_.pop_back();
      return std::nullopt;
    case ui::fmx::Key::Return:
    case ui::fmx::Key::Right:
      return Activate(top, layers_.back().highlight);
    case ui::fmx::Key::Down:
    case ui::fmx::Key::Up: {
      const Layer& layer = layers_.back();
      const int n = static_cast<int>(layer.items.size());
      if (n == 0) return std::nullopt;
      const int step = key == ui::fmx::Key::Down ? 1 : -1;
      int c = layer.highlight;
      for (int tries = 0; tries < n; ++tries) {
        // Wraps around and skips disabled rows and separators. With 5 rows, Down from no highlight
        // gives (-1 + 5 + 1) % 5 = 0, and Up from row 0 gives 4. At most one full round is tried,
        // so a menu without enabled rows ends the loop.
        c = (c + n + step) % n;
        if (IsEnabledRow(layer.items[static_cast<size_t>(c)])) {
          Select(top, c, false);
          break;
        }
      }
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

bool PopupMenuController::ItemCenter(const std::string& name, float* x, float* y) const {
  for (const Layer& layer : layers_) {
    for (int k = 0; k < layer.visibleRows; ++k) {
      const size_t row = static_cast<size_t>(layer.firstRow + k);
      if (row >= layer.items.size() || layer.items[row].name != name) continue;
      if (x != nullptr) *x = layer.x + layer.width * 0.5f;
      // The middle of the k-th visible slot: a layer at y 100 and k = 2 give 100 + 4 + 2.5 * 28 =
      // 174.
      if (y != nullptr) *y = layer.y + kPadding + (static_cast<float>(k) + 0.5f) * kRowHeight;
      return true;
    }
  }
  return false;
}

// Besides making the scene, this corrects the layer's scroll position and its x and y, so callers
// may pass values out of range.
void PopupMenuController::Build(Layer& layer) {
  const int count = static_cast<int>(layer.items.size());
  const bool any_image = std::any_of(layer.items.begin(), layer.items.end(), HasUsableImage);
  const float icon_column = any_image ? kIconColumn : 0;
  if (layer.contentWidth < 0) {
    // Hovering rebuilds the scene on every row change; measuring a long track list each
    // time would cost more than the visible rows.
    layer.contentWidth = 0;
    ui::fmx::TextStyle style;
    style.size = kFontSize;
    for (const PopupMenuItem& item : layer.items) {
      const float text_width =
          services_.measure_text(style, ui::fmx::detail::to_valid_scalar_text(item.text)).width;
      layer.contentWidth = std::max(layer.contentWidth, text_width + kTextAllowance + icon_column);
    }
  }
  // The area's width wins over the minimum: content of 180 + 65 + 24 = 269 gives 269, but an area
  // of 200 gives 200.
  layer.width = std::min(areaWidth_, std::max(kMinWidth, layer.contentWidth));

  // An area 600 high fits trunc(588 / 28) = 21 rows. The comparison with the count is made in
  // float, so a huge value is never converted to int. At least one row shows unless the list is
  // empty.
  const float fit = std::trunc((areaHeight_ - kAreaHeightReserve) / kRowHeight);
  int rows_that_fit = 1;
  if (fit >= static_cast<float>(count)) {
    rows_that_fit = count;
  } else if (fit > 1) {
    rows_that_fit = static_cast<int>(fit);
  }
  layer.visibleRows = std::min(rows_that_fit, count);

  // Only the first build (no scene yet) scrolls to the checked track; later ones keep the user's
  // position. With 30 rows, 21 visible and row 25 checked, the first row becomes 25 - 10 = 15,
  // which the clamp below lowers to 9.
  if (!layer.scene && layer.visibleRows < count) {
    for (int i = 0; i < count; ++i) {
      const PopupMenuItem& item = layer.items[static_cast<size_t>(i)];
      if (!item.checked || !ui::fmx::style::isTrackChoice(item.name)) continue;
      if (i >= layer.visibleRows) {
        layer.firstRow = i - layer.visibleRows / 2;
        layer.highlight = i;
      }
      break;
    }
  }
  layer.firstRow = std::clamp(layer.firstRow, 0, std::max(0, count - layer.visibleRows));
  layer.height = static_cast<float>(layer.visibleRows) * kRowHeight + 2 * kPadding;

  layer.x = layer.x < 0 ? 0 : std::min(layer.x, std::max(areaWidth_ - layer.width, 0.0f));
  layer.y = layer.y < 0 ? 0 : std::min(layer.y, std::max(areaHeight_ - layer.height, 0.0f));

  SceneHandle scene(new ui::fmx::Scene(), &ui::fmx::destroy_scene);
  scene->client_width = layer.width;
  scene->client_height = layer.height;
  scene->services = &services_;
  auto root = std::make_unique<Node>();
  root->name = "PopupSurface";
  root->kind = NodeKind::Rectangle;
  root->width = layer.width;
  root->height = layer.height;
  root->rect = {0, 0, layer.width, layer.height};
  root->font_size = kFontSize;
  root->fill_color = kBackgroundColor;
  root->has_fill = true;
  scene->root = std::move(root);
  Node& surface = *scene->root;

  for (int i = layer.firstRow; i < layer.firstRow + layer.visibleRows; ++i) {
    const PopupMenuItem& item = layer.items[static_cast<size_t>(i)];
    const float top = static_cast<float>(i - layer.firstRow) * kRowHeight + kPadding;
    const float row_width = layer.width - 2 * kPadding;
    Node* row = item.separator
                    ? AddNode(surface, NodeKind::Rectangle, item.name, kPadding, top + 13, row_width, 1)
                    : AddNode(surface, NodeKind::Rectangle, item.name, kPadding, top, row_width, kRowHeight);
    row->has_fill = true;
    row->fill_color = item.separator ? kSeparatorColor : i == layer.highlight ? kHighlightColor : 0x00000000;
    row->enabled = IsEnabledRow(item);
    row->hand_cursor = !item.separator;
    if (!item.separator) AddRowContent(*row, item, layer.width, icon_column);
  }

  layer.scene = std::move(scene);
  ui::fmx::layout_scene(layer.scene.get(), layer.width, layer.height, 1);
}

// Expects a y inside the layer. With the layer at 100, y = 190 and first row 3, trunc(86 / 28) + 3
// = 6. Truncation towards zero counts the top padding as the first visible row; the bottom padding
// gives the index after the last visible one.
int PopupMenuController::RowAt(const Layer& layer, float y) const {
  const float offset = std::trunc((y - layer.y - kPadding) / kRowHeight);
  return static_cast<int>(offset) + layer.firstRow;
}

// Keeps the given layer itself, and references to it and those below stay valid.
void PopupMenuController::CloseAbove(int layer) {
  while (static_cast<int>(layers_.size()) > layer + 1) layers_.pop_back();
}

}  // namespace player_core
