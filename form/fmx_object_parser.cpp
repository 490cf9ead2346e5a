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
  // The test is negated because comparisons with NaN are false: written as "value <= low", it
  // would let NaN through to the next line, which would return high. For the range 0..9, 12.5
  // gives 9 and -1 gives 0.
  if (!(value > low)) return low;
  return value < high ? static_cast<float>(value) : high;
}

// The two readers differ on anything but the exact words: "true" in lower case is false to
// is_true, yet true to is_not_false. The choice in the tables thus decides how an odd value reads.
bool is_true(const std::string& value) { return value == "True"; }
bool is_not_false(const std::string& value) { return value != "False"; }

// Maps a property name to the Node member that holds its picture. Null means the property is no
// picture, and apply_line then goes on to its other cases.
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

float number(const std::string& value) { return parse_fmx_float(value); }

// One property of a form line: its name and how its value is read into the node.
struct PropertySetter {
  std::string_view name;
  // A plain function pointer, so template instances and lambdas without captures both fit and the
  // tables can be constexpr.
  void (*set)(Node& node, const std::string& value);
};

// Reads the value with `read` into the node's `field`.
template <auto field, auto read>
void set_field(Node& node, const std::string& value) {
  // Member and reader are template arguments, so each table row gets a function of its own with
  // both fixed at compile time and needs no stored state.
  node.*field = read(value);
}

// The value as the file writes it, quotes included.
std::string raw(const std::string& value) { return value; }

// A property only the controls of one kind read.
template <NodeKind kind, void (*set)(Node&, const std::string&)>
void set_for(Node& node, const std::string& value) {
  // For other kinds the value is dropped without a trace. This relies on node.kind being set
  // before any property is applied, as ObjectParser::parse does.
  if (node.kind == kind) set(node, value);
}

void set_anchors(Node& node, const std::string& value) {
  uint32_t anchors = 0;
  if (value.find("akLeft") != std::string::npos) anchors |= kAnchorLeft;
  if (value.find("akTop") != std::string::npos) anchors |= kAnchorTop;
  if (value.find("akRight") != std::string::npos) anchors |= kAnchorRight;
  if (value.find("akBottom") != std::string::npos) anchors |= kAnchorBottom;
  // A set without any known anchor, such as "[]", falls back to left and top; "[akRight,
  // akBottom]" stays at just those two.
  node.anchors = anchors == 0 ? (kAnchorLeft | kAnchorTop) : anchors;
}

// Each line sets all three flags, so at most one is on and any other cursor name clears them all.
void set_cursor(Node& node, const std::string& value) {
  node.hand_cursor = value == "crHandPoint";
  node.size_we_cursor = value == "crSizeWE";
  node.size_all_cursor = value == "crSizeAll";
}

void set_item_index(Node& node, const std::string& value) {
  node.item_index = parse_fmx_int(value);
  // The text can only be taken when the items have been read already. When they come later in the
  // file, the "Items.Strings" case of apply_line does the same step. A negative index or one past
  // the items leaves the text as it is.
  if (node.kind == NodeKind::ComboBox && node.item_index >= 0 &&
      static_cast<size_t>(node.item_index) < node.items.size()) {
    node.text = node.items[static_cast<size_t>(node.item_index)];
  }
}

// The set is the full state, not a change to it: an option missing from the value is switched off,
// so "[Header, RowSelect]" clears both kinds of lines.
void set_grid_options(Node& node, const std::string& value) {
  node.show_header = fmx_set_contains(value, "Header");
  node.row_lines = fmx_set_contains(value, "RowLines");
  node.col_lines = fmx_set_contains(value, "ColLines");
  node.row_select = fmx_set_contains(value, "RowSelect");
}

// The panel holds its colour twice, as ARGB and as hue, saturation, lightness and alpha. Both are
// set together so that they agree.
void set_panel_color(Node& node, const std::string& value) {
  node.color = parse_fmx_color(value);
  argb_to_hsl(node.color, node.hue, node.saturation, node.lightness, node.alpha);
}

// Every property a form control reads; any other name is ignored.
constexpr PropertySetter kPropertySetters[] = {
    {"Align", set_field<&Node::align, parse_align>},
    {"Anchors", set_anchors},
    {"Position.X", set_field<&Node::position_x, number>},
    {"Position.Y", set_field<&Node::position_y, number>},
    {"Size.Width", set_field<&Node::width, number>},
    {"Size.Height", set_field<&Node::height, number>},
    {"Margins.Left", set_field<&Node::margin_left, number>},
    {"Margins.Top", set_field<&Node::margin_top, number>},
    {"Margins.Right", set_field<&Node::margin_right, number>},
    {"Margins.Bottom", set_field<&Node::margin_bottom, number>},
    {"Visible", set_field<&Node::visible, is_not_false>},
    {"Enabled", set_field<&Node::enabled, is_not_false>},
    {"HitTest", set_field<&Node::hit_test, is_not_false>},
    {"Cursor", set_cursor},
    {"PopupMenu", set_field<&Node::popup_menu, raw>},
    {"Images",
     [](Node& node, const std::string& value) { node.images = reduce_to_last_dot_part(trim_view(value)); }},
    {"GroupName", set_field<&Node::group_name, raw>},
    {"Text", set_field<&Node::text, decode_form_string>},
    {"Caption", set_field<&Node::text, decode_form_string>},
    {"TextSettings.Font.Family", set_field<&Node::font_family, decode_form_string>},
    {"TextSettings.Font.Size", set_field<&Node::font_size, number>},
    {"TextSettings.HorzAlign", set_field<&Node::horz_align, parse_text_align>},
    {"HorzAlign", set_field<&Node::horz_align, parse_text_align>},
    {"TextSettings.VertAlign", set_field<&Node::vert_align, parse_text_align>},
    {"VertAlign", set_field<&Node::vert_align, parse_text_align>},
    {"TextSettings.Font.StyleExt",
     [](Node& node, const std::string& value) { node.bold = value.find("04000000") != std::string::npos; }},
    {"TextSettings.FontColor", set_field<&Node::font_color, parse_fmx_color>},
    {"TextSettings.FontFill.Color", set_field<&Node::font_color, parse_fmx_color>},
    {"FontColor", set_field<&Node::font_color, parse_fmx_color>},
    {"FontFill.Color", set_field<&Node::font_color, parse_fmx_color>},
    {"TextSettings.WordWrap", set_field<&Node::word_wrap, is_true>},
    {"WordWrap", set_field<&Node::word_wrap, is_true>},
    {"TextPrompt", set_field<&Node::text_prompt, decode_form_string>},
    {"Fill.Color",
     [](Node& node, const std::string& value) {
       node.fill_color = parse_fmx_color(value);
       // Records that the file gave a colour, which the colour value alone couldn't tell.
       node.has_fill = true;
     }},
    {"Fill.Kind",
     [](Node& node, const std::string& value) {
       // Both flags are written each time, so any kind other than these two, "Solid" for instance,
       // clears both.
       node.fill_bitmap = value == "Bitmap";
       node.fill_none = value == "None";
     }},
    {"Opacity", set_field<&Node::opacity, number>},
    {"ImageMargins", set_field<&Node::image_margins, number>},
    {"XRadius", set_field<&Node::x_radius, number>},
    {"YRadius", set_field<&Node::y_radius, number>},
    {"CalloutWidth", set_field<&Node::callout_width, number>},
    {"CalloutLength", set_field<&Node::callout_length, number>},
    {"CalloutOffset", set_field<&Node::callout_offset, number>},
    {"StaysPressed", set_field<&Node::stays_pressed, is_true>},
    {"IsPressed", set_field<&Node::is_pressed, is_true>},
    {"IsPressed2", set_field<&Node::is_pressed2, is_true>},
    {"IsSelected", set_field<&Node::is_selected, is_true>},
    {"IsChecked", set_field<&Node::is_checked, is_true>},
    {"Value", set_field<&Node::value, parse_fmx_number>},
    {"Min", set_field<&Node::min, parse_fmx_number>},
    {"Max", set_field<&Node::max, parse_fmx_number>},
    {"Frequency", set_field<&Node::frequency, parse_fmx_number>},
    {"Orientation", [](Node& node, const std::string& value) { node.vertical = value == "Vertical"; }},
    {"MaxLength", set_field<&Node::max_length, parse_fmx_int>},
    {"Password", set_field<&Node::password, is_true>},
    {"ItemIndex", set_item_index},
    {"ImageIndex", set_field<&Node::image_index, parse_fmx_int>},
    {"AutoSize", set_field<&Node::auto_size, is_true>},
    {"RowCount", set_for<NodeKind::StringGrid, set_field<&Node::row_count, parse_fmx_int>>},
    {"Row", set_for<NodeKind::StringGrid, set_field<&Node::row, parse_fmx_int>>},
    {"Options", set_for<NodeKind::StringGrid, set_grid_options>},
    {"Color", set_for<NodeKind::ColorPanel, set_panel_color>},
    {"UseAlpha", set_for<NodeKind::ColorPanel, set_field<&Node::use_alpha, is_not_false>>},
};

// A TGlowEffect object's own properties, which its parent takes over.
constexpr PropertySetter kGlowSetters[] = {
    {"Softness",
     [](Node& node, const std::string& value) {
       // Limited while reading, because the parser copies the value to the parent unchanged.
       node.glow_softness = clamp_number(parse_fmx_number(value), 0.0f, 9.0f);
     }},
    {"GlowColor", set_field<&Node::glow_color, parse_fmx_color>},
    {"Opacity",
     [](Node& node, const std::string& value) {
       node.glow_opacity = clamp_number(parse_fmx_number(value), 0.0f, 1.0f);
     }},
    {"Enabled", set_field<&Node::glow_enabled, is_not_false>},
};

// Looks the name up from the top and stops at the first match, so a second row with the same name
// would never run. An unknown name leaves the node untouched.
template <size_t N>
void apply_from(const PropertySetter (&setters)[N], Node& node, const std::string& name,
                const std::string& value) {
  for (const PropertySetter& setter : setters) {
    if (setter.name == name) {
      setter.set(node, value);
      return;
    }
  }
}

// Text and Caption go on over following lines that begin with a quote or "#".
std::string join_continued_value(const FormLines& lines, size_t& index, std::string_view first) {
  // Leaves index on the last line taken in, as the caller steps on once more by itself. "Caption =
  // 'One ' +" followed by a line "'Two'" gives "'One ' + 'Two'", still undecoded. If the first
  // line holds no text at all, the following quoted lines alone make up the value.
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
  // Cleared only after the file could be read: an unreadable file keeps the picture the node had,
  // while an empty file or one that can't be decoded leaves it with none.
  node.fill_image = Bitmap{};
  if (bytes.empty()) return;
  Bitmap decoded;
  if (!services.decode_image(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                             decoded)) {
    return;
  }
  // An identity of 0 counts as not set, so the picture gets a new one here; one set by the decoder
  // is kept.
  if (decoded.identity == 0) decoded.identity = allocate_bitmap_identity();
  node.fill_image = std::move(decoded);
}

// Recursive descent over the lines. All levels advance the same index, and too_deep, once set,
// makes every level above return null. It also tells that failure apart from a null for a line
// that is no header.
struct ObjectParser {
  Services& services;
  const std::wstring& base_folder;
  const FormLines& lines;
  bool too_deep = false;

  std::unique_ptr<Node> parse(size_t& index, int depth) {
    const FmxLine header = classify_fmx_line(lines[index]);
    if (header.kind != FmxLineKind::ObjectHeader) return nullptr;
    // The root has depth 0, so depth 128 is still parsed and 129 is refused. Both early returns
    // come before this level has moved index.
    if (depth > kMaxFormNesting) {
      too_deep = true;
      return nullptr;
    }
    auto node = std::make_unique<Node>();
    node->name = std::string(header.name);
    node->class_name = std::string(header.value);
    node->kind = node_kind_for_class(node->class_name);
    // Defaults by kind go in before the body is read, so that property lines in the file can
    // override them.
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
    // The mere presence of a glow object switches the glow on; only its own "Enabled = False"
    // turns it off again.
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
        // A glow never becomes a child: its four values move into the parent and the object is
        // dropped. With several glows the last one wins, even when it is disabled.
        if (child->class_name == "TGlowEffect") {
          node->glow_enabled = child->glow_enabled;
          node->glow_softness = child->glow_softness;
          node->glow_opacity = child->glow_opacity;
          node->glow_color = child->glow_color;
        } else {
          // The raw pointer stays valid because the node lives on the heap: moving its unique_ptr
          // into a parent's children later doesn't change its address.
          child->parent = node.get();
          node->children.push_back(std::move(child));
        }
        // The child's parse has left index after its "end", so the step at the bottom of the loop
        // must be skipped.
        continue;
      }
      if (line.kind == FmxLineKind::Property) {
        apply_line(*node, line, index);
      }
      ++index;
    }
    return node;  // a missing "end" closes the object at the end of the file
  }

  // Handles values that span lines or need services, and passes the rest to apply_property. Index
  // may move forward through a value's extra lines; the caller's own step then leaves the last of
  // them.
  void apply_line(Node& node, const FmxLine& line, size_t& index) {
    const std::string name(line.name);
    // A brace alone doesn't make a picture: a caption such as 'a{b}' finds no picture field and
    // falls through to the cases below.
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
      // Values kept for an earlier set of items must not stay beside the new ones.
      node.item_values.clear();
      // Covers a file that gives ItemIndex before the items: index 1 with the items Red and Green
      // sets the text to Green. An index outside the list changes nothing.
      if (node.item_index >= 0 && static_cast<size_t>(node.item_index) < node.items.size()) {
        node.text = node.items[static_cast<size_t>(node.item_index)];
      }
    } else {
      apply_property(node, name, std::string(line.value));
    }
  }
};

// Walks the lines as ObjectParser does, with the same depth limit and shared index, but keeps only
// the few properties a menu item has.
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
        // The sub-item's parse has already moved index past its "end".
        continue;
      }
      if (line.kind == FmxLineKind::Property) {
        const std::string value(line.value);
        if (line.name == "Text" || line.name == "Caption") {
          item.text = decode_form_string(value);
          // An item whose decoded text is exactly "-" is a separator. This is set anew with each
          // text line, so a later caption can undo it.
          item.separator = item.text == L"-";
        } else if (line.name == "Enabled") {
          item.enabled = is_not_false(value);
        } else if (line.name == "IsChecked") {
          item.checked = is_true(value);
        }
      }
      ++index;
    }
    // The file ended without an "end"; the item is kept, as an object is.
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
  // The inner levels had moved index before the limit was hit, so it is put back to keep the
  // promise of an unchanged index on failure. For a line that is no header it never moved.
  index = start;
  return nullptr;
}

std::optional<MenuItemDef> parse_menu_item(const FormLines& lines, size_t& index) {
  if (index >= lines.size()) return std::nullopt;
  MenuParser parser{lines};
  const size_t start = index;
  std::optional<MenuItemDef> item = parser.parse(index, 0);
  if (!parser.too_deep) return item;
  // Same restoring as in parse_object; read_popup_menus takes the empty result as a reason to
  // refuse all menus of the file.
  index = start;
  return std::nullopt;
}

void apply_property(Node& node, const std::string& name, const std::string& value) {
  // The tables are kept apart because "Opacity" and "Enabled" stand in both with different
  // targets: on a glow they set glow_opacity and glow_enabled, elsewhere the node's own fields.
  // The class name must therefore be set before the first property.
  if (node.class_name == "TGlowEffect") {
    apply_from(kGlowSetters, node, name, value);
  } else {
    apply_from(kPropertySetters, node, name, value);
  }
}

}  // namespace ui::fmx::detail
