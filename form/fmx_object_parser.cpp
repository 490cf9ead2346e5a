// Object bodies, property lines and menu items of FMX text forms.
#include <algorithm>
#include <string_view>

#include "form/fmx_line.h"
#include "form/fmx_loader.h"
#include "form/form_values.h"
#include "form/hsl_color.h"
#include "form/layout.h"
#include "form/services.h"

namespace ui::fmx::detail {

namespace {

// NaN reads as the low end: form numbers are outside input.
float clamp_number(double value, float low, float high) {
  if (!(value > low)) return low;
  return value < high ? static_cast<float>(value) : high;
}

bool is_true(const std::string& value) { return value == "True"; }
bool is_not_false(const std::string& value) { return value != "False"; }

Bitmap Node::*picture_field(std::string_view property) {
  struct Picture {
    std::string_view property;
    Bitmap Node::*field;
  };
  static constexpr Picture kPictures[] = {
      {"Fill.Bitmap.Bitmap.PNG", &Node::fill_image},
      {"ImageUp.PNG", &Node::up_image},
      {"ImageDown.PNG", &Node::down_image},
      {"ImageOver.PNG", &Node::over_image},
      {"ImageDisabled.PNG", &Node::disabled_image},
      {"ImageDownOver.PNG", &Node::down_over_image},
      {"ImageDown2.PNG", &Node::down2_image},
      {"ImageDown2Over.PNG", &Node::down2_over_image},
  };
  for (const Picture& row : kPictures) {
    if (row.property == property) return row.field;
  }
  return nullptr;
}

void apply_glow_property(Node& node, const std::string& name, const std::string& value) {
  if (name == "Softness") {
    node.glow_softness = clamp_number(parse_fmx_number(value), 0.0f, 9.0f);
  } else if (name == "GlowColor") {
    node.glow_color = parse_fmx_color(value);
  } else if (name == "Opacity") {
    node.glow_opacity = clamp_number(parse_fmx_number(value), 0.0f, 1.0f);
  } else if (name == "Enabled") {
    node.glow_enabled = is_not_false(value);
  }
}

float number(const std::string& value) { return static_cast<float>(parse_fmx_number(value)); }

// Text and Caption go on over following lines that begin with a quote or "#".
std::string join_continued_value(const FormLines& lines, size_t& index, std::string_view first) {
  std::string joined(first);
  while (index + 1 < lines.size()) {
    const std::string_view next = trim_view(lines[index + 1]);
    if (next.empty() || (next[0] != '\'' && next[0] != '#')) break;
    joined.push_back(' ');
    joined.append(next);
    ++index;
  }
  return joined;
}

void load_fill_bitmap_file(Services& services, const std::wstring& base_folder, Node& node,
                           const std::string& value) {
  const std::wstring file_name = decode_form_string(value);
  // Only a file beside the form: no sub-folders, no way out of the form's folder.
  if (file_name.empty() || file_name.find_first_of(L"/:\\") != std::wstring::npos) return;
  std::string bytes;
  if (!services.read_file(base_folder + file_name, bytes)) return;
  node.fill_image = Bitmap{};
  if (bytes.empty()) return;
  Bitmap decoded;
  if (!services.decode_image(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                             decoded)) {
    return;
  }
  if (decoded.identity == 0) decoded.identity = allocate_bitmap_identity();
  node.fill_image = std::move(decoded);
}

struct ObjectParser {
  Services& services;
  const std::wstring& base_folder;
  const FormLines& lines;
  bool too_deep = false;

  std::unique_ptr<Node> parse(size_t& index, int depth) {
    const FmxLine header = classify_fmx_line(lines[index]);
    if (header.kind != FmxLineKind::ObjectHeader) return nullptr;
    if (depth > kMaxFormNesting) {
      too_deep = true;
      return nullptr;
    }
    auto node = std::make_unique<Node>();
    node->name = std::string(header.name);
    node->class_name = std::string(header.value);
    node->kind = node_kind_for_class(node->class_name);
    switch (node->kind) {
      case NodeKind::Label:
      case NodeKind::Text:
        node->word_wrap = true;
        break;
      case NodeKind::Edit:
        node->width = 100;
        node->height = 22;
        break;
      case NodeKind::GridColumn:
        node->hit_test = false;
        break;
      default:
        break;
    }
    if (node->class_name == "TGlowEffect") node->glow_enabled = true;

    ++index;
    while (index < lines.size()) {
      const FmxLine line = classify_fmx_line(lines[index]);
      if (line.kind == FmxLineKind::End) {
        ++index;
        return node;
      }
      if (line.kind == FmxLineKind::ObjectHeader) {
        std::unique_ptr<Node> child = parse(index, depth + 1);
        if (too_deep) return nullptr;
        if (child == nullptr) {
          ++index;
          continue;
        }
        if (child->class_name == "TGlowEffect") {
          node->glow_enabled = child->glow_enabled;
          node->glow_softness = child->glow_softness;
          node->glow_opacity = child->glow_opacity;
          node->glow_color = child->glow_color;
        } else {
          child->parent = node.get();
          node->children.push_back(std::move(child));
        }
        continue;
      }
      if (line.kind == FmxLineKind::Property) {
        apply_line(*node, line, index);
      }
      ++index;
    }
    return node;  // a missing "end" closes the object at the end of the file
  }

  void apply_line(Node& node, const FmxLine& line, size_t& index) {
    const std::string name(line.name);
    if (line.value.find('{') != std::string_view::npos) {
      if (Bitmap Node::*field = picture_field(name)) {
        node.*field = decode_png_hex(services, collect_hex_block(lines, index, line.value));
        return;
      }
    }
    if (name == "Text" || name == "Caption") {
      apply_property(node, name, join_continued_value(lines, index, line.value));
    } else if (name == "Fill.Bitmap.FileName") {
      load_fill_bitmap_file(services, base_folder, node, std::string(line.value));
    } else if (name == "Items.Strings" && line.value.find('(') != std::string_view::npos) {
      node.items = collect_string_list_block(lines, index, line.value);
      node.item_values.clear();
      if (node.item_index >= 0 && static_cast<size_t>(node.item_index) < node.items.size()) {
        node.text = node.items[static_cast<size_t>(node.item_index)];
      }
    } else {
      apply_property(node, name, std::string(line.value));
    }
  }
};

struct MenuParser {
  const FormLines& lines;
  bool too_deep = false;

  std::optional<MenuItemDef> parse(size_t& index, int depth) {
    const FmxLine header = classify_fmx_line(lines[index]);
    if (header.kind != FmxLineKind::ObjectHeader) return std::nullopt;
    if (depth > kMaxFormNesting) {
      too_deep = true;
      return std::nullopt;
    }
    MenuItemDef item;
    item.name = std::string(header.name);
    ++index;
    while (index < lines.size()) {
      const FmxLine line = classify_fmx_line(lines[index]);
      if (line.kind == FmxLineKind::End) {
        ++index;
        return item;
      }
      if (line.kind == FmxLineKind::ObjectHeader && line.value == "TMenuItem") {
        std::optional<MenuItemDef> child = parse(index, depth + 1);
        if (too_deep) return std::nullopt;
        if (child) item.children.push_back(std::move(*child));
        continue;
      }
      if (line.kind == FmxLineKind::Property) {
        const std::string value(line.value);
        if (line.name == "Text" || line.name == "Caption") {
          item.text = decode_form_string(value);
          item.separator = item.text == L"-";
        } else if (line.name == "Enabled") {
          item.enabled = is_not_false(value);
        } else if (line.name == "IsChecked") {
          item.checked = is_true(value);
        }
      }
      ++index;
    }
    return item;
  }
};

}  // namespace

std::unique_ptr<Node> parse_object(Services& services, const std::wstring& base_folder,
                                   const FormLines& lines, size_t& index) {
  if (index >= lines.size()) return nullptr;
  ObjectParser parser{services, base_folder, lines};
  const size_t start = index;
  std::unique_ptr<Node> node = parser.parse(index, 0);
  if (!parser.too_deep) return node;
  index = start;
  return nullptr;
}

std::optional<MenuItemDef> parse_menu_item(const FormLines& lines, size_t& index) {
  if (index >= lines.size()) return std::nullopt;
  MenuParser parser{lines};
  const size_t start = index;
  std::optional<MenuItemDef> item = parser.parse(index, 0);
  if (!parser.too_deep) return item;
  index = start;
  return std::nullopt;
}

void apply_property(Node& node, const std::string& name, const std::string& value) {
  if (node.class_name == "TGlowEffect") {
    apply_glow_property(node, name, value);
    return;
  }
  if (name == "Align") {
    node.align = parse_align(value);
  } else if (name == "Anchors") {
    uint32_t anchors = 0;
    if (value.find("akLeft") != std::string::npos) anchors |= kAnchorLeft;
    if (value.find("akTop") != std::string::npos) anchors |= kAnchorTop;
    if (value.find("akRight") != std::string::npos) anchors |= kAnchorRight;
    if (value.find("akBottom") != std::string::npos) anchors |= kAnchorBottom;
    node.anchors = anchors == 0 ? (kAnchorLeft | kAnchorTop) : anchors;
  } else if (name == "Position.X") {
    node.position_x = number(value);
  } else if (name == "Position.Y") {
    node.position_y = number(value);
  } else if (name == "Size.Width") {
    node.width = number(value);
  } else if (name == "Size.Height") {
    node.height = number(value);
  } else if (name == "Margins.Left") {
    node.margin_left = number(value);
  } else if (name == "Margins.Top") {
    node.margin_top = number(value);
  } else if (name == "Margins.Right") {
    node.margin_right = number(value);
  } else if (name == "Margins.Bottom") {
    node.margin_bottom = number(value);
  } else if (name == "Visible") {
    node.visible = is_not_false(value);
  } else if (name == "Enabled") {
    node.enabled = is_not_false(value);
  } else if (name == "HitTest") {
    node.hit_test = is_not_false(value);
  } else if (name == "Cursor") {
    node.hand_cursor = value == "crHandPoint";
    node.size_we_cursor = value == "crSizeWE";
    node.size_all_cursor = value == "crSizeAll";
  } else if (name == "PopupMenu") {
    node.popup_menu = value;
  } else if (name == "Images") {
    node.images = reduce_to_last_dot_part(trim_view(value));
  } else if (name == "GroupName") {
    node.group_name = value;
  } else if (name == "Text" || name == "Caption") {
    node.text = decode_form_string(value);
  } else if (name == "TextSettings.Font.Family") {
    node.font_family = decode_form_string(value);
  } else if (name == "TextSettings.Font.Size") {
    node.font_size = number(value);
  } else if (name == "TextSettings.HorzAlign" || name == "HorzAlign") {
    node.horz_align = parse_text_align(value);
  } else if (name == "TextSettings.VertAlign" || name == "VertAlign") {
    node.vert_align = parse_text_align(value);
  } else if (name == "TextSettings.Font.StyleExt") {
    node.bold = value.find("04000000") != std::string::npos;
  } else if (name == "TextSettings.FontColor" || name == "TextSettings.FontFill.Color" ||
             name == "FontColor" || name == "FontFill.Color") {
    node.font_color = parse_fmx_color(value);
  } else if (name == "TextSettings.WordWrap" || name == "WordWrap") {
    node.word_wrap = is_true(value);
  } else if (name == "TextPrompt") {
    node.text_prompt = decode_form_string(value);
  } else if (name == "Fill.Color") {
    node.fill_color = parse_fmx_color(value);
    node.has_fill = true;
  } else if (name == "Fill.Kind") {
    node.fill_bitmap = value == "Bitmap";
    node.fill_none = value == "None";
  } else if (name == "Opacity") {
    node.opacity = number(value);
  } else if (name == "ImageMargins") {
    node.image_margins = number(value);
  } else if (name == "XRadius") {
    node.x_radius = number(value);
  } else if (name == "YRadius") {
    node.y_radius = number(value);
  } else if (name == "CalloutWidth") {
    node.callout_width = number(value);
  } else if (name == "CalloutLength") {
    node.callout_length = number(value);
  } else if (name == "CalloutOffset") {
    node.callout_offset = number(value);
  } else if (name == "StaysPressed") {
    node.stays_pressed = is_true(value);
  } else if (name == "IsPressed") {
    node.is_pressed = is_true(value);
  } else if (name == "IsPressed2") {
    node.is_pressed2 = is_true(value);
  } else if (name == "IsSelected") {
    node.is_selected = is_true(value);
  } else if (name == "IsChecked") {
    node.is_checked = is_true(value);
  } else if (name == "Value") {
    node.value = parse_fmx_number(value);
  } else if (name == "Min") {
    node.min = parse_fmx_number(value);
  } else if (name == "Max") {
    node.max = parse_fmx_number(value);
  } else if (name == "Frequency") {
    node.frequency = parse_fmx_number(value);
  } else if (name == "Orientation") {
    node.vertical = value == "Vertical";
  } else if (name == "MaxLength") {
    node.max_length = parse_fmx_int(value);
  } else if (name == "Password") {
    node.password = is_true(value);
  } else if (name == "ItemIndex") {
    node.item_index = parse_fmx_int(value);
    if (node.kind == NodeKind::ComboBox && node.item_index >= 0 &&
        static_cast<size_t>(node.item_index) < node.items.size()) {
      node.text = node.items[static_cast<size_t>(node.item_index)];
    }
  } else if (name == "ImageIndex") {
    node.image_index = parse_fmx_int(value);
  } else if (name == "AutoSize") {
    node.auto_size = is_true(value);
  } else if (node.kind == NodeKind::StringGrid && name == "RowCount") {
    node.row_count = parse_fmx_int(value);
  } else if (node.kind == NodeKind::StringGrid && name == "Row") {
    node.row = parse_fmx_int(value);
  } else if (node.kind == NodeKind::StringGrid && name == "Options") {
    node.show_header = fmx_set_contains(value, "Header");
    node.row_lines = fmx_set_contains(value, "RowLines");
    node.col_lines = fmx_set_contains(value, "ColLines");
    node.row_select = fmx_set_contains(value, "RowSelect");
  } else if (node.kind == NodeKind::ColorPanel && name == "Color") {
    node.color = parse_fmx_color(value);
    argb_to_hsl(node.color, node.hue, node.saturation, node.lightness, node.alpha);
  } else if (node.kind == NodeKind::ColorPanel && name == "UseAlpha") {
    node.use_alpha = is_not_false(value);
  }
}

}  // namespace ui::fmx::detail
