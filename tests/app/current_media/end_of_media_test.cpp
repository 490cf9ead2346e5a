/*
 * Runs hand-built facts about a media through ClassifyEndOfMedia and compares the outcome:
 * ignored, completion, failure or picture failure. A table drives it, one call per row with
 * nothing carried over, so whether an end was already handled has to come in through the facts
 * themselves.
 */
#include "app/current_media/end_of_media.h"

#include <gtest/gtest.h>

namespace {

using tl::app::ClassifyEndOfMedia;
using tl::app::EndOfMedia;
using tl::app::EndOfMediaFacts;

TEST(EndOfMedia, AnEndBeforePlaybackStartedIsAFailureAndAnEndIsHandledOnce) {
  struct Case {
    const char* what;
    // Filled by position in nested braces, so reordering the struct's fields could change what the
    // rows mean. Inner braces with two values leave video track, picture and no decoder at their
    // defaults.
    EndOfMediaFacts facts;
    EndOfMedia outcome;
  };
  // The media's facts (ended, started, video track, picture, no decoder), then end signalled,
  // radio, duration.
  const Case cases[] = {
      {"no signal", {{false, true}, false, false, 5000}, EndOfMedia::kIgnored},
      {"handled already", {{true, true}, true, false, 5000}, EndOfMedia::kIgnored},
      {"a watched file or stream", {{false, true}, true, false, 5000}, EndOfMedia::kCompletion},
      {"an unreadable file, or a stream that never started", {{false, false}, true, false, 0}, EndOfMedia::kFailure},
      {"a file or stream with a length but no picture", {{false, false}, true, false, 5000}, EndOfMedia::kFailure},
      {"a radio station without length", {{false, true}, true, true, 0}, EndOfMedia::kFailure},
      {"a radio station with length", {{false, true}, true, true, 60000}, EndOfMedia::kCompletion},
      {"a watched film", {{false, true, true, true, false}, true, false, 5000}, EndOfMedia::kCompletion},
      {"a film whose sound played and whose picture never came", {{false, true, true, false, false}, true, false, 5000},
       EndOfMedia::kPictureFailure},
      {"a film of a codec without a decoder", {{false, false, true, false, true}, true, false, 5000},
       EndOfMedia::kPictureFailure},
      {"a film of which nothing played", {{false, false, true, false, false}, true, false, 5000}, EndOfMedia::kFailure},
      {"a film without a picture handled already", {{true, true, true, false, true}, true, false, 5000},
       EndOfMedia::kIgnored},
  };
  // EXPECT rather than ASSERT lets later rows run after a mismatch, and the row's text names the
  // one that broke.
  for (const Case& c : cases) EXPECT_EQ(ClassifyEndOfMedia(c.facts), c.outcome) << c.what;
}

}  // namespace
