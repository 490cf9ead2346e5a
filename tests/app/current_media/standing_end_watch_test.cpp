/*
 * Replays made-up passes of a media through StandingEndWatch and checks when it reports an end.
 * Span builds stretches of passes, operator+ joins them in the order given, and Ends feeds the
 * result to a fresh watch and collects the times it answered yes. An end is expected once a local,
 * playing media has stood at its known length with unchanged output for kStandingEndMs.
 */
#include "app/current_media/standing_end_watch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using tl::app::StandingEndFacts;
using tl::app::StandingEndWatch;

constexpr int64_t kLength = 8000;

// One pass: when, whether the player plays, the time shown and what came out so far.
struct Pass {
  uint64_t ms;
  bool playing;
  int64_t time;
  uint64_t output;
};

// The passes a media goes through every `step` ms from `from` to `to`, its clock at `time`,
// `output` growing by `more` a pass.
std::vector<Pass> Span(uint64_t from, uint64_t to, bool playing, int64_t time, uint64_t output, uint64_t more = 0,
                      uint64_t step = 250) {
  std::vector<Pass> passes;
  // The first pass carries `output` as given and growth starts with the second: 100 with `more` 3
  // gives 100, 103, 106. `to` gets a pass only when it lies a whole number of steps after `from`.
  for (uint64_t ms = from; ms <= to; ms += step, output += more) passes.push_back({ms, playing, time, output});
  return passes;
}

std::vector<Pass> operator+(std::vector<Pass> a, const std::vector<Pass>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The times of the passes at which the watch said the media ended.
std::vector<uint64_t> Ends(const std::vector<Pass>& passes, bool local = true, int64_t length = kLength) {
  StandingEndWatch watch;
  std::vector<uint64_t> ends;
  for (const Pass& pass : passes) {
    StandingEndFacts facts;
    facts.now_ms = pass.ms;
    facts.local = local;
    facts.playing = pass.playing;
    facts.time_ms = pass.time;
    facts.length_ms = length;
    facts.output = pass.output;
    // Goes on after a hit, so an end reported twice would show up as a second entry.
    if (watch.Next(facts)) ends.push_back(pass.ms);
  }
  return ends;
}

TEST(StandingEndWatch, AClockThatStandsAtTheLengthWhileNothingComesOutIsTheEndOnce) {
  // The expected times are exact, so the bound has to be a multiple of the 250 ms step for a pass
  // to fall on them.
  const uint64_t bound = tl::app::kStandingEndMs;
  const std::vector<Pass> played = Span(0, 7750, true, 4000, 0, 3);  // sound goes out as it plays
  const struct {
    const char* what;
    std::vector<Pass> passes;
    bool local;
    int64_t length;
    // In the case paused for a while, 8000 to 9000 counts 1000 ms and the paused stretch nothing;
    // counting resumes from the last paused pass at 20000, so the end comes at 20000 + bound -
    // 1000.
    std::vector<uint64_t> ends;
  } cases[] = {
      {"stands at the length, nothing more out: ended once, then never again",
       played + Span(8000, 8000 + 3 * bound, true, kLength, 100), true, kLength, {8000 + bound}},
      {"runs past a length guessed short, its sound still going out",
       played + Span(8000, 8000 + 3 * bound, true, kLength, 100, 3), true, kLength, {}},
      {"a slide show's pictures come further apart than a pass, closer than the bound",
       played + Span(8000, 8000 + 3 * bound, true, kLength, 100, 1, bound - 500), true, kLength, {}},
      {"paused at its end", played + Span(8000, 8000 + 3 * bound, false, kLength, 100), true, kLength, {}},
      {"paused for a while as it stood: only the time it played counts",
       played + Span(8000, 9000, true, kLength, 100) + Span(9250, 20000, false, kLength, 100) +
           Span(20250, 20000 + bound, true, kLength, 100),
       true, kLength, {20000 + bound - 1000}},
      {"its last sound comes after it reached the length: counted from there",
       played + Span(8000, 9000, true, kLength, 100) + Span(9250, 9250 + bound, true, kLength, 101), true, kLength,
       {9250 + bound}},
      {"short of its length", played + Span(8000, 8000 + 3 * bound, true, kLength - 100, 100), true, kLength, {}},
      {"a length not known", played + Span(8000, 8000 + 3 * bound, true, kLength, 100), true, 0, {}},
      {"an address", played + Span(8000, 8000 + 3 * bound, true, kLength, 100), false, kLength, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Ends(c.passes, c.local, c.length), c.ends);
  }
}

}  // namespace
