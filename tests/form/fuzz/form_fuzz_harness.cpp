/*
 * Turns one byte string into a whole session with the form runtime. The bytes go through the value
 * decoders first, then are served as the form file while one or two root names are loaded in turn.
 * Each scene that loads is laid out at several sizes and scales, with input and node calls in
 * between, so later calls meet the state earlier ones left. Clock and clipboard belong to the one
 * services object and carry over from the first scene to the second. Results are not checked here,
 * and nothing but the input decides what happens, so a replay repeats the run.
 */
#include "tests/form/fuzz/form_fuzz_harness.h"

#include <string>
#include <vector>

#include "form/fmx.h"
#include "form/fmx_line.h"
#include "form/form_lines.h"
#include "form/form_values.h"
#include "form/hsl_color.h"

namespace test {

namespace {

using ui::fmx::Scene;
using ui::fmx::detail::Node;

// Services that answer from the input alone: the form is the input, pictures decode to
// at most 16 x 16 pixels, text is fixed width.
class FuzzServices final : public ui::fmx::Services {
 public:
  explicit FuzzServices(std::string form) : form_(std::move(form)) {}

  bool read_file(const std::wstring& path, std::string& out) override {
    if (path == L"/fuzz/Form.fmx") {
      out = form_;
      return true;
    }
    // Pictures beside the form: some exist, some are empty, some are missing.
    if (path.size() % 3 == 0) return false;
    // Three bytes that decode_image accepts: width 3, height 2, stride 3 * 4 + 127 % 3 = 13, so 26
    // bytes of pixels. A remainder of 2 gives a file that reads well but is empty.
    out = path.size() % 3 == 1 ? std::string("\x03\x02\x7F", 3) : std::string();
    return true;
  }
  bool decode_image(const uint8_t* bytes, size_t size, ui::fmx::detail::Bitmap& out) override {
    // Three bytes are read below, and a remainder of 0 would make an empty picture; both count as
    // a failed decode.
    if (size < 3 || bytes[0] % 17 == 0 || bytes[1] % 17 == 0) return false;
    out = {};
    out.width = bytes[0] % 17;
    out.height = bytes[1] % 17;
    out.stride = out.width * 4 + bytes[2] % 3;  // sometimes padded
    out.pixels.assign(static_cast<size_t>(out.stride) * out.height, bytes[2]);
    // Different pictures can then carry the same identity, which a cache keyed on it has to
    // survive.
    if (bytes[2] % 5 == 0) out.identity = 1;  // a decoder that reuses an identity
    return true;
  }
  void release_bitmap(uint64_t) override {}
  // Each unit is half the font size wide: four at size 12 measure 24 x 15. Line breaks add no
  // height.
  ui::fmx::TextSize measure_text(const ui::fmx::TextStyle& style, const std::wstring& text) override {
    return {static_cast<float>(text.size()) * style.size / 2, style.size * 1.25f};
  }
  // Clamped, so a count past the end gives the width of the whole text, the same as measure_text.
  float measure_text_width(const ui::fmx::TextStyle& style, const std::wstring& text,
                           size_t count) override {
    return static_cast<float>(count < text.size() ? count : text.size()) * style.size / 2;
  }
  bool text_is_rtl(const ui::fmx::TextStyle&, const std::wstring& text) override {
    return !text.empty() && text[0] >= 0x0590 && text[0] <= 0x08FF;
  }
  // Time moves by one per call, so it depends on the calls made and not on the machine.
  uint64_t tick_count_ms() override { return ++ticks_; }
  bool read_clipboard_text(std::wstring& out) override {
    out = clipboard_;
    return true;
  }
  // The text is stored even when the call reports failure, which it does on odd ticks, so callers
  // meet both answers.
  bool write_clipboard_text(const std::wstring& text) override {
    clipboard_ = text;
    return ticks_ % 2 == 0;
  }

 private:
  std::string form_;
  uint64_t ticks_ = 0;
  std::wstring clipboard_;
};

// Parents come before their children, the root first; repeated and empty names stay in. The
// recursion goes as deep as the form is nested and relies on the loader's limit.
void collect_names(const Node& node, std::vector<std::string>& names) {
  names.push_back(node.name);
  for (const auto& child : node.children) collect_names(*child, names);
}

void exercise_pointer(Scene* scene) {
  // Points before, inside and past the 400 x 300 scene; 1e30 is a float no int can hold.
  const float xs[] = {-10, 0, 5, 12, 40, 99.5f, 150, 200, 305, 399, 1e30f};
  const float ys[] = {-10, 0, 7, 30, 60, 124, 200, 299, 1e30f};
  for (float x : xs) {
    for (float y : ys) {
      ui::fmx::on_mouse_move(scene, x, y, false);
      ui::fmx::on_lbutton_down(scene, x, y, x > 100);
      ui::fmx::on_mouse_move(scene, x + 7, y - 3, true);
      ui::fmx::on_mouse_leave(scene);
      // Swapped coordinates make the pointer jump elsewhere between the press and the release.
      ui::fmx::on_mouse_move(scene, y, x, true);
      ui::fmx::on_lbutton_up(scene, x + 7, y);
      ui::fmx::on_lbutton_double_click(scene, x, y);
      ui::fmx::on_mouse_wheel(scene, x, y, x > 50 ? -2 : 3);
      ui::fmx::cursor_for_point(scene, x, y);
      ui::fmx::is_interactive_at(scene, x, y);
      ui::fmx::PopupMenu menu;
      ui::fmx::popup_menu_at_point(scene, x, y, &menu);
    }
  }
  // This press gets no release, so cancel_capture has to end it.
  ui::fmx::on_lbutton_down(scene, 20, 20, false);
  ui::fmx::cancel_capture(scene);
}

void exercise_keys(Scene* scene) {
  // Control codes are mixed with letters, half of a surrogate pair and the wchar_t made from -1;
  // the closing 8s then act on whatever text was accepted.
  const wchar_t typed[] = {L'a', 8, 1, 9, L'ż', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(-1), 8, 8};
  for (wchar_t c : typed) ui::fmx::on_char(scene, c);
  for (int k = 0; k <= 13; ++k) {
    for (int mods = 0; mods < 4; ++mods) {
      ui::fmx::on_keydown(scene, static_cast<ui::fmx::Key>(k), mods & 1, mods & 2);
    }
  }
  ui::fmx::paste_text(scene, L"pasted\ntext\u05D0");
  ui::fmx::has_focused_edit(scene);
}

// Makes the same calls on any kind of node, whether or not they suit it. The first block mostly
// reads, so it sees the node before the setters change it; some out pointers are null on purpose.
// The active tab changes last and stays changed for the next name.
void exercise_node(Scene* scene, const std::string& name_text) {
  const char* name = name_text.c_str();
  bool flag = false;
  std::wstring text;
  float a = 0, b = 0, c = 0, d = 0;
  uint32_t color = 0;
  int index = 0;
  double value = 0;
  ui::fmx::get_node_visible(scene, name, &flag);
  ui::fmx::get_node_enabled(scene, name, &flag);
  ui::fmx::get_node_checked(scene, name, &flag);
  ui::fmx::get_node_button_state(scene, name, &flag, nullptr);
  ui::fmx::get_node_text(scene, name, &text);
  ui::fmx::get_node_natural_text_size(scene, name, &a, &b);
  ui::fmx::get_node_text_size(scene, name, &a, nullptr);
  ui::fmx::get_node_font_size(scene, name, &a);
  ui::fmx::get_node_text_color(scene, name, &color);
  ui::fmx::get_node_item_index(scene, name, &index);
  ui::fmx::get_node_item_value(scene, name, &text);
  ui::fmx::get_string_grid_row(scene, name, &index);
  ui::fmx::get_node_value(scene, name, &value);
  ui::fmx::get_node_color(scene, name, &color);
  ui::fmx::get_node_bounds(scene, name, &a, &b, &c, &d);
  ui::fmx::node_uses_fill_bitmap(scene, name);
  ui::fmx::node_has_fill_bitmap(scene, name);
  ui::fmx::focus_node(scene, name);
  ui::fmx::is_node_focused(scene, name);
  ui::fmx::set_node_checked(scene, name, true);
  ui::fmx::set_node_button_state(scene, name, true, true);
  ui::fmx::set_node_item_index(scene, name, 1);
  ui::fmx::set_node_item_value(scene, name, L"v");
  ui::fmx::set_node_items_with_values(scene, name, {L"x", L"y"}, {L"u", L"v"});
  ui::fmx::set_node_item_image_indices(scene, name, name, {0, 1});
  ui::fmx::set_node_value(scene, name, 42);
  ui::fmx::set_node_color(scene, name, 0x80FF8000);
  // The second row is one cell short of the first.
  ui::fmx::set_string_grid_rows(scene, name, {{L"a", L"1"}, {L"b"}}, 1);
  ui::fmx::set_node_image_index(scene, name, 0);
  ui::fmx::set_node_text(scene, name, L"Tekst \U0001F600");
  ui::fmx::set_node_font_size(scene, name, 14);
  ui::fmx::set_node_margins(scene, name, 1, 2, 3, 4);
  ui::fmx::set_node_size(scene, name, 33, 17);
  ui::fmx::set_node_position(scene, name, 5, 6);
  ui::fmx::set_node_local_position(scene, name, 7, 8);
  ui::fmx::set_node_runtime_position(scene, name, 9, 10);
  ui::fmx::set_node_callout_size(scene, name, 3, 4);
  const uint8_t pixels[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  // Two rows of 8 bytes use exactly the 16 given, so reading past the stride or height leaves the
  // array.
  ui::fmx::set_node_bitmap(scene, name, pixels, 2, 2, 8);
  ui::fmx::PopupMenu menu;
  ui::fmx::find_popup_menu(scene, ("__combo:" + name_text).c_str(), &menu);
  ui::fmx::find_popup_menu(scene, name, &menu);
  ui::fmx::set_popup_menu_item_text(scene, name, L"m");
  std::vector<std::wstring> names;
  ui::fmx::get_image_list_names(scene, name, &names);
  uint64_t identity = 0;
  ui::fmx::get_image_list_item(scene, name, L"a", &identity, &index, nullptr);
  ui::fmx::set_active_tab(scene, name);
}

void exercise_scene(Scene* scene) {
  ui::fmx::layout_scene(scene, 400, 300, 1);
  exercise_pointer(scene);
  exercise_keys(scene);
  // At twice the scale the same pointer positions fall on other parts of the form.
  ui::fmx::layout_scene(scene, 800, 600, 2);
  ui::fmx::set_slider_ratio(scene, 0.25);
  exercise_pointer(scene);
  std::vector<std::string> names;
  collect_names(*scene->root, names);
  if (names.size() > 64) names.resize(64);  // enough to reach every kind of node
  for (const std::string& name : names) exercise_node(scene, name);
  // An empty viewport, laid out after the setters have altered the nodes and followed by more
  // keys.
  ui::fmx::layout_scene(scene, 0, 0, 0.5f);
  exercise_keys(scene);
  ui::fmx::fit_text_column(scene, names, 10, 300);
  std::vector<std::pair<std::string, std::string>> rows;
  // Neighbouring names form at most three rows and an odd last one is left out: five names give
  // two rows. In a short list the anchor below can also be part of a row.
  for (size_t i = 0; i + 1 < names.size() && i < 6; i += 2) rows.emplace_back(names[i], names[i + 1]);
  if (!names.empty()) ui::fmx::center_text_rows_before(scene, names.back().c_str(), rows, 4);
  float left = 0, top = 0, right = 0, bottom = 0;
  ui::fmx::get_scene_bounds(scene, &left, &top, &right, &bottom);
  ui::fmx::PopupMenu menu;
  ui::fmx::get_default_popup_menu(scene, &menu);
  for (const auto& def : scene->menus) ui::fmx::find_popup_menu(scene, def.name.c_str(), &menu);
}

void exercise_values(const std::string& input) {
  using namespace ui::fmx::detail;
  decode_form_string(input);
  parse_fmx_color(input);
  parse_fmx_number(input);
  parse_fmx_int(input);
  parse_text_align(input);
  fmx_set_contains(input, "Header");
  reduce_to_last_dot_part(input);
  std::wstring wide;
  // Four bytes make one unit, high byte first: 00 01 F6 00 becomes 0x1F600, or 0xF600 where
  // wchar_t has 16 bits. One to three bytes left over are dropped, and 256 units are the most.
  for (size_t i = 0; i + 4 <= input.size() && wide.size() < 256; i += 4) {
    uint32_t unit = 0;
    for (size_t k = 0; k < 4; ++k) unit = unit << 8 | static_cast<uint8_t>(input[i + k]);
    wide.push_back(static_cast<wchar_t>(unit));
  }
  to_valid_scalar_text(wide);
  float h = 0, s = 0, l = 0, a = 0;
  argb_to_hsl(parse_fmx_color(input), h, s, l, a);
  hsl_to_argb(h, s, l, a);
  const FormLines lines(input);
  size_t index = 0;
  collect_hex_block(lines, index, lines.empty() ? std::string_view() : lines[0]);
  // Back to the first line, wherever the hex block left the index.
  index = 0;
  collect_string_list_block(lines, index, lines.empty() ? std::string_view() : lines[0]);
}

}  // namespace

void RunFormFuzzInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  exercise_values(input);
  FuzzServices services(input);
  // Roots: a fixed name, and the first object of the input whatever it is called.
  std::vector<std::string> roots = {"F"};
  // If the first object is itself called F, the same root is loaded twice, the second time with
  // the clock and clipboard the first run left.
  const ui::fmx::detail::FormLines lines(input);
  for (size_t i = 0; i < lines.size() && i < 64; ++i) {
    const auto line = ui::fmx::detail::classify_fmx_line(lines[i]);
    if (line.kind == ui::fmx::detail::FmxLineKind::ObjectHeader) {
      roots.emplace_back(line.name);
      break;
    }
  }
  for (const std::string& root : roots) {
    Scene* scene = ui::fmx::load_scene_from_fmx(services, L"/fuzz/Form.fmx", root, 400, 300);
    if (scene == nullptr) continue;
    exercise_scene(scene);
    // Each scene is freed before the next load, while the services it was loaded with still exist.
    ui::fmx::destroy_scene(scene);
  }
}

}  // namespace test
