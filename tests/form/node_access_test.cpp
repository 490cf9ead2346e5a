// Get and set access to nodes by name.
#include "form/node_access.h"

#include <functional>
#include <gtest/gtest.h>

#include "form/layout.h"
#include "form/node_lookup.h"
#include "form/pointer_input.h"
#include "form/text_editing.h"
#include "tests/form/fake_form_services.h"

namespace {

using test::LoadFixture;
using ui::fmx::Scene;
using ui::fmx::detail::Node;
using namespace ui::fmx;

// Checks the by-name node functions against the loaded Gallery form: what they answer, what they
// write, and which side effects follow. Two tables, one of functions that answer a bool and one of
// setters that answer nothing, are run against null, rootless and loaded scenes to show that a bad
// name changes nothing. The later tests share a fixture that loads the form afresh and lays it out
// at 400 x 300, scale 1, before each body runs. They write through the public functions and then
// read the node's own fields, so stored design values and laid-out rectangles are checked apart.
// Tests about scale lay the scene out again at 2, where pixels and design units differ.
struct Getter {
  const char* label;
  bool named;  // refuses an empty name
  // Returns true when something went wrong: the function answered true, or it answered false but
  // altered its output. One EXPECT_FALSE therefore checks both.
  std::function<bool(Scene*, const char*)> call;
};

// Every getter with outputs that must stay untouched when it answers false.
std::vector<Getter> AllGetters() {
  // Each lambda presets its output to a value it can recognise afterwards, such as 7, -1 or L"x",
  // and reports any difference. Functions without an output, such as focus_node and
  // set_active_tab, return their answer directly.
  return {
      {"get_node_visible", false, [](Scene* s, const char* n) { bool b = true; bool r = get_node_visible(s, n, &b); return r || !b; }},
      {"get_node_enabled", false, [](Scene* s, const char* n) { bool b = true; bool r = get_node_enabled(s, n, &b); return r || !b; }},
      {"get_node_checked", false, [](Scene* s, const char* n) { bool b = true; bool r = get_node_checked(s, n, &b); return r || !b; }},
      {"get_node_button_state", false, [](Scene* s, const char* n) { bool a = true, b = true; bool r = get_node_button_state(s, n, &a, &b); return r || !a || !b; }},
      {"get_node_text", false, [](Scene* s, const char* n) { std::wstring t = L"x"; bool r = get_node_text(s, n, &t); return r || t != L"x"; }},
      {"get_node_natural_text_size", false, [](Scene* s, const char* n) { float w = -1; bool r = get_node_natural_text_size(s, n, &w, nullptr); return r || w != -1; }},
      {"get_node_text_size", true, [](Scene* s, const char* n) { float w = -1; bool r = get_node_text_size(s, n, &w, nullptr); return r || w != -1; }},
      {"get_node_font_size", true, [](Scene* s, const char* n) { float f = -1; bool r = get_node_font_size(s, n, &f); return r || f != -1; }},
      {"get_node_text_color", false, [](Scene* s, const char* n) { uint32_t c = 7; bool r = get_node_text_color(s, n, &c); return r || c != 7; }},
      {"get_node_item_index", true, [](Scene* s, const char* n) { int i = 7; bool r = get_node_item_index(s, n, &i); return r || i != 7; }},
      {"get_node_item_value", true, [](Scene* s, const char* n) { std::wstring t = L"x"; bool r = get_node_item_value(s, n, &t); return r || t != L"x"; }},
      {"get_string_grid_row", true, [](Scene* s, const char* n) { int i = 7; bool r = get_string_grid_row(s, n, &i); return r || i != 7; }},
      {"get_node_value", false, [](Scene* s, const char* n) { double v = 7; bool r = get_node_value(s, n, &v); return r || v != 7; }},
      {"get_node_color", false, [](Scene* s, const char* n) { uint32_t c = 7; bool r = get_node_color(s, n, &c); return r || c != 7; }},
      {"get_node_bounds", true, [](Scene* s, const char* n) { float l = -1; bool r = get_node_bounds(s, n, &l, nullptr, nullptr, nullptr); return r || l != -1; }},
      {"focus_node", false, [](Scene* s, const char* n) { return focus_node(s, n); }},
      {"is_node_focused", false, [](Scene* s, const char* n) { return is_node_focused(s, n); }},
      {"select_node_text", false, [](Scene* s, const char* n) { return select_node_text(s, n); }},
      {"set_active_tab", false, [](Scene* s, const char* n) { return set_active_tab(s, n); }},
      {"set_node_item_index", true, [](Scene* s, const char* n) { return set_node_item_index(s, n, 0); }},
      {"set_node_item_value", true, [](Scene* s, const char* n) { return set_node_item_value(s, n, L"a"); }},
      {"set_node_bitmap", true, [](Scene* s, const char* n) { const uint8_t px[4] = {}; return set_node_bitmap(s, n, px, 1, 1, 4); }},
      {"node_uses_fill_bitmap", true, [](Scene* s, const char* n) { return node_uses_fill_bitmap(s, n); }},
      {"node_has_fill_bitmap", true, [](Scene* s, const char* n) { return node_has_fill_bitmap(s, n); }},
  };
}

// Every setter, for the "changes nothing" rows.
std::vector<std::pair<const char*, std::function<void(Scene*, const char*)>>> AllSetters() {
  // These functions report nothing, so a wrong write shows only when the scene is later compared
  // with an untouched one. set_slider_ratio is not in the table because it takes no node name; the
  // test calls it separately.
  return {
      {"set_node_visible", [](Scene* s, const char* n) { set_node_visible(s, n, false); }},
      {"set_node_enabled", [](Scene* s, const char* n) { set_node_enabled(s, n, false); }},
      {"set_node_checked", [](Scene* s, const char* n) { set_node_checked(s, n, true); }},
      {"set_node_button_state", [](Scene* s, const char* n) { set_node_button_state(s, n, true, true); }},
      {"set_node_text", [](Scene* s, const char* n) { set_node_text(s, n, L"new"); }},
      {"set_node_font_size", [](Scene* s, const char* n) { set_node_font_size(s, n, 30); }},
      {"set_node_font_family", [](Scene* s, const char* n) { set_node_font_family(s, n, L"Other"); }},
      {"set_node_text_color", [](Scene* s, const char* n) { set_node_text_color(s, n, 1); }},
      {"set_node_items", [](Scene* s, const char* n) { set_node_items(s, n, {L"q"}); }},
      {"set_node_items_with_values", [](Scene* s, const char* n) { set_node_items_with_values(s, n, {L"q"}, {L"v"}); }},
      {"set_node_item_image_indices", [](Scene* s, const char* n) { set_node_item_image_indices(s, n, "ImageIcons", {0}); }},
      {"set_string_grid_rows", [](Scene* s, const char* n) { set_string_grid_rows(s, n, {{L"r"}}, 0); }},
      {"set_node_value", [](Scene* s, const char* n) { set_node_value(s, n, 3); }},
      {"set_node_color", [](Scene* s, const char* n) { set_node_color(s, n, 0xFF00FF00); }},
      {"set_node_position", [](Scene* s, const char* n) { set_node_position(s, n, 1, 2); }},
      {"set_node_local_position", [](Scene* s, const char* n) { set_node_local_position(s, n, 1, 2); }},
      {"set_node_runtime_position", [](Scene* s, const char* n) { set_node_runtime_position(s, n, 1, 2); }},
      {"set_node_size", [](Scene* s, const char* n) { set_node_size(s, n, 5, 5); }},
      {"set_node_align", [](Scene* s, const char* n) { set_node_align(s, n, "Client"); }},
      {"set_node_margins", [](Scene* s, const char* n) { set_node_margins(s, n, 1, 1, 1, 1); }},
      {"set_node_opacity", [](Scene* s, const char* n) { set_node_opacity(s, n, 0.5f); }},
      {"set_node_callout_offset", [](Scene* s, const char* n) { set_node_callout_offset(s, n, 3); }},
      {"set_node_callout_size", [](Scene* s, const char* n) { set_node_callout_size(s, n, 3, 3); }},
      {"set_node_image_index", [](Scene* s, const char* n) { set_node_image_index(s, n, 0); }},
      {"clear_node_bitmap", [](Scene* s, const char* n) { clear_node_bitmap(s, n); }},
  };
}

// One scene takes the whole barrage of bad calls, and a second load of the same form supplies the
// expected state at the end.
TEST(NodeAccess, NullScenesAndUnknownNamesAnswerFalseAndChangeNothing) {
  test::FakeFormServices services;
  auto scene = LoadFixture(services, "Gallery.fmx", "frmGallery");
  ASSERT_NE(scene, nullptr);
  layout_scene(scene.get(), 400, 300, 1);
  // The scene pointer is valid here but there is no tree to search, so a null check on the scene
  // alone would not be enough.
  Scene empty_scene;  // no root
  for (const Getter& getter : AllGetters()) {
    // The three scenes stand for three separate early exits: no scene, no root, and a full search
    // that finds nothing.
    for (Scene* s : {static_cast<Scene*>(nullptr), &empty_scene, scene.get()}) {
      EXPECT_FALSE(getter.call(s, "NoSuchNode")) << getter.label;
      EXPECT_FALSE(getter.call(s, nullptr)) << getter.label;
    }
    // The answer is false for functions that refuse an empty name and also for those that search
    // for it, because the loaded form has no nameless node. The test after this one tells the two
    // groups apart.
    EXPECT_FALSE(getter.call(scene.get(), "")) << getter.label << " with an empty name";
  }
  for (const auto& [label, setter] : AllSetters()) {
    for (Scene* s : {static_cast<Scene*>(nullptr), &empty_scene, scene.get()}) {
      setter(s, "NoSuchNode");
      setter(s, nullptr);
      setter(s, "");
    }
    (void)label;
  }
  set_slider_ratio(nullptr, 0.5);
  set_slider_ratio(&empty_scene, 0.5);
  // The ratio starts at 0, so a stored 0.5 would show. A scene without a root keeps its ratio
  // unchanged.
  EXPECT_EQ(empty_scene.slider_ratio, 0);
  // Nothing in the loaded scene moved or changed.
  test::FakeFormServices fresh_services;
  auto fresh = LoadFixture(fresh_services, "Gallery.fmx", "frmGallery");
  // The size and scale must equal those of the first scene, or the rectangles would differ for a
  // reason unrelated to the setters.
  layout_scene(fresh.get(), 400, 300, 1);
  // A sample of kinds is compared: button, edit, combo box, label, tab item and grid. Between them
  // they cover position, text, visibility and items, which the setters above tried to change.
  for (const char* name : {"ButtonOk", "EditName", "ComboLang", "LabelStatus", "TabGeneral", "GridFiles"}) {
    Node* a = detail::find_scene_node(scene.get(), name);
    Node* b = detail::find_scene_node(fresh.get(), name);
    EXPECT_EQ(a->rect.left, b->rect.left) << name;
    EXPECT_EQ(a->text, b->text) << name;
    EXPECT_EQ(a->visible, b->visible) << name;
    EXPECT_EQ(a->items, b->items) << name;
  }
}

// An empty name is an ordinary search key for some functions, and here it matches the nameless
// root. Others reject it before searching. Changing which group a function belongs to changes what
// callers with hand-built scenes get.
TEST(NodeAccess, EmptyNamesAreSearchedUnlessTheFunctionNeedsAName) {
  Scene scene;
  scene.root = std::make_unique<Node>();  // a node without a name: hand-built scenes have them
  scene.root->kind = detail::NodeKind::ComboBox;
  // With one item, index 0 is in range on a combo box, so the refusal further down can come only
  // from the empty name.
  scene.root->items = {L"a"};
  bool visible = false;
  EXPECT_TRUE(get_node_visible(&scene, "", &visible));
  EXPECT_TRUE(visible);
  set_node_visible(&scene, "", false);
  EXPECT_FALSE(scene.root->visible);
  EXPECT_FALSE(get_node_bounds(&scene, "", nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(set_node_item_index(&scene, "", 0));
  // -1 means no selection, which is also the starting value; the refused call left it alone.
  EXPECT_EQ(scene.root->item_index, -1);
}

// Every test gets its own services and its own scene, so writes in one test cannot leak into
// another. At scale 1 a design unit is one pixel, which is why many expected numbers below need no
// conversion.
class GalleryAccess : public testing::Test {
 protected:
  void SetUp() override {
    scene_ = LoadFixture(services_, "Gallery.fmx", "frmGallery");
    // A fatal failure in SetUp keeps the test body from running, so the bodies can use the scene
    // without checking it again.
    ASSERT_NE(scene_, nullptr);
    layout_scene(scene_.get(), 400, 300, 1);
  }
  Node* N(const char* name) { return detail::find_scene_node(scene_.get(), name); }
  // The pointer is borrowed; scene_ keeps ownership and frees the scene when the fixture goes
  // away.
  Scene* S() { return scene_.get(); }

  // Declared before scene_ on purpose: members are destroyed in reverse order, so the services
  // outlive the scene that was loaded with them.
  test::FakeFormServices services_;
  test::SceneHandle scene_{nullptr, &destroy_scene};
};

// Getters answer false for a node of the wrong kind or, for visibility, a null output. The setters
// enforce the rules between related states, such as one checked radio button per group.
TEST_F(GalleryAccess, StateGettersAndSetters) {
  bool flag = false;
  EXPECT_TRUE(get_node_visible(S(), "ButtonOk", &flag));
  EXPECT_TRUE(flag);
  // The node exists, so the false answer comes from the missing output alone.
  EXPECT_FALSE(get_node_visible(S(), "ButtonOk", nullptr));
  set_node_enabled(S(), "ButtonOk", false);
  EXPECT_TRUE(get_node_enabled(S(), "ButtonOk", &flag));
  EXPECT_FALSE(flag);

  // Preset to true so that a getter which wrote false before refusing would be noticed.
  flag = true;
  EXPECT_FALSE(get_node_checked(S(), "ButtonOk", &flag));  // not a check box
  EXPECT_TRUE(flag);
  set_node_checked(S(), "CheckAuto", true);
  EXPECT_TRUE(get_node_checked(S(), "CheckAuto", &flag));
  EXPECT_TRUE(flag);

  // A radio button cannot be cleared directly, since that could leave its group with nothing
  // checked. It is cleared by checking another one.
  set_node_checked(S(), "RadioA", false);  // ignored
  EXPECT_TRUE(N("RadioB")->is_checked);
  // Checking RadioA clears RadioB, its group partner, while RadioC keeps its check because the
  // exclusion stops at the group.
  set_node_checked(S(), "RadioA", true);
  EXPECT_TRUE(N("RadioA")->is_checked);
  EXPECT_FALSE(N("RadioB")->is_checked);
  EXPECT_TRUE(N("RadioC")->is_checked);  // another group

  // The second state is stored only together with the first, so (false, true) is kept as (false,
  // false).
  set_node_button_state(S(), "ImageToggle", false, true);
  // Both start as true, so reading false proves that the getter wrote them.
  bool pressed = true, pressed2 = true;
  EXPECT_TRUE(get_node_button_state(S(), "ImageToggle", &pressed, &pressed2));
  EXPECT_FALSE(pressed);
  EXPECT_FALSE(pressed2);  // the second state needs the first
  set_node_button_state(S(), "ImageToggle", true, true);
  // Either output may be left out here; the other is still filled in.
  EXPECT_TRUE(get_node_button_state(S(), "ImageToggle", nullptr, &pressed2));
  EXPECT_TRUE(pressed2);
  EXPECT_FALSE(get_node_button_state(S(), "CheckAuto", &pressed, &pressed2));
}

// Focus is kept in two places, the flag on the node and the pointer on the scene, and a successful
// call must move both.
TEST_F(GalleryAccess, FocusGoesOnlyToVisibleEnabledEdits) {
  // The fake clock supplies the time stamped into caret_time, which lets the test expect an exact
  // value.
  services_.now_ms = 4242;
  EXPECT_FALSE(focus_node(S(), "ComboLang"));
  EXPECT_FALSE(focus_node(S(), nullptr));
  // Set beforehand to show that taking focus restamps the caret time but leaves the caret where it
  // was.
  N("EditName")->caret_index = 2;
  EXPECT_TRUE(focus_node(S(), "EditName"));
  EXPECT_TRUE(is_node_focused(S(), "EditName"));
  // Node names are matched with their exact case, unlike combo box items and image names.
  EXPECT_FALSE(is_node_focused(S(), "editname"));
  EXPECT_EQ(N("EditName")->caret_time, 4242u);
  EXPECT_EQ(N("EditName")->caret_index, 2u);  // caret and selection stay
  set_node_visible(S(), "EditPass", false);
  EXPECT_FALSE(focus_node(S(), "EditPass"));
  set_node_visible(S(), "EditPass", true);
  EXPECT_TRUE(focus_node(S(), "EditPass"));
  // The edit that had the focus loses its flag when another takes over, so two edits never both
  // look focused here.
  EXPECT_FALSE(N("EditName")->focused);
  EXPECT_EQ(S()->focused, N("EditPass"));
  EXPECT_TRUE(has_focused_edit(S()));
}

// Selecting puts the anchor at 0 and the caret at the end. Typing then replaces the range between
// them, here all ten characters.
TEST_F(GalleryAccess, AnEditsSelectedTextIsReplacedByTyping) {
  EXPECT_FALSE(select_node_text(S(), "ComboLang"));
  set_node_text(S(), "EditName", L"http://old");
  ASSERT_TRUE(focus_node(S(), "EditName"));
  // The clock changes between focusing and selecting, so a caret time of 99 can come only from the
  // selection.
  services_.now_ms = 99;
  EXPECT_TRUE(select_node_text(S(), "EditName"));
  EXPECT_EQ(N("EditName")->anchor_index, 0u);
  EXPECT_EQ(N("EditName")->caret_index, 10u);
  EXPECT_EQ(N("EditName")->caret_time, 99u);
  EXPECT_TRUE(on_char(S(), L'x'));
  EXPECT_EQ(N("EditName")->text, L"x");
}

TEST_F(GalleryAccess, ActiveTabLaysTheSceneOutAgain) {
  // Tabs is not a tab item, so it cannot be made active; the call wants the name of the page
  // itself.
  EXPECT_FALSE(set_active_tab(S(), "Tabs"));
  EXPECT_EQ(N("GridFiles")->rect.right, 0);  // unselected page: never laid out
  // No layout_scene call follows: switching the page lays the scene out itself, and that gives
  // GridFiles its first real rectangle.
  EXPECT_TRUE(set_active_tab(S(), "TabGrid"));
  EXPECT_FALSE(N("TabGeneral")->is_selected);
  EXPECT_TRUE(N("TabGrid")->is_selected);
  EXPECT_EQ(N("GridFiles")->rect.left, 130);
  EXPECT_EQ(N("GridFiles")->rect.bottom, 220);
}

// Setting a text does more than store it, and the extra work depends on the kind of node. Each
// block presets or works out the state that the kind is expected to adjust.
TEST_F(GalleryAccess, TextSideEffectsByKind) {
  // Edit: caret to the end, no selection, no scroll.
  Node* edit = N("EditName");
  edit->anchor_index = 0;
  // A leftover scroll would hide the start of a shorter new text, so it has to return to 0.
  edit->scroll_x = 15;
  services_.now_ms = 77;
  set_node_text(S(), "EditName", L"hello");
  EXPECT_EQ(edit->caret_index, 5u);
  // Anchor and caret both at 5 mean an empty selection after the last of the five characters.
  EXPECT_EQ(edit->anchor_index, 5u);
  EXPECT_FALSE(edit->caret_trailing);
  EXPECT_EQ(edit->scroll_x, 0);
  EXPECT_EQ(edit->caret_time, 77u);

  // Combo box: the item equal ignoring case, as the item writes it.
  set_node_text(S(), "ComboLang", L"ENGLISH");
  EXPECT_EQ(N("ComboLang")->item_index, 1);
  EXPECT_EQ(N("ComboLang")->text, L"English");
  set_node_text(S(), "ComboLang", L"Klingon");
  // A text that matches no item is kept as written, and the index drops to -1 so that it does not
  // point at an unrelated item.
  EXPECT_EQ(N("ComboLang")->item_index, -1);
  EXPECT_EQ(N("ComboLang")->text, L"Klingon");

  // Auto-size label: 10 px per character at size 20, 25 px per line.
  Node* label = N("LabelStatus");
  set_node_text(S(), "LabelStatus", L"Ab");
  EXPECT_EQ(label->width, 20);
  EXPECT_EQ(label->height, 25);
  // The label grows and shrinks from its left edge; only the right edge follows the new text.
  EXPECT_EQ(label->rect.right, label->rect.left + 20);
  // The stored distance to the parent's right edge must follow the new width, or a later layout
  // would work from a stale one. The parent is 275 wide, the label starts at 5 and is 20 wide,
  // which leaves 250.
  EXPECT_EQ(label->design_right, 275 - (5 + 20));

  // Tab item: keeps its extra width around the caption and lays the scene out again.
  set_node_text(S(), "TabGeneral", L"Ustawienia ogólne");  // 6 px per char at size 12
  // The old caption has 7 characters, 42 px in a 60 px tab, so 18 px are extra. The new one has 17
  // characters, 102 px, giving a width of 120.
  EXPECT_EQ(N("TabGeneral")->width, (60 - 7 * 6) + 17 * 6);
  // The next tab starts where this one ends: 130 + 120 = 250.
  EXPECT_EQ(N("TabGrid")->rect.left, 130 + (60 - 42) + 102);

  // Outside text with broken Unicode enters as valid characters.
  const wchar_t broken[] = {L'a', static_cast<wchar_t>(0xD800), L'b', 0};
  // 0xD800 is half of a surrogate pair and means nothing alone. It is replaced one for one by
  // U+FFFD, so the length stays 3.
  set_node_text(S(), "ButtonOk", broken);
  EXPECT_EQ(N("ButtonOk")->text, (std::wstring{L'a', 0xFFFD, L'b'}));
  // A null text counts as an empty one and is written, whereas a null font family or alignment
  // leaves the old value.
  set_node_text(S(), "ButtonOk", nullptr);
  EXPECT_EQ(N("ButtonOk")->text, L"");
}

TEST_F(GalleryAccess, TextSizesAndFonts) {
  float width = 0, height = 0;
  EXPECT_TRUE(get_node_natural_text_size(S(), "LabelCorner", &width, &height));
  EXPECT_EQ(width, 36);  // "corner", 6 px each at size 12
  EXPECT_EQ(height, 15);
  set_node_text(S(), "LabelCorner", L"a long corner label");  // 19 chars = 114 px on one line
  EXPECT_TRUE(get_node_text_size(S(), "LabelCorner", &width, &height));
  // "a long corner" is exactly 13 characters, 13 x 6 = 78 px, and "label" goes to a second line.
  // Two lines of 15 px make the height of 30.
  EXPECT_EQ(width, 78);  // wraps at the 80 px rectangle: 13 characters per line
  EXPECT_EQ(height, 30);
  // Both outputs may be null; the answer then only says that the size could be determined.
  EXPECT_TRUE(get_node_text_size(S(), "LabelCorner", nullptr, nullptr));

  // From here on a size passed in is in scaled pixels, while the node stores design units, half as
  // large.
  layout_scene(S(), 800, 600, 2);
  set_node_font_size(S(), "LabelCorner", 0.5f);
  // 0.5 would become 0.25 design units, but the stored size never drops below 1.
  EXPECT_EQ(N("LabelCorner")->font_size, 1);
  set_node_font_size(S(), "LabelCorner", 30);
  EXPECT_EQ(N("LabelCorner")->font_size, 15);
  float size = 0;
  EXPECT_TRUE(get_node_font_size(S(), "LabelCorner", &size));
  // The getter multiplies the stored 15 by the scale, so a caller reads back what it passed in.
  EXPECT_EQ(size, 30);
  EXPECT_TRUE(get_node_font_size(S(), "LabelCorner", nullptr));

  set_node_font_family(S(), "LabelCorner", L"DejaVu Sans");
  EXPECT_EQ(N("LabelCorner")->font_family, L"DejaVu Sans");
  set_node_font_family(S(), "LabelCorner", nullptr);
  EXPECT_EQ(N("LabelCorner")->font_family, L"DejaVu Sans");
  set_node_text_color(S(), "LabelCorner", 0x80112233);
  uint32_t color = 0;
  EXPECT_TRUE(get_node_text_color(S(), "LabelCorner", &color));
  EXPECT_EQ(color, 0x80112233u);
}

// Replacing the items has to find the old selection again: by value when the new items carry
// values, otherwise by the shown text. The steps build on each other, since each one starts from
// the selection the previous one left.
TEST_F(GalleryAccess, ComboItemsAndValues) {
  // A text that differs from the first new item only in case selects it.
  set_node_text(S(), "ComboLang", L"polski");
  set_node_items(S(), "ComboLang", {L"POLSKI", L"Czech"});
  EXPECT_EQ(N("ComboLang")->item_index, 0);
  // The text takes the spelling of the matched item, so the box shows what its list shows.
  EXPECT_EQ(N("ComboLang")->text, L"POLSKI");

  set_node_text(S(), "ComboLang", L"");
  set_node_items(S(), "ComboLang", {L"x", L"y"});
  EXPECT_EQ(N("ComboLang")->item_index, 0);  // an empty text takes the first item

  set_node_text(S(), "ComboLang", L"zzz");
  set_node_items(S(), "ComboLang", {L"x", L"y"});
  // Unlike the empty text above, an unmatched text is not replaced by the first item, so what was
  // shown is not lost.
  EXPECT_EQ(N("ComboLang")->item_index, -1);
  EXPECT_EQ(N("ComboLang")->text, L"zzz");

  // Valid indices run from 0 to count - 1. The index equal to the count is refused and the
  // selection stays as it was.
  EXPECT_FALSE(set_node_item_index(S(), "ComboLang", 2));  // two items
  EXPECT_EQ(N("ComboLang")->item_index, -1);
  EXPECT_TRUE(set_node_item_index(S(), "ComboLang", 1));
  EXPECT_EQ(N("ComboLang")->text, L"y");
  int index = -5;
  EXPECT_TRUE(get_node_item_index(S(), "ComboLang", &index));
  EXPECT_EQ(index, 1);

  // Values: case-folded matching covers Polish letters too.
  set_node_items_with_values(S(), "ComboLang", {L"Polski", L"Angielski"}, {L"ąę", L"en"});
  EXPECT_FALSE(set_node_item_value(S(), "ComboLang", L"de"));
  EXPECT_TRUE(set_node_item_value(S(), "ComboLang", L"ĄĘ"));
  std::wstring value;
  EXPECT_TRUE(get_node_item_value(S(), "ComboLang", &value));
  // The getter answers with the value as stored in the list, not with the spelling used to select
  // it.
  EXPECT_EQ(value, L"ąę");
  // New items keep the selected value even when its text changes.
  set_node_items_with_values(S(), "ComboLang", {L"English", L"Polish"}, {L"en", L"ąę"});
  // The selected value moved from index 0 to index 1 in the new list. Matching by position or by
  // text would have picked the wrong item or none.
  EXPECT_EQ(N("ComboLang")->item_index, 1);
  EXPECT_EQ(N("ComboLang")->text, L"Polish");
  // Values of another count are dropped: the item text stands in.
  set_node_items_with_values(S(), "ComboLang", {L"English", L"Polish"}, {L"en"});
  EXPECT_TRUE(N("ComboLang")->item_values.empty());
  EXPECT_TRUE(get_node_item_value(S(), "ComboLang", &value));
  EXPECT_EQ(value, L"Polish");
  // The dropped values are no longer searched, and neither item's text equals "en".
  EXPECT_FALSE(set_node_item_value(S(), "ComboLang", L"en"));
  // Without a selection: the text, true only when not empty.
  set_node_text(S(), "ComboLang", L"");
  value = L"unchanged";
  // This false answer still overwrites the output, so a caller cannot rely on its old content
  // here. That differs from the unknown names tested above, where the output stays untouched.
  EXPECT_FALSE(get_node_item_value(S(), "ComboLang", &value));
  EXPECT_EQ(value, L"");
}

TEST_F(GalleryAccess, ComboItemImages) {
  // One index per item, pointing into the image list. The list holds two pictures, so 1 and 0
  // resolve and 7 gives a null entry in place, which keeps the later items lined up.
  set_node_item_image_indices(S(), "ComboLang", "ImageIcons", {1, 0, 7});
  Node* combo = N("ComboLang");
  ASSERT_EQ(combo->item_images.size(), 3u);
  EXPECT_EQ(combo->item_images[0]->width, 2u);
  EXPECT_EQ(combo->item_images[1]->width, 1u);
  EXPECT_EQ(combo->item_images[2], nullptr);
  // One index for three items cannot be assigned, so both the pictures and the indices are
  // cleared, not left half updated.
  set_node_item_image_indices(S(), "ComboLang", "ImageIcons", {1});  // count differs
  EXPECT_TRUE(combo->item_images.empty());
  EXPECT_TRUE(combo->item_image_indices.empty());
  set_node_item_image_indices(S(), "ComboLang", "", {1, 0, 0});
  EXPECT_TRUE(combo->item_images.empty());
}

TEST_F(GalleryAccess, GridRowsValuesColoursAndSlider) {
  Node* grid = N("GridFiles");
  // Preset past the rows about to be set, so that the adjustment of the view becomes visible.
  grid->top_row = 5;
  set_string_grid_rows(S(), "GridFiles", {{L"a"}, {L"b"}, {L"c"}, {L"d"}}, 2);
  EXPECT_EQ(grid->row_count, 4);
  EXPECT_EQ(grid->row, 2);
  EXPECT_EQ(grid->top_row, 2);  // the view moves up to the selected row
  set_string_grid_rows(S(), "GridFiles", {{L"a"}, {L"b"}, {L"c"}, {L"d"}}, 3);
  EXPECT_EQ(grid->top_row, 2);  // never down
  set_string_grid_rows(S(), "GridFiles", {{L"a"}}, 1);
  // With a single row, row 1 is out of range; the selection becomes -1 and the view returns to the
  // top.
  EXPECT_EQ(grid->row, -1);
  EXPECT_EQ(grid->top_row, 0);
  int row = 9;
  // Having no selected row is a valid answer: the call returns true and hands out -1.
  EXPECT_TRUE(get_string_grid_row(S(), "GridFiles", &row));
  EXPECT_EQ(row, -1);

  set_node_value(S(), "TrackVolume", 150);
  double value = 0;
  EXPECT_TRUE(get_node_value(S(), "TrackVolume", &value));
  // 150 is held to the slider's maximum of 100.
  EXPECT_EQ(value, 100);
  // An empty range gives nothing to clamp against, so the next value is stored as it comes.
  N("ProgressLoad")->max = 0;  // min = max: unclamped
  set_node_value(S(), "ProgressLoad", 150);
  EXPECT_TRUE(get_node_value(S(), "ProgressLoad", &value));
  EXPECT_EQ(value, 150);
  // A check box has no value: the setter ignores it and the getter answers false.
  set_node_value(S(), "CheckAuto", 1);
  EXPECT_FALSE(get_node_value(S(), "CheckAuto", &value));

  Node* panel = N("ColorPick");
  // The form's initial colour has the hue of red; it is kept to compare with after red is set
  // again below.
  const float red_hue = panel->hue;
  panel->hue = 0.6f;
  set_node_color(S(), "ColorPick", 0x80808080);  // grey keeps the hue
  // A grey has no hue of its own. Keeping the old one means the panel's hue does not jump when a
  // colour passes through grey.
  EXPECT_FLOAT_EQ(panel->hue, 0.6f);
  EXPECT_EQ(panel->saturation, 0);
  EXPECT_NEAR(panel->alpha, 128 / 255.0f, 1e-6);
  panel->use_alpha = false;
  set_node_color(S(), "ColorPick", 0x40FF0000);
  EXPECT_FLOAT_EQ(panel->hue, red_hue);
  // Without alpha the panel works as fully opaque, although the colour passed in had an alpha of
  // 0x40.
  EXPECT_EQ(panel->alpha, 1);
  uint32_t color = 0;
  EXPECT_TRUE(get_node_color(S(), "ColorPick", &color));
  // The getter returns the colour exactly as it was set, alpha included, even though the panel's
  // own alpha is 1.
  EXPECT_EQ(color, 0x40FF0000u);

  set_slider_ratio(S(), 0.5);
  // The track starts at 10 and is 380 wide. Half of that is 190, and the 10 px thumb is centred
  // there, so its left edge is at 195.
  EXPECT_EQ(N("Thumb")->rect.left, 10 + 190 - 5);
  set_slider_ratio(S(), 7);
  // Ratios are held to the range 0 to 1, so 7 becomes 1.
  EXPECT_EQ(S()->slider_ratio, 1);
  on_lbutton_down(S(), 100, 285, false);  // the slider is being dragged
  // While the user drags the slider, a ratio set by the program is ignored, so the two do not
  // fight over the thumb.
  set_slider_ratio(S(), 0);
  EXPECT_NE(S()->slider_ratio, 0);
}

// Three ways to move a node differ in units and lifetime. set_node_position takes scene pixels,
// set_node_local_position takes design units inside the parent, and set_node_runtime_position
// moves only the rectangles.
TEST_F(GalleryAccess, PositionsAndSizes) {
  float left = 0, top = 0, right = 0, bottom = 0;
  EXPECT_TRUE(get_node_bounds(S(), "ButtonOk", &left, &top, &right, &bottom));
  EXPECT_EQ(left, 10);
  EXPECT_EQ(top, 25);
  EXPECT_EQ(right, 90);
  EXPECT_EQ(bottom, 55);

  // Runtime moves carry the subtree and are undone by the next layout.
  set_node_runtime_position(S(), "PanelBottom", 50, 200);
  // SliderPos sits 10 units inside the panel on both axes, so moving the panel to (50, 200) puts
  // it at (60, 210).
  EXPECT_EQ(N("SliderPos")->rect.left, 60);
  EXPECT_EQ(N("SliderPos")->rect.top, 210);
  layout_scene(S(), 400, 300, 1);
  EXPECT_EQ(N("SliderPos")->rect.left, 10);
  EXPECT_EQ(N("PanelBottom")->rect.top, 270);

  // Scene pixels at scale 2 become design units relative to the parent.
  layout_scene(S(), 800, 600, 2);
  set_node_position(S(), "ButtonOk", 100, 60);  // PanelTop is at (0, 40)
  Node* ok = N("ButtonOk");
  // (100 - 0) / 2 = 50 across and (60 - 40) / 2 = 10 down: the parent's origin is subtracted
  // first, then the scale divided out.
  EXPECT_EQ(ok->position_x, 50);
  EXPECT_EQ(ok->position_y, 10);
  // The parent is 400 design units wide and the button ends at 80 + 50 = 130, so 270 remain on its
  // right.
  EXPECT_EQ(ok->design_right, 400 - (80 + 50));
  EXPECT_EQ(ok->rect.left, 100);
  EXPECT_EQ(ok->rect.right, 260);
  layout_scene(S(), 800, 600, 2);
  EXPECT_EQ(ok->rect.left, 100);  // it stays there

  set_node_local_position(S(), "ButtonOk", 20, 5);
  // The reverse conversion: 20 x 2 = 40 across, and 40 + 5 x 2 = 50 down, because PanelTop starts
  // at 40.
  EXPECT_EQ(ok->rect.left, 40);
  EXPECT_EQ(ok->rect.top, 50);
  EXPECT_EQ(ok->design_right, 400 - (80 + 20));

  set_node_size(S(), "ButtonOk", 100, 40);
  EXPECT_EQ(ok->width, 50);
  // The size is given in pixels: 100 become 50 design units, and the left edge at 40 plus 100
  // gives 140.
  EXPECT_EQ(ok->rect.right, 140);
  EXPECT_EQ(ok->design_right, 400 - (20 + 50));
  // A right and bottom anchored node keeps its right and bottom edges.
  Node* corner = N("LabelCorner");
  const float corner_right = corner->rect.right;
  const float corner_bottom = corner->rect.bottom;
  set_node_size(S(), "LabelCorner", 60, 20);
  EXPECT_EQ(corner->rect.right, corner_right);
  // Such a node grows and shrinks to the left and upwards, because its distances to the right and
  // bottom are the fixed ones.
  EXPECT_EQ(corner->rect.left, corner_right - 60);
  EXPECT_EQ(corner->rect.top, corner_bottom - 20);
  EXPECT_EQ(corner->width, 30);
  layout_scene(S(), 800, 600, 2);
  // Laying out again must give the same rectangle. If the setter adjusted only the rectangle and
  // not the stored design values, the node would jump here.
  EXPECT_EQ(corner->rect.right, corner_right);
  EXPECT_EQ(corner->rect.left, corner_right - 60);

  set_node_size(S(), "ButtonOk", -5, -5);
  // Negative sizes are stored as 0, so a rectangle never turns inside out.
  EXPECT_EQ(ok->width, 0);

  set_node_align(S(), "ButtonOk", "Client");
  EXPECT_EQ(ok->align, detail::AlignKind::Client);
  set_node_align(S(), "ButtonOk", nullptr);
  // A null alignment is ignored, not read as "None".
  EXPECT_EQ(ok->align, detail::AlignKind::Client);
  set_node_align(S(), "ButtonOk", "None");
  EXPECT_EQ(ok->align, detail::AlignKind::None);
  set_node_margins(S(), "ButtonOk", 2, 4, 6, 8);
  // Margins are passed in pixels too: 2 / 2 = 1 on the left and 8 / 2 = 4 at the bottom.
  EXPECT_EQ(ok->margin_left, 1);
  EXPECT_EQ(ok->margin_bottom, 4);
  set_node_opacity(S(), "ButtonOk", 3);
  EXPECT_EQ(ok->opacity, 1);
  set_node_opacity(S(), "ButtonOk", -3);
  EXPECT_EQ(ok->opacity, 0);
  set_node_callout_offset(S(), "Callout", 10);
  EXPECT_EQ(N("Callout")->callout_offset, 5);
  set_node_callout_size(S(), "Callout", -4, 8);
  // A negative callout width becomes 0, while the valid second number is still stored, as 8 / 2 =
  // 4.
  EXPECT_EQ(N("Callout")->callout_width, 0);
  EXPECT_EQ(N("Callout")->callout_length, 4);
}

// Each fill picture has an identity, and the services are told when one is no longer used. That
// pairing has to stay exact: one release for every picture replaced or cleared.
TEST_F(GalleryAccess, PicturesAndImageLists) {
  set_node_image_index(S(), "ButtonIcon", 0);
  EXPECT_EQ(N("ButtonIcon")->glyph->width, 1u);
  set_node_image_index(S(), "ButtonIcon", 5);
  EXPECT_EQ(N("ButtonIcon")->glyph, nullptr);
  // The index is kept although the list has no such picture; only the glyph is empty.
  EXPECT_EQ(N("ButtonIcon")->image_index, 5);

  const uint8_t rows[] = {1, 2, 3, 4, 9, 9, 5, 6, 7, 8, 9, 9};  // two rows of one pixel, stride 6
  EXPECT_FALSE(set_node_bitmap(S(), "Callout", rows, 1, 2, 3));  // stride below 4 x width
  EXPECT_FALSE(node_uses_fill_bitmap(S(), "Callout"));
  ASSERT_TRUE(set_node_bitmap(S(), "Callout", rows, 1, 2, 6));
  Node* callout = N("Callout");
  EXPECT_EQ(callout->fill_image.stride, 4u);
  // Rows are copied without their padding, so the stored stride is 4 x 1 and the two 9s after each
  // pixel are gone.
  EXPECT_EQ(callout->fill_image.pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(node_has_fill_bitmap(S(), "Callout"));
  const uint64_t first = callout->fill_image.identity;
  EXPECT_NE(first, 0u);
  // Drops whatever was released before, so the list below shows only what replacing and clearing
  // did.
  services_.released.clear();
  ASSERT_TRUE(set_node_bitmap(S(), "Callout", rows, 1, 1, 4));
  // The new picture must not reuse the old identity, or anything kept under it would show the old
  // pixels.
  EXPECT_NE(callout->fill_image.identity, first);
  EXPECT_EQ(services_.released, std::vector<uint64_t>{first});
  const uint64_t second = callout->fill_image.identity;
  clear_node_bitmap(S(), "Callout");
  EXPECT_EQ(services_.released, (std::vector<uint64_t>{first, second}));
  EXPECT_FALSE(node_uses_fill_bitmap(S(), "Callout"));
  EXPECT_EQ(callout->fill_image.identity, 0u);

  // Filled beforehand to show that the output is replaced, not appended to.
  std::vector<std::wstring> names{L"old"};
  EXPECT_TRUE(get_image_list_names(S(), "ImageIcons", &names));
  EXPECT_EQ(names, (std::vector<std::wstring>{L"a", L"b"}));
  // This function takes the bare list name only. The bitmap lookup below also accepts a form
  // prefix and surrounding spaces, and matches the picture's name without regard to case.
  EXPECT_FALSE(get_image_list_names(S(), "frmGallery.ImageIcons", &names));
  EXPECT_FALSE(get_image_list_names(S(), "ImageIcons", nullptr));
  EXPECT_NE(get_image_list_bitmap(S(), " frmGallery.ImageIcons ", L"B"), nullptr);
  EXPECT_EQ(get_image_list_bitmap(S(), "ImageIcons", L"c"), nullptr);
  EXPECT_EQ(get_image_list_bitmap(S(), "ImageIcons", nullptr), nullptr);
  uint64_t identity = 0;
  int width = 0, height = 0;
  EXPECT_TRUE(get_image_list_item(S(), "ImageIcons", L"b", &identity, &width, nullptr));
  EXPECT_NE(identity, 0u);
  EXPECT_EQ(width, 2);
  // The identity output is required, whereas the height could be left out above.
  EXPECT_FALSE(get_image_list_item(S(), "ImageIcons", L"b", nullptr, &width, &height));
  // Nothing follows the dot, so the name is kept whole; cutting it would leave an empty one.
  EXPECT_EQ(detail::normalize_image_list_name("Form."), "Form.");
  EXPECT_EQ(detail::normalize_image_list_name(" a.b.c "), "c");
}

}  // namespace
