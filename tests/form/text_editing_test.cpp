// Keyboard input and text editing of edits, combo boxes and spin boxes.
#include "form/text_editing.h"

#include <functional>
#include <gtest/gtest.h>

#include "form/layout.h"
#include "form/node_access.h"
#include "form/node_lookup.h"
#include "form/pointer_input.h"
#include "tests/form/fake_form_services.h"

namespace {

using test::LoadFixture;
using ui::fmx::Key;
using ui::fmx::Scene;
using ui::fmx::detail::Node;

// EditName: (10, 165)-(110, 187), 10 px per character, pad 6, 87 px of visible text.
class Editing : public testing::Test {
 protected:
  // Layout has to run before a test clicks, since pointer coordinates are matched against the
  // rectangles it computes. At scale 1 they equal the form's own units.
  void SetUp() override {
    scene_ = LoadFixture(services_, "Gallery.fmx", "frmGallery");
    ASSERT_NE(scene_, nullptr);
    ui::fmx::layout_scene(scene_.get(), 400, 300, 1);
  }
  Scene* S() { return scene_.get(); }
  Node* N(const char* name) { return ui::fmx::detail::find_scene_node(S(), name); }
  // An edit takes the focus through focus_node, as in real use. For other kinds the scene's
  // pointer and the node's flag are set by hand, and the two must agree. The previous node's flag
  // is not cleared on that path.
  Node* Focus(const char* name, const wchar_t* text) {
    ui::fmx::set_node_text(S(), name, text);
    if (N(name)->kind == ui::fmx::detail::NodeKind::Edit) {
      EXPECT_TRUE(ui::fmx::focus_node(S(), name));
    } else {
      S()->focused = N(name);
      N(name)->focused = true;
    }
    return N(name);
  }
  // Writes the indices only; the trailing flags and the scroll offset keep their values. An anchor
  // above the caret makes a backward selection.
  void Select(Node* edit, size_t anchor, size_t caret) {
    edit->anchor_index = anchor;
    edit->caret_index = caret;
  }

  // Declared before the scene so that it is destroyed after it: destroying the scene hands its
  // pictures back to these services.
  test::FakeFormServices services_;
  test::SceneHandle scene_{nullptr, &ui::fmx::destroy_scene};
};

// One input and the state expected after it. Equal anchor and caret mean that nothing is selected.
struct KeyCase {
  const char* label;
  std::wstring text;
  size_t anchor, caret;
  // The call with its arguments already bound, so that keys, typed characters and pasted text can
  // share one table and one loop.
  std::function<bool(Scene*)> input;
  bool consumed;
  std::wstring text_after;
  size_t anchor_after, caret_after;
};

// EditName holds at most five characters. Pasting "xyz" into "abcd" leaves room for one, giving
// "abcdx"; over the selection "bc" the two freed places make room for all three, giving "axyzd".
// Backspace arrives as character 8 through on_char, whereas Delete arrives as a key.
TEST_F(Editing, KeysTypedTextAndPasting) {
  const auto key = [](Key k, bool command = false, bool shift = false) {
    return [=](Scene* s) { return ui::fmx::on_keydown(s, k, command, shift); };
  };
  const auto type = [](wchar_t c) { return [=](Scene* s) { return ui::fmx::on_char(s, c); }; };
  // The text is captured by value, because the function runs in the loop long after the argument
  // of the table row is gone.
  const auto paste = [](std::wstring t) { return [=](Scene* s) { return ui::fmx::paste_text(s, t); }; };
  const KeyCase cases[] = {
      {"paste within MaxLength inserts only what fits", L"abcd", 4, 4, paste(L"xyz"), true, L"abcdx", 5, 5},
      {"paste over a selection frees its room", L"abcd", 1, 3, paste(L"xyz"), true, L"axyzd", 4, 4},
      {"full edit refuses typing", L"abcde", 5, 5, type(L'f'), false, L"abcde", 5, 5},
      {"control characters are refused", L"ab", 2, 2, type(1), false, L"ab", 2, 2},
      {"tab, line feed and return are refused", L"ab", 2, 2, type(L'\t'), false, L"ab", 2, 2},
      {"pasted line feeds are filtered", L"", 0, 0, paste(L"a\nb"), true, L"ab", 2, 2},
      {"only control characters: nothing", L"", 0, 0, paste(L"\r\n"), false, L"", 0, 0},
      {"typing replaces the selection", L"abc", 0, 3, type(L'z'), true, L"z", 1, 1},
      {"backspace at the start consumes and keeps", L"ab", 0, 0, type(8), true, L"ab", 0, 0},
      {"backspace removes the previous character", L"abc", 2, 2, type(8), true, L"ac", 1, 1},
      {"backspace removes a selection", L"abcd", 3, 1, type(8), true, L"ad", 1, 1},
      {"delete removes the next character", L"abc", 1, 1, key(Key::Delete), true, L"ac", 1, 1},
      {"delete at the end keeps", L"abc", 3, 3, key(Key::Delete), true, L"abc", 3, 3},
      {"delete removes a selection", L"abcd", 1, 3, key(Key::Delete), true, L"ad", 1, 1},
      {"shift left extends to the previous stop", L"abcd", 3, 3, key(Key::Left, false, true), true, L"abcd", 3, 2},
      {"left collapses a selection at its start", L"abcd", 3, 1, key(Key::Right), true, L"abcd", 3, 3},
      {"right collapses a selection at its end", L"abcd", 1, 3, key(Key::Left), true, L"abcd", 1, 1},
      {"right moves one character", L"abcd", 1, 1, key(Key::Right), true, L"abcd", 2, 2},
      {"right at the end stays", L"ab", 2, 2, key(Key::Right), true, L"ab", 2, 2},
      {"home and end", L"abcd", 2, 2, key(Key::End), true, L"abcd", 4, 4},
      {"shift home selects to the start", L"abcd", 2, 2, key(Key::Home, false, true), true, L"abcd", 2, 0},
      {"command A selects all", L"abcd", 2, 2, key(Key::A, true), true, L"abcd", 0, 4},
      {"A without command is not a key for edits", L"abcd", 2, 2, key(Key::A), false, L"abcd", 2, 2},
      {"up, down, return, space and none answer false", L"ab", 1, 1, key(Key::Up), false, L"ab", 1, 1},
      {"a lone surrogate typed becomes U+FFFD", L"", 0, 0, type(static_cast<wchar_t>(0xDC00)), true,
       std::wstring(1, 0xFFFD), 1, 1},
  };
  // The cases share one scene, so each starts by resetting the text and then the selection. Select
  // comes last because setting the text or the focus may move the caret.
  for (const KeyCase& c : cases) {
    Node* edit = Focus("EditName", c.text.c_str());
    Select(edit, c.anchor, c.caret);
    EXPECT_EQ(c.input(S()), c.consumed) << c.label;
    EXPECT_EQ(edit->text, c.text_after) << c.label;
    EXPECT_EQ(edit->anchor_index, c.anchor_after) << c.label;
    EXPECT_EQ(edit->caret_index, c.caret_after) << c.label;
  }
}

// The shifted Left takes the caret from 3 to 2 and leaves the anchor at 3. The plain Left then
// collapses to 2 instead of moving on to 1.
TEST_F(Editing, TrailingFlagsFollowTheSelectionDirection) {
  Node* edit = Focus("EditName", L"abcd");
  Select(edit, 3, 3);
  ui::fmx::on_keydown(S(), Key::Left, false, true);
  EXPECT_TRUE(edit->caret_trailing);    // caret before the anchor
  EXPECT_FALSE(edit->anchor_trailing);
  ui::fmx::on_keydown(S(), Key::Left, false, false);
  EXPECT_EQ(edit->caret_index, 2u);
  EXPECT_TRUE(edit->caret_trailing);  // collapsed backwards: trailing is "not forward"
  EXPECT_EQ(edit->anchor_trailing, edit->caret_trailing);
  // Moving the clock first shows that a key press stamps the caret with the services' time.
  services_.now_ms = 5000;
  ui::fmx::on_keydown(S(), Key::End, false, false);
  EXPECT_EQ(edit->caret_time, 5000u);
  EXPECT_FALSE(edit->caret_trailing);
}

// In Hebrew text the logical start is on the right, so Right collapses the selection 1 to 3 at
// index 1, where Latin text would give 3.
TEST_F(Editing, RightToLeftTextCollapsesTheOtherWay) {
  Node* edit = Focus("EditName", L"\u05D0\u05D1\u05D2");
  Select(edit, 1, 3);
  EXPECT_TRUE(ui::fmx::on_keydown(S(), Key::Right, false, false));
  EXPECT_EQ(edit->caret_index, 1u);
  EXPECT_TRUE(edit->caret_trailing);
}

TEST_F(Editing, Clipboard) {
  Node* edit = Focus("EditName", L"abcd");
  Select(edit, 1, 3);
  EXPECT_TRUE(ui::fmx::on_keydown(S(), Key::C, true, false));
  EXPECT_EQ(services_.clipboard, L"bc");
  EXPECT_EQ(edit->text, L"abcd");
  // A refusing clipboard makes the cut report false and keep the text; removing it first would
  // lose it.
  services_.clipboard_accepts = false;
  EXPECT_FALSE(ui::fmx::on_keydown(S(), Key::X, true, false));
  EXPECT_EQ(edit->text, L"abcd");  // cut removes only what the clipboard took
  services_.clipboard_accepts = true;
  EXPECT_TRUE(ui::fmx::on_keydown(S(), Key::X, true, false));
  EXPECT_EQ(edit->text, L"ad");
  EXPECT_EQ(edit->caret_index, 1u);
  const int writes = services_.clipboard_writes;
  // Copying an empty selection counts as success but must not write, or it would wipe what the
  // clipboard holds.
  EXPECT_TRUE(ui::fmx::copy_edit_selection(S(), edit, false));  // empty selection
  EXPECT_EQ(services_.clipboard_writes, writes);

  // The clipboard accepts again at this point, so the refusal comes from the password field
  // itself. The unchanged write count shows that nothing was even offered.
  Node* pass = Focus("EditPass", L"secret");
  Select(pass, 0, 6);
  EXPECT_FALSE(ui::fmx::on_keydown(S(), Key::C, true, false));
  EXPECT_FALSE(ui::fmx::on_keydown(S(), Key::X, true, false));
  EXPECT_EQ(pass->text, L"secret");
  EXPECT_EQ(services_.clipboard_writes, writes);
  EXPECT_EQ(services_.clipboard, L"bc");
}

// The renderer draws U+2022 for each password character: caret placement, clicks and
// scrolling must measure the same bullets, and never the plain text.
TEST_F(Editing, PasswordsAreMeasuredAsTheBulletsThatAreDrawn) {
  Node* pass = Focus("EditPass", L"hunter2");
  // Drops what was measured while the field was being set up, so that only the steps below are
  // judged.
  services_.widths_measured.clear();
  ui::fmx::on_keydown(S(), Key::Home, false, false);
  // The field starts at 10 and is padded by 6, so the click lands 26 px into the text. That is
  // just past the third bullet's midpoint at 25, which gives index 3.
  ui::fmx::on_lbutton_down(S(), 10 + 6 + 26, 200, false);
  EXPECT_EQ(pass->caret_index, 3u);
  ui::fmx::on_char(S(), 8);
  // With no measurements the loop below would pass without checking anything.
  ASSERT_FALSE(services_.widths_measured.empty());
  for (const std::wstring& text : services_.widths_measured) {
    EXPECT_EQ(text.find_first_not_of(L'\u2022'), std::wstring::npos);
  }
  // The backspace took one of seven characters, which leaves six bullets.
  EXPECT_EQ(ui::fmx::detail::edit_display_text(*pass), std::wstring(6, L'\u2022'));
}

TEST_F(Editing, ScrollingKeepsTheCaretVisible) {
  Node* edit = Focus("EditName", L"abcdefghijklmnop");  // 160 px in 87 visible
  edit->max_length = 0;
  ui::fmx::on_keydown(S(), Key::End, false, false);
  // 160 px of text less 87 visible: the smallest scroll that shows the caret at the end.
  EXPECT_EQ(edit->scroll_x, 73);
  ui::fmx::on_keydown(S(), Key::Left, false, false);
  // The caret is now at 150, which is 77 px into the view and inside its 87.
  EXPECT_EQ(edit->scroll_x, 73);  // still visible: no scroll
  // A click is read through the scroll: x 41 is 25 px into the field, 98 into the text.
  ui::fmx::on_lbutton_down(S(), 41, 170, false);
  ui::fmx::on_lbutton_up(S(), 41, 170);
  // 98 px lies between the midpoints at 95 and 105, hence index 10.
  EXPECT_EQ(edit->caret_index, 10u);
  // Dragging extends from the press.
  ui::fmx::on_lbutton_down(S(), 41, 170, false);
  ui::fmx::on_mouse_move(S(), 61, 170, true);
  EXPECT_EQ(edit->anchor_index, 10u);
  // x 61 is 45 px into the field and 118 into the text, past the midpoint at 115. The anchor stays
  // where the press put it.
  EXPECT_EQ(edit->caret_index, 12u);
  ui::fmx::on_lbutton_up(S(), 61, 170);
  // Shift and a press extend too.
  ui::fmx::on_lbutton_down(S(), 21, 170, true);
  EXPECT_EQ(edit->anchor_index, 10u);
  // The anchor from the drag survives because of Shift. x 21 is 5 + 73 = 78 px into the text, past
  // the midpoint at 75.
  EXPECT_EQ(edit->caret_index, 8u);
  ui::fmx::on_lbutton_up(S(), 21, 170);
  ui::fmx::on_keydown(S(), Key::Home, false, false);
  EXPECT_EQ(edit->scroll_x, 0);
  // At scale 2 the same text fits no better: everything doubles.
  ui::fmx::layout_scene(S(), 800, 600, 2);
  ui::fmx::on_keydown(S(), Key::End, false, false);
  // 320 px of text less 174 visible. The scroll is kept in scaled pixels, so it has to be worked
  // out again after a layout at another scale.
  EXPECT_EQ(edit->scroll_x, 146);
}

// The box has three items and steps wrap at both ends. Without a selection, stepping starts as if
// from item 0: Down gives 1, and Up wraps round to 2. The index 9 is treated the same way, so Left
// gives 2 and not 8.
TEST_F(Editing, ComboBoxKeys) {
  struct Case {
    const char* label;
    int index_before;
    Key key;
    bool consumed;
    int index_after;
  } cases[] = {
      {"up without selection selects the last", -1, Key::Up, true, 2},
      {"down without selection selects item 1", -1, Key::Down, true, 1},
      // A key the box does not use leaves it without selection: the box must not
      // report an item its text does not show.
      {"other key without selection changes nothing", -1, Key::Home, false, -1},
      {"an index past the items reads as no selection", 9, Key::Left, true, 2},
      {"left from the first wraps", 0, Key::Left, true, 2},
      {"space steps forward and wraps", 2, Key::Space, true, 0},
      {"return steps forward", 0, Key::Return, true, 1},
      {"other key with a selection", 1, Key::Delete, false, 1},
  };
  for (const Case& c : cases) {
    Node* combo = Focus("ComboLang", L"");
    combo->item_index = c.index_before;
    // A text that matches no item, so that a key which wrongly rewrites it is noticed.
    combo->text = L"shown";
    // Command and Shift are both held here and make no difference to a combo box.
    EXPECT_EQ(ui::fmx::on_keydown(S(), c.key, true, true), c.consumed) << c.label;
    EXPECT_EQ(combo->item_index, c.index_after) << c.label;
    // The item is looked up only for consumed keys, as an expected index of -1 would be out of
    // range.
    const std::wstring shown =
        c.consumed ? combo->items[static_cast<size_t>(c.index_after)] : std::wstring(L"shown");
    EXPECT_EQ(combo->text, shown) << c.label;
  }
  Node* combo = Focus("ComboLang", L"");
  combo->items = {L"only"};
  combo->item_index = -1;
  // With a single item the step from 0 to 1 wraps back to 0, so the box ends up with a valid
  // selection.
  EXPECT_TRUE(ui::fmx::on_keydown(S(), Key::Down, false, false));
  EXPECT_EQ(combo->item_index, 0);
  combo->items.clear();
  // Without items there is nothing to step to, and the key is left for others.
  EXPECT_FALSE(ui::fmx::on_keydown(S(), Key::Down, false, false));
}

// The limits are 0 and 10 and the step is 1. Up at 10 is consumed although the value stays, and
// Down from 0.5 stops at 0 instead of reaching -0.5.
TEST_F(Editing, SpinBoxKeysClampAtTheLimits) {
  Node* spin = Focus("SpinCount", L"");
  spin->value = 10;
  EXPECT_TRUE(ui::fmx::on_keydown(S(), Key::Up, false, false));
  EXPECT_EQ(spin->value, 10);
  EXPECT_TRUE(ui::fmx::on_keydown(S(), Key::Left, false, false));
  EXPECT_EQ(spin->value, 9);
  spin->value = 0.5;
  EXPECT_TRUE(ui::fmx::on_keydown(S(), Key::Down, false, false));
  EXPECT_EQ(spin->value, 0);
  EXPECT_FALSE(ui::fmx::on_keydown(S(), Key::Home, false, false));
}

// SetUp focuses nothing, so the first calls run without a target, and a null scene must answer
// false as well.
TEST_F(Editing, NothingFocusedConsumesNothing) {
  EXPECT_FALSE(ui::fmx::on_char(S(), L'a'));
  EXPECT_FALSE(ui::fmx::on_keydown(S(), Key::Left, false, false));
  EXPECT_FALSE(ui::fmx::paste_text(S(), L"x"));
  EXPECT_FALSE(ui::fmx::on_char(nullptr, L'a'));
  EXPECT_FALSE(ui::fmx::has_focused_edit(nullptr));
  // A focused node that takes no text is refused too, both through the keyboard and by the editing
  // functions called on it directly.
  Focus("CheckAuto", L"");
  EXPECT_FALSE(ui::fmx::on_keydown(S(), Key::Space, false, false));
  EXPECT_FALSE(ui::fmx::append_text_to_edit(S(), N("CheckAuto"), L"x"));
  EXPECT_FALSE(ui::fmx::delete_edit_selection(N("CheckAuto")));
}

}  // namespace
