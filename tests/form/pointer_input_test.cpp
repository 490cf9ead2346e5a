// Pointer input and control behaviours, driven by scripts of events over the gallery.
#include "form/pointer_input.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include "form/control_geometry.h"
#include "form/layout.h"
#include "form/node_access.h"
#include "form/node_lookup.h"
#include "form/text_editing.h"
#include "tests/form/fake_form_services.h"

namespace {

using test::LoadFixture;
using test::LoadForm;
using ui::fmx::Action;
using ui::fmx::ActionKind;
using ui::fmx::Scene;
using ui::fmx::detail::Node;

// Down and ShiftDown make the same call and differ only in the shift flag. Move and Drag share
// on_mouse_move, and Drag is the one that reports the button as held, so a Move after a Down shows
// motion with the button already up.
enum class Op { Down, ShiftDown, Move, Drag, Up, Double, Wheel, Leave, Cancel };

// The script tables fill this by position, so moving a field breaks their rows. Leaving expect out
// means the result is not compared at all, which differs from kEmpty: that demands kind None, no
// name, value 0 and column -1.
struct Step {
  Op op;
  float x = 0;
  float y = 0;
  // Positive steps scroll towards the first row, negative ones towards the last.
  int steps = 0;  // wheel
  // The action the step must give; the wheel's answer is kind Click for true, None for false.
  std::optional<Action> expect = std::nullopt;
};

// RunScripts compares all four fields, so the defaults are expectations too: an action without a
// column must carry -1, not 0, because 0 is a real column.
Action A(ActionKind kind, const char* name = "", double value = 0, int column = -1) {
  Action a;
  a.kind = kind;
  a.name = name;
  a.value = value;
  a.column = column;
  return a;
}
// The script tables copy this when they are built on their first call from a test, after
// namespace-scope objects have been initialised.
const Action kEmpty = A(ActionKind::None);

// The steps run in order on one scene, then check looks at the state they left and may send
// further events itself. A nullptr check means the step results say enough.
struct Script {
  const char* label;
  std::vector<Step> steps;
  std::function<void(Scene&)> check;
};

// Callers use the result at once without testing it, so the name must exist in the loaded form.
Node* N(Scene& scene, const char* name) { return ui::fmx::detail::find_scene_node(&scene, name); }

// Brings the grid's page to the front and fills it, since the grid scripts need a hittable grid
// with more rows than fit. The -1 leaves no row selected, which the header and scroll bar scripts
// rely on when they expect row to still be -1.
void PrepareGrid(Scene& scene) {
  ui::fmx::set_active_tab(&scene, "TabGrid");
  std::vector<std::vector<std::wstring>> rows;
  // Ten rows with three visible make 7 the largest top_row; the expected scroll positions depend
  // on this count.
  for (int i = 0; i < 10; ++i) rows.push_back({L"file" + std::to_wstring(i), L"0"});
  ui::fmx::set_string_grid_rows(&scene, "GridFiles", rows, -1);
}

// Turns one step into one call on the scene and brings each result into the form of an Action, so
// that RunScripts needs a single comparison.
Action Run(Scene& scene, const Step& step) {
  switch (step.op) {
    case Op::Down: return ui::fmx::on_lbutton_down(&scene, step.x, step.y, false);
    case Op::ShiftDown: return ui::fmx::on_lbutton_down(&scene, step.x, step.y, true);
    case Op::Move: return ui::fmx::on_mouse_move(&scene, step.x, step.y, false);
    case Op::Drag: return ui::fmx::on_mouse_move(&scene, step.x, step.y, true);
    case Op::Up: return ui::fmx::on_lbutton_up(&scene, step.x, step.y);
    case Op::Double: return ui::fmx::on_lbutton_double_click(&scene, step.x, step.y);
    case Op::Wheel:
      // The wheel call answers with a bool, so true is wrapped as a nameless Click to be compared
      // like the other results.
      return ui::fmx::on_mouse_wheel(&scene, step.x, step.y, step.steps) ? A(ActionKind::Click) : kEmpty;
    case Op::Leave: return ui::fmx::on_mouse_leave(&scene);
    case Op::Cancel: ui::fmx::cancel_capture(&scene); return kEmpty;
  }
  return kEmpty;
}

// Gallery at scale 1 in 400 x 300 (rectangles in layout_test.cpp).
const std::vector<Script>& Scripts() {
  // Track bar rows: x 140 to 240 maps to 0 to 100, so 215 gives 75, while 135 and 245 clamp to the
  // ends. A release at (245, 120) still sets the value, but one at (5, 5) keeps the dragged 75.
  // Colour rows: the strip's hue is (y - 110) / 80, so 130 gives 0.25 and 150 gives cyan at 0.5. A
  // drag begun on the strip goes on setting the hue at x 200, and one begun in the area sets it
  // once on the strip, keeping s and l.
  static const std::vector<Script> scripts = {
      {"button click",
       {{Op::Down, 50, 40, 0, kEmpty}, {Op::Up, 50, 40, 0, A(ActionKind::Click, "ButtonOk")}},
       [](Scene& s) {
         EXPECT_FALSE(N(s, "ButtonOk")->is_pressed);
         EXPECT_FALSE(N(s, "ButtonOk")->armed);
       }},
      {"button pressed look follows the pointer, release below gives nothing",
       {{Op::Down, 50, 40}, {Op::Drag, 50, 60, 0, kEmpty}},
       [](Scene& s) {
         // The two flags part here: armed remembers that the press began on this button, while
         // is_pressed is only the look and goes off once the pointer is below the button at y 60.
         EXPECT_FALSE(N(s, "ButtonOk")->is_pressed);
         EXPECT_TRUE(N(s, "ButtonOk")->armed);
         // Coming back inside with the button held restores the look, because the button is still
         // armed.
         ui::fmx::on_mouse_move(&s, 60, 30, true);
         EXPECT_TRUE(N(s, "ButtonOk")->is_pressed);
         EXPECT_EQ(ui::fmx::on_lbutton_up(&s, 50, 60).kind, ActionKind::None);
         EXPECT_FALSE(N(s, "ButtonOk")->is_pressed);
       }},
      {"button with a popup menu asks for it",
       {{Op::Down, 200, 40}, {Op::Up, 200, 40, 0, A(ActionKind::Popup, "MenuTools")}}, nullptr},
      {"release over another control does nothing to it",
       {{Op::Down, 50, 40}, {Op::Up, 200, 40, 0, kEmpty}},
       [](Scene& s) { EXPECT_FALSE(N(s, "ButtonMenu")->is_pressed); }},
      {"speed button keeps its pressed look",
       {{Op::Down, 150, 40}, {Op::Up, 150, 40, 0, kEmpty}},
       [](Scene& s) {
         // Unlike ButtonOk, this button keeps both flags after the release, and the release gives
         // no Click.
         EXPECT_TRUE(N(s, "SpeedTool")->is_pressed);
         EXPECT_TRUE(N(s, "SpeedTool")->armed);
       }},
      {"stays-pressed image button cycles through its second state",
       {{Op::Down, 110, 40}, {Op::Up, 110, 40, 0, A(ActionKind::Click, "ImageToggle")}},
       [](Scene& s) {
         // The script's own click was the first of the cycle. The next adds is_pressed2 while
         // is_pressed stays true, and the third clears both.
         Node* b = N(s, "ImageToggle");
         EXPECT_TRUE(b->is_pressed);
         EXPECT_FALSE(b->is_pressed2);
         ui::fmx::on_lbutton_down(&s, 110, 40, false);
         ui::fmx::on_lbutton_up(&s, 110, 40);
         EXPECT_TRUE(b->is_pressed);
         EXPECT_TRUE(b->is_pressed2);
         ui::fmx::on_lbutton_down(&s, 110, 40, false);
         ui::fmx::on_lbutton_up(&s, 110, 40);
         EXPECT_FALSE(b->is_pressed);
         EXPECT_FALSE(b->is_pressed2);
         // With the picture in place a second press would reach the second state, where is_pressed
         // stays true; the false below therefore shows that this state was skipped.
         b->down2_image = {};  // without a usable second picture: off, pressed, off
         ui::fmx::on_lbutton_down(&s, 110, 40, false);
         ui::fmx::on_lbutton_down(&s, 110, 40, false);
         EXPECT_FALSE(b->is_pressed);
       }},
      {"check box toggles",
       {{Op::Down, 50, 85}, {Op::Up, 50, 85, 0, A(ActionKind::Click, "CheckAuto")}},
       [](Scene& s) { EXPECT_TRUE(N(s, "CheckAuto")->is_checked); }},
      {"check box released outside stays",
       {{Op::Down, 50, 85}, {Op::Up, 50, 99, 0, kEmpty}},
       [](Scene& s) { EXPECT_FALSE(N(s, "CheckAuto")->is_checked); }},
      {"radio buttons are exclusive within their group",
       {{Op::Down, 50, 110}, {Op::Up, 50, 110, 0, A(ActionKind::Click, "RadioA")}},
       [](Scene& s) {
         // RadioC is in another group, so checking RadioA must leave its check alone.
         EXPECT_TRUE(N(s, "RadioA")->is_checked);
         EXPECT_FALSE(N(s, "RadioB")->is_checked);
         EXPECT_TRUE(N(s, "RadioC")->is_checked);
       }},
      {"track bar drag and a release far away",
       {{Op::Down, 190, 120, 0, A(ActionKind::Change, "TrackVolume", 50)},
        {Op::Drag, 215, 5, 0, A(ActionKind::Change, "TrackVolume", 75)},
        {Op::Up, 5, 5, 0, A(ActionKind::Change, "TrackVolume", 75)}},
       [](Scene& s) { EXPECT_EQ(N(s, "TrackVolume")->value, 75); }},
      {"track bar thumb zone reaches past its ends",
       {{Op::Down, 135, 120, 0, A(ActionKind::Change, "TrackVolume", 0)},
        {Op::Up, 245, 120, 0, A(ActionKind::Change, "TrackVolume", 100)}},
       nullptr},
      {"colour panel hue strip",
       {{Op::Down, 310, 150, 0, A(ActionKind::Change, "ColorPick", 0xFF00FFFF)},
        {Op::Drag, 200, 110, 0, A(ActionKind::Change, "ColorPick", 0xFFFF0000)},
        {Op::Up, 200, 130, 0, A(ActionKind::Change, "ColorPick", 0xFF80FF00)}},  // hue 0.25
       [](Scene& s) { EXPECT_FALSE(s.hue_drag); }},
      {"colour panel area then onto the strip changes the hue",
       {{Op::Down, 245, 115, 0, A(ActionKind::Change, "ColorPick", 0xFFFFFFFF)},
        {Op::Drag, 273.5f, 151, 0, A(ActionKind::Change, "ColorPick", 0xFFBF4040)},  // s 0.5, l 0.5
        {Op::Drag, 310, 130, 0, A(ActionKind::Change, "ColorPick", 0xFF80BF40)}},
       [](Scene& s) { EXPECT_FLOAT_EQ(N(s, "ColorPick")->hue, 0.25f); }},
      {"spin box right button clamps at max",
       {{Op::Down, 100, 250, 0, kEmpty}, {Op::Up, 100, 250, 0, A(ActionKind::Change, "SpinCount", 10)}},
       [](Scene& s) {
         // The press only records a direction and takes the focus; the value changes on release,
         // which also sets the direction back to 0.
         EXPECT_EQ(N(s, "SpinCount")->spin_direction, 0);
         EXPECT_EQ(s.focused, N(s, "SpinCount"));
       }},
      {"spin box left button from min stays",
       {{Op::Down, 15, 250}, {Op::Up, 15, 250, 0, A(ActionKind::Change, "SpinCount", 8.5)}},
       [](Scene& s) {
         // Puts the value at its minimum directly, so that a step down has nowhere to go and must
         // stay at 0.
         N(s, "SpinCount")->value = 0;
         ui::fmx::on_lbutton_down(&s, 15, 250, false);
         EXPECT_EQ(ui::fmx::on_lbutton_up(&s, 15, 250).value, 0);
         // Pressed on the left button and released on the right one: a release counts only on the
         // button that was pressed.
         ui::fmx::on_lbutton_down(&s, 15, 250, false);
         EXPECT_EQ(ui::fmx::on_lbutton_up(&s, 100, 250).kind, ActionKind::None);  // other button
       }},
      {"press on a label inside a combo box focuses the combo box",
       {{Op::Down, 50, 225, 0, kEmpty}, {Op::Up, 50, 225, 0, A(ActionKind::Popup, "__combo:ComboLang")}},
       [](Scene& s) {
         // The focus is held twice, as the scene's pointer and as the node's flag, and both must
         // name the combo box rather than the label that was hit. A focused combo box does not
         // count as a focused edit.
         EXPECT_EQ(s.focused, N(s, "ComboLang"));
         EXPECT_TRUE(N(s, "ComboLang")->focused);
         EXPECT_FALSE(ui::fmx::has_focused_edit(&s));
       }},
      {"slider drag ends with motion without the button",
       {{Op::Down, 200, 285, 0, A(ActionKind::Slider, "SliderPos", 0.5)},
        {Op::Drag, 500, 285, 0, A(ActionKind::Slider, "SliderPos", 1)},
        {Op::Move, 100, 285, 0, kEmpty},
        {Op::Up, 100, 285, 0, kEmpty}},
       [](Scene& s) {
         // The drag to x 500 lies past the 400 wide scene and clamps to 1. The later Move at x 100
         // ends the drag without applying its position, so the ratio stays 1 and the thumb stays
         // at the right end.
         EXPECT_EQ(s.slider_ratio, 1);
         EXPECT_EQ(N(s, "Thumb")->rect.left, 385);
         EXPECT_FALSE(ui::fmx::wants_capture(&s));
       }},
      {"tab header click selects the page",
       {{Op::Down, 220, 85}, {Op::Up, 220, 85, 0, kEmpty}},
       [](Scene& s) {
         // The script asks for no new layout after the click, yet the grid must have its place on
         // the page.
         EXPECT_TRUE(N(s, "TabGrid")->is_selected);
         EXPECT_EQ(N(s, "GridFiles")->rect.top, 100);
       }},
      {"label and hand-cursor callout click, plain rectangle does not",
       {{Op::Down, 150, 235}, {Op::Up, 150, 235, 0, A(ActionKind::Click, "LabelStatus")},
        {Op::Down, 350, 215}, {Op::Up, 350, 215, 0, A(ActionKind::Click, "Callout")},
        {Op::Down, 300, 250}, {Op::Up, 300, 250, 0, kEmpty}},
       nullptr},
      {"press on nothing clears the focus and captures nothing",
       {{Op::Down, 50, 170}, {Op::Down, 115, 150, 0, kEmpty}, {Op::Up, 115, 150, 0, kEmpty}},
       [](Scene& s) {
         // The first press focused EditName. The second hits nothing, so both the scene's pointer
         // and the node's flag have to be cleared.
         EXPECT_EQ(s.focused, nullptr);
         EXPECT_FALSE(N(s, "EditName")->focused);
       }},
      {"double click selects all of an edit",
       {{Op::Double, 50, 170, 0, kEmpty}},
       [](Scene& s) {
         // The edit starts empty, so the start and end of the selection are both 0. With three
         // characters the caret goes to index 3, the length of the text.
         Node* e = N(s, "EditName");
         EXPECT_EQ(s.focused, e);
         EXPECT_EQ(e->anchor_index, 0u);
         EXPECT_EQ(e->caret_index, 0u);
         e->text = L"abc";
         ui::fmx::on_lbutton_double_click(&s, 50, 170);
         EXPECT_EQ(e->caret_index, 3u);
         EXPECT_FALSE(e->caret_trailing);
         EXPECT_TRUE(e->anchor_trailing);
       }},
      {"leaving keeps the capture and the drag goes on",
       {{Op::Down, 190, 120}, {Op::Leave, 0, 0, 0, kEmpty},
        {Op::Drag, 165, 120, 0, A(ActionKind::Change, "TrackVolume", 25)}},
       [](Scene& s) {
         // A leave without a press clears hovered, as HoverFollowsThePointer shows; here the
         // captured track bar is the hovered node once the drag goes on. The captured name is
         // compared with case.
         EXPECT_EQ(s.hovered, N(s, "TrackVolume"));
         EXPECT_TRUE(ui::fmx::is_node_captured(&s, "TrackVolume"));
         EXPECT_FALSE(ui::fmx::is_node_captured(&s, "trackvolume"));
       }},
      {"cancel ends the press without a release",
       {{Op::Down, 50, 40}, {Op::Cancel}, {Op::Up, 50, 40, 0, kEmpty}},
       [](Scene& s) {
         // The Up at the same place gave no Click, because cancelling dropped the press along with
         // both flags.
         EXPECT_FALSE(N(s, "ButtonOk")->is_pressed);
         EXPECT_FALSE(N(s, "ButtonOk")->armed);
       }},
      {"cancel lets a held spin button go",
       {{Op::Down, 100, 250}, {Op::Cancel}},
       [](Scene& s) { EXPECT_EQ(N(s, "SpinCount")->spin_direction, 0); }},
      {"wheel over anything but a string grid is refused",
       {{Op::Wheel, 50, 225, 1, kEmpty}, {Op::Wheel, 5, 5, 1, kEmpty}}, nullptr},
  };
  return scripts;
}

// A click gives the row in value: top_row plus the whole part of (y - 123) / 24. At y 150 that is
// 1, and 4 after one wheel step has moved top_row to 3. x 150 lies in column 0, and x 300, past
// the last column's end at 262, counts as column 1. In the end zone script two presses at y 210
// and one at y 125 leave top_row at 2 - 1 = 1.
const std::vector<Script>& GridScripts() {
  // Grid at (130, 100)-(330, 220): body from y 123, rows of 24, 3 visible of 10, scroll
  // bar at x 312..328; columns at x 132..232 and 232..262.
  static const std::vector<Script> scripts = {
      {"row click gives row and column",
       {{Op::Down, 150, 150}, {Op::Up, 150, 150, 0, A(ActionKind::Click, "GridFiles", 1, 0)}},
       [](Scene& s) { EXPECT_EQ(N(s, "GridFiles")->row, 1); }},
      {"click in the top part of the first row gives that row, right of the columns the last",
       {{Op::Down, 300, 124}, {Op::Up, 300, 124, 0, A(ActionKind::Click, "GridFiles", 0, 1)}}, nullptr},
      {"header gives no row",
       {{Op::Down, 150, 110}, {Op::Up, 150, 110, 0, kEmpty}},
       [](Scene& s) { EXPECT_EQ(N(s, "GridFiles")->row, -1); }},
      {"scroll bar drag moves the view, not the selection",
       {{Op::Down, 320, 200, 0, kEmpty}, {Op::Drag, 320, 170, 0, kEmpty}, {Op::Up, 320, 170, 0, kEmpty}},
       [](Scene& s) {
         // The factor 7 is the ten rows less the three visible, and 7 x 31/63 is about 3.4, which
         // rounds to 3.
         EXPECT_EQ(N(s, "GridFiles")->top_row, 3);  // round(7 x 31/63)
         EXPECT_EQ(N(s, "GridFiles")->row, -1);
         EXPECT_FALSE(N(s, "GridFiles")->armed);
       }},
      {"scroll bar end zones step by one row",
       {{Op::Down, 320, 210}, {Op::Up, 320, 210}, {Op::Down, 320, 210}, {Op::Up, 320, 210},
        {Op::Down, 320, 125}},
       [](Scene& s) { EXPECT_EQ(N(s, "GridFiles")->top_row, 1); }},
      {"scroll drag ends with motion without the button",
       {{Op::Down, 320, 200}, {Op::Move, 320, 150, 0, kEmpty}},
       [](Scene& s) {
         // The press at y 200 already took the view to the last position, 7. The Move to y 150
         // without the button ends the drag and is not applied, or top_row would be smaller.
         EXPECT_FALSE(s.grid_scroll_drag);
         EXPECT_FALSE(N(s, "GridFiles")->armed);
         EXPECT_EQ(N(s, "GridFiles")->top_row, 7);
       }},
      {"wheel scrolls three rows per step within the rows",
       {{Op::Wheel, 150, 150, -1, A(ActionKind::Click)}, {Op::Wheel, 150, 150, -5, A(ActionKind::Click)},
        {Op::Wheel, 150, 150, 0, kEmpty}},
       [](Scene& s) {
         // From 0, one step down gives 3 and five more would give 18, which is clamped to 7. Two
         // steps up then give 7 - 6 = 1. Zero steps are refused.
         EXPECT_EQ(N(s, "GridFiles")->top_row, 7);
         ui::fmx::on_mouse_wheel(&s, 150, 150, 2);
         EXPECT_EQ(N(s, "GridFiles")->top_row, 1);
         // Three rows per step times INT32_MAX does not fit in 32 bits, yet the view must still
         // stop at row 0.
         ui::fmx::on_mouse_wheel(&s, 150, 150, INT32_MAX);
         EXPECT_EQ(N(s, "GridFiles")->top_row, 0);
       }},
      {"double click on a row",
       {{Op::Wheel, 150, 150, -1}, {Op::Double, 150, 150, 0, A(ActionKind::DoubleClick, "GridFiles", 4, 0)},
        {Op::Double, 150, 110, 0, kEmpty}},
       [](Scene& s) { EXPECT_EQ(N(s, "GridFiles")->row, 4); }},
  };
  return scripts;
}

// Each script gets its own services and scene, so scripts cannot affect one another and their
// order does not matter.
void RunScripts(const std::vector<Script>& scripts, bool grid) {
  for (const Script& script : scripts) {
    SCOPED_TRACE(script.label);
    // Declared before the scene so that it is destroyed after it.
    test::FakeFormServices services;
    auto scene = LoadFixture(services, "Gallery.fmx", "frmGallery");
    // A failure here returns from the whole function, so the remaining scripts do not run; the
    // EXPECT checks below let them go on.
    ASSERT_NE(scene, nullptr);
    ui::fmx::layout_scene(scene.get(), 400, 300, 1);
    // Comes after the layout and before the first step, since the steps aim at fixed points of the
    // grid.
    if (grid) PrepareGrid(*scene);
    for (size_t i = 0; i < script.steps.size(); ++i) {
      const Action got = Run(*scene, script.steps[i]);
      // The step has already run by now; only the comparison is skipped.
      if (!script.steps[i].expect) continue;
      const Action& want = *script.steps[i].expect;
      EXPECT_EQ(got.kind, want.kind) << "step " << i;
      EXPECT_EQ(got.name, want.name) << "step " << i;
      // Colours travel in value as whole numbers below 2^32, which a double holds exactly.
      EXPECT_DOUBLE_EQ(got.value, want.value) << "step " << i;
      EXPECT_EQ(got.column, want.column) << "step " << i;
    }
    // An empty std::function tests false, and calling it would throw.
    if (script.check) script.check(*scene);
  }
}

TEST(PointerInput, ScriptsOverTheGallery) { RunScripts(Scripts(), false); }
TEST(PointerInput, ScriptsOverTheStringGrid) { RunScripts(GridScripts(), true); }

TEST(PointerInput, NullScenesGiveNothing) {
  Scene no_root;
  // Two cases go through the same calls: no scene at all and a scene without a root. The cast
  // gives both list elements the type Scene*, without which the list's type could not be deduced.
  for (Scene* s : {static_cast<Scene*>(nullptr), &no_root}) {
    EXPECT_EQ(ui::fmx::on_lbutton_down(s, 1, 1, false).kind, ActionKind::None);
    EXPECT_EQ(ui::fmx::on_mouse_move(s, 1, 1, true).kind, ActionKind::None);
    EXPECT_EQ(ui::fmx::on_lbutton_up(s, 1, 1).kind, ActionKind::None);
    EXPECT_EQ(ui::fmx::on_lbutton_double_click(s, 1, 1).kind, ActionKind::None);
    EXPECT_FALSE(ui::fmx::on_mouse_wheel(s, 1, 1, 1));
    EXPECT_EQ(ui::fmx::on_mouse_leave(s).column, -1);
    EXPECT_FALSE(ui::fmx::wants_capture(s));
    EXPECT_FALSE(ui::fmx::is_interactive_at(s, 1, 1));
    EXPECT_EQ(ui::fmx::cursor_for_point(s, 1, 1), 0);
    // Returns nothing to compare; the call only has to come back.
    ui::fmx::cancel_capture(s);
  }
}

TEST(PointerInput, HoverFollowsThePointer) {
  test::FakeFormServices services;
  auto scene = LoadFixture(services, "Gallery.fmx", "frmGallery");
  ui::fmx::layout_scene(scene.get(), 400, 300, 1);
  ui::fmx::on_mouse_move(scene.get(), 50, 40, false);
  EXPECT_EQ(scene->hovered, N(*scene, "ButtonOk"));
  EXPECT_TRUE(N(*scene, "ButtonOk")->hovered);
  // Moving on must clear the old node's flag as well as set the new one, because the scene's
  // pointer alone does not update the nodes.
  ui::fmx::on_mouse_move(scene.get(), 150, 40, false);
  EXPECT_FALSE(N(*scene, "ButtonOk")->hovered);
  EXPECT_TRUE(N(*scene, "SpeedTool")->hovered);
  ui::fmx::on_mouse_leave(scene.get());
  EXPECT_EQ(scene->hovered, nullptr);
  EXPECT_FALSE(N(*scene, "SpeedTool")->hovered);
}

// Siblings overlap on purpose: Upper covers the top half of Lower, Ghost covers all of it, and
// Under lies over the lower left of Panel. Controls without a Position start at their parent's
// corner, so Hint sits at Field's left edge, x 100.
const char kHitForm[] = R"(object F: TForm
  object Box: TLayout
    Size.Width = 200
    Size.Height = 200
    object Lower: TRectangle
      Size.Width = 100
      Size.Height = 100
    end
    object Upper: TRectangle
      Size.Width = 100
      Size.Height = 50
    end
    object Ghost: TRectangle
      Size.Width = 100
      Size.Height = 100
      HitTest = False
    end
    object Panel: TRectangle
      Position.Y = 100
      Size.Width = 100
      Size.Height = 100
      Enabled = False
      object Inner: TButton
        Size.Width = 20
        Size.Height = 20
        Cursor = crHandPoint
      end
    end
    object Under: TRectangle
      Position.Y = 150
      Size.Width = 50
      Size.Height = 50
      Cursor = crSizeWE
    end
    object Field: TEdit
      Position.X = 100
      Size.Width = 100
      Size.Height = 30
      object Hint: TLabel
        Size.Width = 40
        Size.Height = 20
        Cursor = crHandPoint
      end
    end
    object Mover: TRectangle
      Position.X = 150
      Position.Y = 150
      Size.Width = 10
      Size.Height = 10
      Cursor = crSizeAll
    end
  end
end
)";

TEST(PointerInput, HitTestingAndCursors) {
  test::FakeFormServices services;
  auto scene = LoadForm(services, kHitForm, "Box");
  // Same size as Box at scale 1, so the numbers in the form text are also the pointer coordinates.
  ui::fmx::layout_scene(scene.get(), 200, 200, 1);
  Node* root = scene->root.get();
  using ui::fmx::detail::hit_test_recursive;
  // The later sibling wins; one without HitTest lets the point through.
  EXPECT_EQ(hit_test_recursive(root, 10, 10), N(*scene, "Upper"));
  // y 70 is below Upper, which ends at 50, but still inside Ghost.
  EXPECT_EQ(hit_test_recursive(root, 10, 70), N(*scene, "Lower"));
  // A disabled panel: its enabled child is hit; its free area falls to what lies below.
  EXPECT_EQ(hit_test_recursive(root, 5, 105), N(*scene, "Inner"));
  EXPECT_EQ(hit_test_recursive(root, 10, 160), N(*scene, "Under"));
  // Right of Inner and above Under, so only the disabled panel is here and the hit goes to its
  // parent, Box.
  EXPECT_EQ(hit_test_recursive(root, 80, 120), root);
  EXPECT_EQ(hit_test_recursive(root, 100, 0), N(*scene, "Hint"));  // left edge included
  EXPECT_EQ(hit_test_recursive(root, 200, 0), nullptr);            // right edge excluded
  // The root itself counts as interactive, since it is all that is hit at this point.
  EXPECT_TRUE(ui::fmx::is_interactive_at(scene.get(), 80, 120));
  EXPECT_FALSE(ui::fmx::is_interactive_at(scene.get(), 250, 250));

  // The numbers follow the form's Cursor lines: 2 for crSizeWE, 3 for crSizeAll, 4 for
  // crHandPoint. 0 stands for no special cursor and is also given outside the form.
  struct CursorCase {
    float x, y;
    int cursor;
  } cases[] = {{110, 10, 1},   // label with a hand cursor inside an edit: text beam
               {150, 10, 1},   {5, 105, 4}, {10, 160, 2}, {155, 155, 3}, {10, 10, 0},
               {250, 250, 0}};
  for (const CursorCase& c : cases) {
    EXPECT_EQ(ui::fmx::cursor_for_point(scene.get(), c.x, c.y), c.cursor) << c.x << "," << c.y;
  }
  // A press on the label inside the edit focuses the edit.
  ui::fmx::on_lbutton_down(scene.get(), 110, 10, false);
  // The hit at this point is Hint, but both focus and capture must go to the edit around it.
  EXPECT_EQ(scene->focused, N(*scene, "Field"));
  EXPECT_EQ(scene->captured, N(*scene, "Field"));
  EXPECT_TRUE(ui::fmx::has_focused_edit(scene.get()));
}

TEST(PointerInput, TabControlsHitHeadersThenTheSelectedPage) {
  test::FakeFormServices services;
  auto scene = LoadFixture(services, "Gallery.fmx", "frmGallery");
  ui::fmx::layout_scene(scene.get(), 400, 300, 1);
  using ui::fmx::detail::hit_test_recursive;
  Node* root = scene->root.get();
  EXPECT_EQ(hit_test_recursive(root, 220, 85), N(*scene, "TabGrid"));
  EXPECT_EQ(hit_test_recursive(root, 150, 120), N(*scene, "TrackVolume"));
  EXPECT_EQ(hit_test_recursive(root, 300, 200), N(*scene, "Tabs"));  // empty page area
  // A disabled header no longer takes the hit itself, so the same point now gives the tab control.
  N(*scene, "TabGrid")->enabled = false;
  EXPECT_EQ(hit_test_recursive(root, 220, 85), N(*scene, "Tabs"));
  // Children of the page are found only inside the tab control.
  N(*scene, "TrackVolume")->rect = {400, 400, 500, 500};
  // The rectangle set by hand contains (450, 450), so only the bounds of the tab control around it
  // can keep the node from being found.
  EXPECT_NE(hit_test_recursive(root, 450, 450), N(*scene, "TrackVolume"));
}

}  // namespace
