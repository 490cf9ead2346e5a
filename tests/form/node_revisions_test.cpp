// The scene revisions: every setter compares before it writes, and a real change moves the
// paint revision, or the layout revision for what laying out reads.
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdexcept>

#include "form/layout.h"
#include "form/node_access.h"
#include "form/node_handle.h"
#include "form/node_lookup.h"
#include "form/pointer_input.h"
#include "tests/form/fake_form_services.h"

namespace {

using test::LoadFixture;
using ui::fmx::Scene;
using namespace ui::fmx;

// Checks when the two revision counters of a scene move, and how node handles and slots find their
// nodes. A table pairs each setter with the revision its change must move; Layout stands for both
// counters, since a new layout also has to be drawn. Every case runs twice on a scene of its own,
// first as a real change and then as a repeat that must move nothing. Further tests cover layout
// itself, mouse input and the position slider, whose small moves may leave the paint revision
// alone. The last ones cover failed lookups, cached lookups and the starting revision of new
// scenes.
enum class Moves { Paint, Layout };

struct SetterCase {
  const char* what;
  Moves moves;
  // Runs twice on the same scene, so it must write the same value each time, and that value must
  // differ from what the form starts with.
  std::function<void(Scene*)> set;
};

// The same setter can appear under both kinds, because the node decides. A new text on a fixed
// label is only drawn, but on an auto-sized label or a tab it changes a width that layout reads.
// The runtime position counts as Paint because it moves rectangles and leaves the design position
// alone.
std::vector<SetterCase> Cases() {
  // The lambdas below capture this helper by value, since they are called after Cases has
  // returned. The node is looked up afresh in whichever scene they are given.
  const auto handle = [](Scene* s, const char* name) { return resolve_node(s, name); };
  return {
      {"visible", Moves::Layout, [](Scene* s) { set_node_visible(s, "ButtonOk", false); }},
      {"enabled", Moves::Paint, [](Scene* s) { set_node_enabled(s, "ButtonOk", false); }},
      {"checked", Moves::Paint, [](Scene* s) { set_node_checked(s, "CheckAuto", true); }},
      {"radio checked", Moves::Paint, [](Scene* s) { set_node_checked(s, "RadioA", true); }},
      {"button state", Moves::Paint, [](Scene* s) { set_node_button_state(s, "ImageToggle", true, true); }},
      {"text of a label", Moves::Paint, [](Scene* s) { set_node_text(s, "LabelCorner", L"new"); }},
      {"text of an auto-sized label", Moves::Layout,
       [](Scene* s) { set_node_text(s, "LabelStatus", L"a much longer status text"); }},
      {"text of an edit", Moves::Paint, [](Scene* s) { set_node_text(s, "EditName", L"new"); }},
      {"text of a tab", Moves::Layout, [](Scene* s) { set_node_text(s, "TabGeneral", L"A longer caption"); }},
      {"font size", Moves::Layout, [](Scene* s) { set_node_font_size(s, "LabelCorner", 30); }},
      {"font family", Moves::Layout, [](Scene* s) { set_node_font_family(s, "LabelCorner", L"Other"); }},
      {"text colour", Moves::Paint, [](Scene* s) { set_node_text_color(s, "LabelCorner", 0xFF102030); }},
      {"items", Moves::Paint, [](Scene* s) { set_node_items(s, "ComboLang", {L"q", L"r"}); }},
      {"item index", Moves::Paint, [](Scene* s) { set_node_item_index(s, "ComboLang", 1); }},
      {"grid rows", Moves::Paint, [](Scene* s) { set_string_grid_rows(s, "GridFiles", {{L"r"}, {L"s"}}, 1); }},
      {"value", Moves::Paint, [](Scene* s) { set_node_value(s, "TrackVolume", 3); }},
      {"colour", Moves::Paint, [](Scene* s) { set_node_color(s, "ColorPick", 0xFF00FF00); }},
      {"position", Moves::Layout, [](Scene* s) { set_node_position(s, "ButtonOk", 31, 12); }},
      {"local position", Moves::Layout, [](Scene* s) { set_node_local_position(s, "ButtonOk", 31, 12); }},
      {"runtime position", Moves::Paint, [](Scene* s) { set_node_runtime_position(s, "ButtonOk", 31, 12); }},
      {"size", Moves::Layout, [](Scene* s) { set_node_size(s, "ButtonOk", 55, 21); }},
      {"align", Moves::Layout, [](Scene* s) { set_node_align(s, "ButtonOk", "Client"); }},
      {"margins", Moves::Layout, [](Scene* s) { set_node_margins(s, "ButtonOk", 1, 2, 3, 4); }},
      {"opacity", Moves::Paint, [](Scene* s) { set_node_opacity(s, "ButtonOk", 0.5f); }},
      {"callout offset", Moves::Paint, [](Scene* s) { set_node_callout_offset(s, "Callout", 7); }},
      {"callout size", Moves::Paint, [](Scene* s) { set_node_callout_size(s, "Callout", 9, 5); }},
      {"image index", Moves::Paint, [](Scene* s) { set_node_image_index(s, "ButtonIcon", 0); }},
      {"slider ratio", Moves::Paint, [](Scene* s) { set_slider_ratio(s, 0.5); }},
      {"active tab", Moves::Layout, [](Scene* s) { set_active_tab(s, "TabGrid"); }},
      {"handle: visible", Moves::Layout, [=](Scene* s) { set_node_visible(handle(s, "ButtonOk"), false); }},
      {"handle: text", Moves::Paint, [=](Scene* s) { set_node_text(handle(s, "LabelCorner"), L"new"); }},
      {"handle: auto-sized text", Moves::Layout,
       [=](Scene* s) { set_node_text(handle(s, "LabelStatus"), L"a much longer status text"); }},
      {"handle: value", Moves::Paint, [=](Scene* s) { set_node_value(handle(s, "ProgressLoad"), 40); }},
      {"handle: button state", Moves::Paint,
       [=](Scene* s) { set_node_button_state(handle(s, "ImageToggle"), true, false); }},
      {"handle: image index", Moves::Paint, [=](Scene* s) { set_node_image_index(handle(s, "ButtonIcon"), 0); }},
      {"handle: position", Moves::Layout, [=](Scene* s) { set_node_position(handle(s, "ButtonOk"), 31, 12); }},
      {"handle: opacity", Moves::Paint, [=](Scene* s) { set_node_opacity(handle(s, "ButtonOk"), 0.25f); }},
      {"handle: callout offset", Moves::Paint,
       [=](Scene* s) { set_node_callout_offset(handle(s, "Callout"), 7); }},
  };
}

TEST(NodeRevisions, ANewValueMovesTheRightRevisionAndTheSameValueNeither) {
  // A new scene for each case keeps the writes of one from turning the next into a repeat of the
  // same value.
  for (const SetterCase& c : Cases()) {
    test::FakeFormServices services;
    auto scene = LoadFixture(services, "Gallery.fmx", "frmGallery");
    ASSERT_NE(scene, nullptr);
    // Laying out first settles the rectangles, so the revisions read next do not include that
    // work.
    layout_scene(scene.get(), 400, 300, 1);
    const uint64_t paint = scene->paint_revision;
    const uint64_t layout = scene->layout_revision;
    c.set(scene.get());
    // Checked for both kinds: a change to the layout must also reach the screen.
    EXPECT_GT(scene->paint_revision, paint) << c.what << ": a change left the paint revision";
    if (c.moves == Moves::Layout) {
      EXPECT_GT(scene->layout_revision, layout) << c.what << ": a layout change left the layout revision";
    } else {
      EXPECT_EQ(scene->layout_revision, layout) << c.what << ": a drawn change moved the layout revision";
    }
    const uint64_t paint_after = scene->paint_revision;
    const uint64_t layout_after = scene->layout_revision;
    // Counts the text measurements so far. A setter that measured first and compared afterwards
    // would pass the revision checks but fail this one.
    const size_t measured = services.measured.size();
    c.set(scene.get());
    EXPECT_EQ(scene->paint_revision, paint_after) << c.what << ": the same value moved the paint revision";
    EXPECT_EQ(scene->layout_revision, layout_after) << c.what << ": the same value moved the layout revision";
    EXPECT_EQ(services.measured.size(), measured) << c.what << ": the same value measured its text again";
  }
}

TEST(NodeRevisions, ALayoutMovesThePaintRevisionOnlyWhenARectangleMoves) {
  test::FakeFormServices services;
  auto scene = LoadFixture(services, "Gallery.fmx", "frmGallery");
  layout_scene(scene.get(), 400, 300, 1);
  const uint64_t layout = scene->layout_revision;
  uint64_t paint = scene->paint_revision;
  // Same size and scale, so every rectangle lands where it was and nothing needs drawing again.
  layout_scene(scene.get(), 400, 300, 1);
  EXPECT_EQ(scene->paint_revision, paint) << "the same layout again";
  layout_scene(scene.get(), 500, 300, 1);
  EXPECT_GT(scene->paint_revision, paint) << "a wider window";
  // The layout revision counts changes to what layout reads, not layout runs. If a run moved it, a
  // caller that lays out whenever it changes would never settle.
  EXPECT_EQ(scene->layout_revision, layout) << "laying out is no change of what layout reads";
}

TEST(NodeRevisions, TheRuntimesOwnInputMovesThePaintRevision) {
  test::FakeFormServices services;
  auto scene = LoadFixture(services, "Gallery.fmx", "frmGallery");
  layout_scene(scene.get(), 400, 300, 1);
  float left = 0, top = 0, right = 0, bottom = 0;
  ASSERT_TRUE(get_node_bounds(scene.get(), "ButtonOk", &left, &top, &right, &bottom));
  // The middle of the button, so that one pixel to the right is still the same control.
  const float x = (left + right) / 2, y = (top + bottom) / 2;
  const uint64_t layout = scene->layout_revision;
  uint64_t paint = scene->paint_revision;
  on_mouse_move(scene.get(), x, y, false);
  EXPECT_GT(scene->paint_revision, paint) << "hover";
  paint = scene->paint_revision;
  // Only entering or leaving a control changes what is drawn. Without this rule every mouse move
  // would cause a repaint.
  on_mouse_move(scene.get(), x + 1, y, false);
  EXPECT_EQ(scene->paint_revision, paint) << "a move over the same control";
  on_lbutton_down(scene.get(), x, y, false);
  EXPECT_GT(scene->paint_revision, paint) << "armed";
  paint = scene->paint_revision;
  on_lbutton_up(scene.get(), x, y);
  EXPECT_GT(scene->paint_revision, paint) << "released";
  // Hovering, pressing and releasing change only the look of the button, so one check after all of
  // them is enough.
  EXPECT_EQ(scene->layout_revision, layout);
}

// A playing media writes the position slider at every pass: a ratio that leaves the knob on
// the device pixel it was drawn on draws nothing new, whatever the scale; the ratio is kept
// exact all the same.
TEST(NodeRevisions, TheSliderMovesThePaintRevisionOnlyWhenItsKnobLandsOnAnotherPixel) {
  struct Case {
    const char* what;
    float scale;
    double shift;  // device pixels the knob moves
    bool moves;
  };
  // Shifts go both ways, because a knob at 99.7 still counts as being on pixel 100: the nearest
  // pixel decides, not the one below. At scale 2 the shift is still in device pixels, half as much
  // in unscaled units.
  const Case cases[] = {
      {"a third of a pixel on", 1, 0.3, false},   {"a third of a pixel back", 1, -0.3, false},
      {"a whole pixel on", 1, 1, true},           {"a whole pixel back", 1, -1, true},
      {"a third of a pixel at scale 2", 2, 0.3, false}, {"a whole pixel at scale 2", 2, 1, true},
  };
  using Set = std::function<void(Scene*, double)>;
  // Both overloads go through the same cases, so neither can lose the pixel comparison or the
  // exact ratio unnoticed.
  const std::pair<const char*, Set> setters[] = {
      {"by name", [](Scene* s, double ratio) { set_slider_ratio(s, ratio); }},
      {"by handles", [](Scene* s, double ratio) {
         set_slider_ratio(resolve_node(s, "SliderPos"), resolve_node(s, "Thumb"), ratio);
       }},
  };
  for (const auto& [how, set] : setters) {
    for (const Case& c : cases) {
      test::FakeFormServices services;
      auto scene = LoadFixture(services, "Gallery.fmx", "frmGallery");
      ASSERT_NE(scene, nullptr);
      layout_scene(scene.get(), 400, 300, c.scale);
      float left = 0, right = 0, thumbLeft = 0, thumbRight = 0;
      ASSERT_TRUE(get_node_bounds(scene.get(), "SliderPos", &left, nullptr, &right, nullptr));
      ASSERT_TRUE(get_node_bounds(scene.get(), "Thumb", &thumbLeft, nullptr, &thumbRight, nullptr));
      // Inverts the placement of the knob, whose centre lies at left + width x ratio. At scale 1
      // the track starts at 10 and is 380 wide and half the knob is 5, so pixel 100 gives (100 + 5
      // - 10) / 380 = 0.25.
      const double width = right - left, half = (thumbRight - thumbLeft) / 2.0;
      // The knob's left edge on device pixel 100, then moved by the case's shift.
      const auto ratioAt = [&](double devicePixel) { return (devicePixel / c.scale + half - left) / width; };
      set(scene.get(), ratioAt(100));
      // Read after the knob has been put on pixel 100, so only the second write counts.
      const uint64_t paint = scene->paint_revision;
      const double ratio = ratioAt(100 + c.shift);
      set(scene.get(), ratio);
      EXPECT_EQ(scene->paint_revision != paint, c.moves) << how << ", " << c.what;
      // Compared exactly: the ratio is stored as passed, not rounded to the pixel. Otherwise many
      // small steps could be lost and the slider would fall behind.
      EXPECT_EQ(scene->slider_ratio, ratio) << how << ", " << c.what << ": the stored ratio";
      ASSERT_TRUE(get_node_bounds(scene.get(), "Thumb", &thumbLeft, nullptr, nullptr, nullptr));
      // The rectangle follows even a shift that draws nothing new. The tolerance covers the float
      // bounds, which cannot hold the double ratio exactly.
      EXPECT_NEAR(thumbLeft * c.scale, 100 + c.shift, 0.01) << how << ", " << c.what << ": the knob's place";
    }
  }
}

// Resolving throws where the functions by name would quietly answer false or do nothing, so a
// misspelt name shows up early and the message carries it.
TEST(NodeRevisions, AHandleToAMissingNodeIsAnErrorWhenResolved) {
  test::FakeFormServices services;
  auto scene = LoadFixture(services, "Gallery.fmx", "frmGallery");
  EXPECT_THAT([&] { resolve_node(scene.get(), "NoSuchNode"); },
              testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr("NoSuchNode")));
  EXPECT_THROW(resolve_node(scene.get(), ""), std::runtime_error);
  EXPECT_THROW(resolve_node(nullptr, "ButtonOk"), std::runtime_error);
  Scene empty;
  // A scene without a root is treated like a missing node, not as an empty handle.
  EXPECT_THROW(resolve_node(&empty, "ButtonOk"), std::runtime_error);
  const NodeHandle ok = resolve_node(scene.get(), "ButtonOk");
  EXPECT_EQ(ok.node(), detail::find_scene_node(scene.get(), "ButtonOk"));
  // An empty handle writes nothing.
  const uint64_t paint = scene->paint_revision;
  // Once a handle exists the setters do not throw: a default-made one is skipped, which lets
  // callers pass on the handle of an optional node unchecked.
  set_node_visible(NodeHandle(), false);
  set_node_text(NodeHandle(), L"x");
  EXPECT_EQ(scene->paint_revision, paint);
}

// A slot searches once per scene: asked again for the same scene it answers the node it
// found, or for an optional name the form lacks the empty handle, without a search; asked for
// another scene it finds that scene's node.
TEST(NodeRevisions, ASlotSearchesOncePerSceneAndARequiredNameTheFormLacksThrows) {
  test::FakeFormServices services;
  auto first = LoadFixture(services, "Gallery.fmx", "frmGallery");
  // The same form loaded twice gives equal names but different nodes, so a slot that remembered
  // only the name's first result would hand out a node of the wrong scene.
  auto second = LoadFixture(services, "Gallery.fmx", "frmGallery");
  NodeSlot ok("ButtonOk");
  NodeSlot lacking("NoSuchNode", NodeSlot::Need::kOptional);
  EXPECT_EQ(ok.in(first.get()).node(), detail::find_scene_node(first.get(), "ButtonOk"));
  EXPECT_FALSE(lacking.in(first.get()));
  // Only the difference counts, because the counter also includes the searches made above, the
  // test's own among them.
  const uint64_t searches = detail::name_searches();
  EXPECT_EQ(ok.in(first.get()).scene(), first.get());
  // The failed search is remembered as well; otherwise an optional name the form lacks would be
  // searched again at each call.
  EXPECT_FALSE(lacking.in(first.get()));
  EXPECT_EQ(detail::name_searches(), searches) << "the same scene searched again";
  EXPECT_EQ(ok.in(second.get()).node(), detail::find_scene_node(second.get(), "ButtonOk"));
  // Without a scene even a required slot answers the empty handle, whereas resolve_node throws for
  // a null scene.
  EXPECT_FALSE(ok.in(nullptr));
  // Making the slot searches nothing, so the missing name is reported only when the slot is first
  // used with a scene.
  NodeSlot required("NoSuchNode");
  EXPECT_THROW(required.in(first.get()), std::runtime_error);
}

}  // namespace

namespace {

// A renderer may keep a layer's pixels by scene and revision: a scene made anew, perhaps
// where an old one was, must not answer with a revision the old one had.
TEST(NodeRevisions, ANewSceneStartsAtARevisionNoSceneHadBefore) {
  uint64_t highest = 0;
  for (int i = 0; i < 3; ++i) {
    // The scene dies at the end of each round, so the next one may be allocated at the same
    // address. The revision is then the only thing that tells the two apart.
    auto scene = std::make_unique<Scene>();
    EXPECT_GT(scene->paint_revision, highest);
    // Moves the old scene past its starting value. A new scene that always began at the same
    // number would then fail the check in the next round.
    mark_paint_changed(*scene);
    highest = scene->paint_revision;
  }
}

}  // namespace
