// One form object of a scene (ui::fmx::detail::Node) and the small types it is made of.
// Plain records: the runtime and the renderer read and write the fields directly.
// Design units are the form file's own coordinates; `rect` is in scene pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "form/bitmap.h"

namespace ui::fmx::detail {

struct RectF {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
};

// Chosen once from the class text when a node is created (node_kind_for_class).
enum class NodeKind : int32_t {
  Other = 0,  // every class not listed, "TImage", "TGlowEffect", "TPopupMenu" ... included
  Rectangle = 1,
  CalloutRectangle = 2,
  Layout = 3,
  ImageButton = 4,  // "TRZFMXButton"
  Button = 5,
  SpeedButton = 6,
  Label = 7,
  Text = 8,
  Edit = 9,
  ComboBox = 10,
  TabControl = 11,
  TabItem = 12,
  CheckBox = 13,
  RadioButton = 14,
  GroupBox = 15,
  TrackBar = 16,
  ColorPanel = 17,
  ProgressBar = 18,
  SpinBox = 19,
  StringGrid = 20,
  GridColumn = 21,  // "TStringColumn", "TGlyphColumn", "TCheckColumn"
};

enum class AlignKind : int32_t {
  None = 0,
  Top = 1,
  Bottom = 2,
  Left = 3,
  Right = 4,
  Client = 5,
  HorzCenter = 6,
  Scale = 7,
};

// Anchor bits of Node::anchors.
inline constexpr uint32_t kAnchorLeft = 1;
inline constexpr uint32_t kAnchorTop = 2;
inline constexpr uint32_t kAnchorRight = 4;
inline constexpr uint32_t kAnchorBottom = 8;

// Text alignment values of Node::horz_align and Node::vert_align.
inline constexpr int32_t kTextAlignLeading = 0;
inline constexpr int32_t kTextAlignCenter = 1;
inline constexpr int32_t kTextAlignTrailing = 2;

// Exact, case-sensitive; unknown classes are Other.
NodeKind node_kind_for_class(const std::string& class_name);

struct Node {
  // Every field at its default; nodes made by hand (popup rows) start here too.
  Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  std::string name;
  std::string class_name;
  NodeKind kind = NodeKind::Other;
  AlignKind align = AlignKind::None;
  uint32_t anchors = kAnchorLeft | kAnchorTop;
  bool visible = true;
  bool enabled = true;
  bool hit_test = true;
  bool hand_cursor = false;      // Cursor = crHandPoint
  bool size_we_cursor = false;   // Cursor = crSizeWE
  bool size_all_cursor = false;  // Cursor = crSizeAll
  bool auto_size = false;
  bool is_selected = false;  // the selected tab item
  bool is_checked = false;
  bool stays_pressed = false;
  bool is_pressed = false;
  bool is_pressed2 = false;  // second pressed state of an image button
  bool hovered = false;      // runtime: under the pointer
  bool armed = false;        // runtime: pressed button or grid scroll bar, not yet released
  bool word_wrap = false;
  bool focused = false;  // runtime: has the keyboard focus
  bool password = false;
  bool vertical = false;
  bool use_alpha = true;
  uint64_t caret_time = 0;  // runtime: Services::tick_count_ms of the last focus or caret change
  size_t caret_index = 0;   // runtime: index into `text`
  bool caret_trailing = true;
  bool anchor_trailing = true;
  size_t anchor_index = 0;  // runtime: selection anchor
  float scroll_x = 0;       // runtime: horizontal scroll of an edit, pixels
  float image_margins = 0;
  float opacity = 1;
  float x_radius = 0;
  float y_radius = 0;
  float callout_width = 0;
  float callout_length = 0;
  float callout_offset = 0;
  float position_x = 0;  // design units, relative to the parent
  float position_y = 0;
  float width = 0;  // design units
  float height = 0;
  float design_parent_width = 0;  // set after loading
  float design_parent_height = 0;
  float design_left = 0;  // design distances to the parent's edges, used by anchors
  float design_top = 0;
  float design_right = 0;
  float design_bottom = 0;
  float runtime_scale = 1;  // scale of the last layout
  float font_size = 12;     // design units
  std::wstring font_family = L"Segoe UI";
  bool bold = false;
  double value = 0;
  double min = 0;
  double max = 100;
  double frequency = 1;
  int32_t spin_direction = 0;  // runtime: spin button held: -1, 0 or +1
  int32_t max_length = 0;      // 0: no limit
  int32_t item_index = -1;
  int32_t image_index = -1;
  int32_t row_count = 0;
  int32_t row = -1;      // selected string grid row
  int32_t top_row = 0;   // runtime: first string grid row shown
  bool show_header = true;
  bool row_lines = false;
  bool col_lines = false;
  bool row_select = false;
  uint32_t fill_color = 0;  // ARGB
  uint32_t font_color = 0xFFFFFFFF;
  bool has_fill = false;  // set together with fill_color
  bool fill_none = false;
  bool fill_bitmap = false;
  bool glow_enabled = false;
  float glow_softness = 0.4f;
  float glow_opacity = 0.9f;
  uint32_t glow_color = 0xFFFFD700;
  uint32_t color = 0xFFFFFFFF;  // colour panel
  float hue = 0;                // colour panel, each 0..1
  float saturation = 0;
  float lightness = 1;
  float alpha = 1;
  int32_t horz_align = kTextAlignLeading;
  int32_t vert_align = kTextAlignCenter;
  float margin_left = 0;  // design units
  float margin_top = 0;
  float margin_right = 0;
  float margin_bottom = 0;
  RectF rect;  // laid-out rectangle, scene pixels
  std::wstring text;  // for a combo box: the selected item's text
  std::wstring text_prompt;
  std::string popup_menu;  // name of the popup menu opened on this node
  std::string images;      // image list name, already reduced to the part after its last "."
  std::string group_name;  // raw, quotes included
  Bitmap fill_image;
  Bitmap up_image;
  Bitmap down_image;
  Bitmap over_image;
  Bitmap disabled_image;
  Bitmap down_over_image;
  Bitmap down2_image;
  Bitmap down2_over_image;
  const Bitmap* glyph = nullptr;  // not owned: an entry of the scene's image lists
  Node* parent = nullptr;         // not owned; null for the root
  std::vector<std::unique_ptr<Node>> children;  // file order, which is drawing order
  std::vector<std::wstring> items;
  std::vector<std::wstring> item_values;  // parallel to `items`
  std::vector<int32_t> item_image_indices;
  std::vector<const Bitmap*> item_images;  // not owned, one per item or none
  std::vector<const Bitmap*> grid_images;  // not owned: the grid's image list, null for unusable
  std::vector<std::vector<std::wstring>> grid_rows;
};

}  // namespace ui::fmx::detail
