/*
 * Plays scripted steps into a CueRedraw and compares each answer of Ask and Due with the one
 * expected. Picture counts and times come from the script, so nothing here waits on a real clock
 * or player. What one step leaves behind decides the next answer, so the order within a case
 * matters, while each case starts with a fresh object.
 */
#include "app/cue_redraw.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using tl::app::CueRedraw;

// One step of a pause: a look chosen (Ask) or a pass (Due), with the pictures the player had
// shown by then and the time; what the step should answer.
struct Step {
  // A kDrop step passes on neither its numbers nor its expected answer.
  enum Kind { kAsk, kDue, kDrop } kind;
  uint64_t pictures;
  uint64_t ms;
  bool redraw;
};

TEST(CueRedraw, OneRedrawIsUnderWayAtATimeAndTheLastLookFollowsItsPicture) {
  // The bound is inclusive: after a redraw at 100, a waiting look is still held at 100 + kBound -
  // 1 and drawn at 100 + kBound.
  constexpr uint64_t kBound = CueRedraw::kPictureBoundMs;
  const struct {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"a first look is drawn at once", {{Step::kAsk, 7, 100, true}}},
      {"a pass with nothing chosen redraws nothing", {{Step::kDue, 7, 100, false}, {Step::kDue, 8, 200, false}}},
      {"looks of one drag wait for the redraw's picture, then one redraw draws the last",
       {{Step::kAsk, 7, 100, true},
        {Step::kAsk, 7, 104, false},
        {Step::kAsk, 7, 110, false},
        {Step::kDue, 7, 120, false},
        {Step::kDue, 8, 180, true},
        {Step::kDue, 8, 200, false},
        {Step::kDue, 9, 260, false}}},
      {"a look chosen after the picture came is drawn at once",
       {{Step::kAsk, 7, 100, true}, {Step::kAsk, 8, 900, true}, {Step::kAsk, 8, 905, false}}},
      {"a picture that never comes holds the next redraw only up to the bound",
       {{Step::kAsk, 7, 100, true},
        {Step::kAsk, 7, 200, false},
        {Step::kDue, 7, 100 + kBound - 1, false},
        {Step::kDue, 7, 100 + kBound, true}}},
      {"a look chosen once the bound passed is drawn at once",
       {{Step::kAsk, 7, 100, true}, {Step::kAsk, 7, 100 + kBound, true}}},
      {"nothing waits once the film plays on or another opens",
       {{Step::kAsk, 7, 100, true},
        {Step::kAsk, 7, 110, false},
        {Step::kDrop, 0, 0, false},
        {Step::kDue, 8, 200, false},
        {Step::kAsk, 0, 300, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CueRedraw redraw;
    int index = 0;
    for (const Step& step : c.steps) {
      SCOPED_TRACE("step " + std::to_string(index++));
      switch (step.kind) {
        case Step::kAsk: EXPECT_EQ(redraw.Ask(step.pictures, step.ms), step.redraw); break;
        case Step::kDue: EXPECT_EQ(redraw.Due(step.pictures, step.ms), step.redraw); break;
        // Drop answers nothing; its effect shows in later steps, where the look left waiting at
        // 110 is not drawn at 200 although the count rose from 7 to 8.
        case Step::kDrop: redraw.Drop(); break;
      }
    }
  }
}

}  // namespace
