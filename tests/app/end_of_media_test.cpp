#include "app/end_of_media.h"

#include <gtest/gtest.h>

namespace {

using tl::app::ClassifyEndOfMedia;
using tl::app::EndOfMedia;
using tl::app::EndOfMediaFacts;

TEST(EndOfMedia, AnEndBeforeLocalPlaybackStartedIsAFailureAndAnEndIsHandledOnce) {
  struct Case {
    const char* what;
    EndOfMediaFacts facts;
    EndOfMedia outcome;
  };
  // end signalled, already handled, radio, duration, local, started
  const Case cases[] = {
      {"no signal", {false, false, false, 5000, true, true}, EndOfMedia::kIgnored},
      {"handled already", {true, true, false, 5000, true, true}, EndOfMedia::kIgnored},
      {"a watched local file", {true, false, false, 5000, true, true}, EndOfMedia::kCompletion},
      {"an unreadable local file", {true, false, false, 0, true, false}, EndOfMedia::kFailure},
      {"a local file with a length but no picture", {true, false, false, 5000, true, false}, EndOfMedia::kFailure},
      {"a stream that never started", {true, false, false, 0, false, false}, EndOfMedia::kCompletion},
      {"a radio station without length", {true, false, true, 0, false, true}, EndOfMedia::kFailure},
      {"a radio station with length", {true, false, true, 60000, false, true}, EndOfMedia::kCompletion},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyEndOfMedia(c.facts), c.outcome) << c.what;
}

}  // namespace
