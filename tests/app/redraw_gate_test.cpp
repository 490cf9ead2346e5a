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
  };
  for (const auto& c : cases) {
    RedrawGate gate;
    EXPECT_TRUE(gate.ShouldDraw(1000, Still())) << "the first pass always draws";
    PassView view = Still();
    c.change(view);
    EXPECT_EQ(gate.ShouldDraw(1008, view), c.draws) << c.what;
    view.events = view.animating = false;  // they hold for one pass
    EXPECT_FALSE(gate.ShouldDraw(1016, view)) << c.what << ": a change is drawn once";
  }
}

TEST(RedrawGate, TheHeartbeatKeepsTimeDrivenContentCurrentOnlyWhileSomethingTicks) {
  PassView ticking = Still();
  ticking.ticking = true;
  RedrawGate gate;
  ASSERT_TRUE(gate.ShouldDraw(1000, ticking));
  EXPECT_FALSE(gate.ShouldDraw(1000 + RedrawGate::kHeartbeatMs - 1, ticking));
  EXPECT_TRUE(gate.ShouldDraw(1000 + RedrawGate::kHeartbeatMs, ticking));
  EXPECT_FALSE(gate.ShouldDraw(1000 + RedrawGate::kHeartbeatMs + 8, ticking)) << "counted from the last draw";
  EXPECT_TRUE(gate.ShouldDraw(500, ticking)) << "a clock that went back draws rather than waiting";

  RedrawGate still;
  ASSERT_TRUE(still.ShouldDraw(1000, Still()));
  for (const uint64_t later : {1000 + RedrawGate::kHeartbeatMs, uint64_t{61000}, uint64_t{500}}) {
    EXPECT_FALSE(still.ShouldDraw(later, Still())) << "a still window at " << later << " ms";
  }
}

}  // namespace
}  // namespace tl::app
