// The popup menus the player draws itself: a stack of open menu levels (layers), each
// built as a small form scene of rows, and the pointer, wheel and keyboard handling that
// ends in the chosen command name. Knows no windows: every position is in the area of the
// parent window's client area, in its logical units; the popup-window host gives each
// layer a window and draws its scene. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "form/key.h"
#include "form/popup_menu.h"
#include "form/scene.h"

namespace ui::fmx {
class Services;
}

namespace player_core {

class PopupMenuController {
 public:
  using SceneHandle = std::unique_ptr<ui::fmx::Scene, void (*)(ui::fmx::Scene*)>;

  // Geometry, logical units.
  static constexpr float kRowHeight = 28;
  static constexpr float kPadding = 4;  // above the first row and below the last; row inset
  static constexpr float kMinWidth = 220;
  static constexpr float kFontSize = 14;
  static constexpr float kTextAllowance = 65;
  static constexpr float kIconColumn = 24;
  static constexpr float kSubmenuOverlap = 2;

  // ARGB.
  static constexpr uint32_t kBackgroundColor = 0xFF262626;
  static constexpr uint32_t kHighlightColor = 0xFF465C78;
  static constexpr uint32_t kSeparatorColor = 0xFF555555;
  static constexpr uint32_t kTextColor = 0xFFEEEEEE;
  static constexpr uint32_t kDisabledTextColor = 0xFF888888;

  struct Layer {
    std::string name;  // the menu name, or the name of the item whose submenu this is
    std::vector<ui::fmx::PopupMenuItem> items;
    // Owned; null until the first build. Rebuilt on every highlight, scroll or submenu.
    SceneHandle scene{nullptr, &ui::fmx::destroy_scene};
    float x = 0;  // top-left corner in the area
    float y = 0;
    float width = 0;
    float height = 0;
    int32_t highlight = -1;  // index into items; -1 none
    int32_t firstRow = 0;    // scroll position
    int32_t visibleRows = 0;
    // The widest row text plus allowance and icon column; measured at the first build
    // only, since a layer's items never change (-1 until then).
    float contentWidth = -1;
  };

  // Borrowed: measures the row texts and serves every built scene; must outlive this.
  explicit PopupMenuController(ui::fmx::Services& services);

  // The left edge of a submenu `width` wide beside its parent [parentX, parentX +
  // parentWidth) in an area `areaWidth` wide: on the right, overlapping the parent by
  // kSubmenuOverlap; else on the left; where neither side has room, on the side with more,
  // against that side's edge of the area, so that it covers as little of the parent as it can.
  static float SubmenuX(float parentX, float parentWidth, float width, float areaWidth);

  // Replaces whatever is open by the menu's bottom layer at (x, y), kept inside the area.
  void Open(ui::fmx::PopupMenu menu, float x, float y, float areaWidth, float areaHeight);
  void Close();
  // The topmost layer containing the point, else -1.
  int At(float x, float y) const;
  // Highlights a row, scrolled into view; closes the layers above; opens the row's
  // submenu when asked. Out-of-range indices are ignored.
  void Select(int layer, int row, bool openSubmenu);
  // Pointer input. Up yields the chosen command name, only for a release in the layer
  // that took the press.
  void Move(float x, float y);
  void Down(float x, float y);
  std::optional<std::string> Up(float x, float y);
  // A plain enabled row closes the menu and yields its name; a row with children opens
  // its submenu instead.
  std::optional<std::string> Activate(int layer, int row);
  // Positive delta scrolls towards the first row, one row per unit.
  void Wheel(float x, float y, int delta);
  // Left, Right, Up, Down and Return; other keys do nothing.
  std::optional<std::string> Key(ui::fmx::Key key);
  // The centre of the visible row of that name, first match from the bottom layer.
  bool ItemCenter(const std::string& name, float* x, float* y) const;

  // Bottom (the menu itself) first; empty when closed.
  const std::vector<Layer>& layers() const { return layers_; }
  float areaWidth() const { return areaWidth_; }
  float areaHeight() const { return areaHeight_; }
  int32_t pressedLayer() const { return pressedLayer_; }

 private:
  void Build(Layer& layer);
  int RowAt(const Layer& layer, float y) const;
  void CloseAbove(int layer);

  ui::fmx::Services& services_;
  std::vector<Layer> layers_;
  float areaWidth_ = 0;
  float areaHeight_ = 0;
  int32_t pressedLayer_ = -1;
};

}  // namespace player_core
