/*
 * Feeds a RedrawGate hand-made times and PassView snapshots and checks which passes draw. Both
 * tests let a gate draw once first, since that drawing sets the view later passes are compared
 * with. One test then changes a single field at a time, and the other keeps the view and moves
 * only the time.
 */
#include "app/redraw_gate.h"

#include <gtest/gtest.h>

#include <functional>

namespace tl::app {
namespace {

PassView Still() {
  PassView view;
  view.videoFrames = 10;
  view.subtitles = 2;
  view.bottomPanel = 40;
  view.width = 704;
  view.height = 396;
  return view;
}

TEST(RedrawGate, APassDrawsOnlyWhenThePictureMayHaveChanged) {
  struct Case {
    const char* what;
    std::function<void(PassView&)> change;
    bool draws;
  };
  const Case cases[] = {
      {"nothing changed", [](PassView&) {}, false},
      {"an event", [](PassView& v) { v.events = true; }, true},
      {"a continuous animation", [](PassView& v) { v.animating = true; }, true},
      {"a new video frame", [](PassView& v) { ++v.videoFrames; }, true},
      {"a new subtitle", [](PassView& v) { ++v.subtitles; }, true},
      {"the top panel sliding", [](PassView& v) { v.topPanel = -3; }, true},
      {"the bottom panel sliding", [](PassView& v) { v.bottomPanel = 39.5f; }, true},
      {"the side panel sliding", [](PassView& v) { v.sidePanel = 12; }, true},
      {"a new width", [](PassView& v) { v.width = 705; }, true},
      {"a new height", [](PassView& v) { v.height = 397; }, true},
      {"a new revision of the forms", [](PassView& v) { v.forms = 7; }, true},
      {"another background", [](PassView& v) { v.background = &v; }, true},
      {"the seek hint shown", [](PassView& v) { v.hint = 5; }, true},
  };
  for (const auto& c : cases) {
    // A new gate for each case, so that no case is compared with the view another one left behind.
    RedrawGate gate;
    EXPECT_TRUE(gate.ShouldDraw(1000, Still())) << "the first pass always draws";
    PassView view = Still();
    c.change(view);
    EXPECT_EQ(gate.ShouldDraw(1008, view), c.draws) << c.what;
    view.events = view.animating = false;  // they hold for one pass
    // The counters and sizes keep their changed values here: 11 video frames were drawn at 1008,
    // so 11 at 1016 are nothing new.
    EXPECT_FALSE(gate.ShouldDraw(1016, view)) << c.what << ": a change is drawn once";
  }
}

// What changes by itself (a caret) is drawn when the drawing said it would change, and a
// drawing that said nothing of the kind is never drawn again while the view stands still.
TEST(RedrawGate, ADrawingIsDrawnAgainWhenItSaidItWouldChange) {
  RedrawGate gate;
  ASSERT_TRUE(gate.ShouldDraw(1000, Still()));
  gate.DrawnHoldsUntil(1600);
  // The time given is inclusive: at 1599 the drawing still holds, at 1600 it is due.
  EXPECT_FALSE(gate.ShouldDraw(1599, Still()));
  EXPECT_TRUE(gate.ShouldDraw(1600, Still())) << "the caret's blink";
  // Drawing clears the old time, so without another DrawnHoldsUntil the gate would wait for a
  // change in the view.
  EXPECT_EQ(gate.holdsUntilMs(), RedrawGate::kNever) << "until the new drawing says";
  gate.DrawnHoldsUntil(2000);
  EXPECT_FALSE(gate.ShouldDraw(1700, Still()));
  // 400 ms past the time given, the drawing is still due; lateness does not cancel it.
  EXPECT_TRUE(gate.ShouldDraw(2400, Still())) << "a blink that came while the loop was busy";

  RedrawGate still;
  ASSERT_TRUE(still.ShouldDraw(1000, Still()));
  still.DrawnHoldsUntil(RedrawGate::kNever);
  // The last time, 500, lies before the first drawing at 1000: a clock that reads earlier must not
  // cause a drawing either.
  for (const uint64_t later : {uint64_t{1100}, uint64_t{61000}, uint64_t{500}}) {
    EXPECT_FALSE(still.ShouldDraw(later, Still())) << "a still window at " << later << " ms";
  }
}

}  // namespace
}  // namespace tl::app
