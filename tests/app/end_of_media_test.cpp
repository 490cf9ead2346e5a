/*
 * Checks how the facts about a media's ending are sorted into ignored, completed, failed, or
 * failed for want of a picture. The classification is one call on a plain struct, so each row
 * stands alone.
 */
#include "app/end_of_media.h"

#include <gtest/gtest.h>

namespace {

using tl::app::ClassifyEndOfMedia;
using tl::app::EndOfMedia;
using tl::app::EndOfMediaFacts;

// A missing signal or an ending already handled outweighs the other facts. A radio station needs a
// length to count as completed, even once it started. With a video track but no picture, it is a
// picture failure if playback started or no decoder exists, and a plain failure otherwise.
TEST(EndOfMedia, AnEndBeforePlaybackStartedIsAFailureAndAnEndIsHandledOnce) {
  struct Case {
    const char* what;
    // Rows with five values leave the last three facts at their defaults.
    EndOfMediaFacts facts;
    EndOfMedia outcome;
  };
  // end signalled, already handled, radio, duration, started, video track, picture, no decoder
  const Case cases[] = {
      {"no signal", {false, false, false, 5000, true}, EndOfMedia::kIgnored},
      {"handled already", {true, true, false, 5000, true}, EndOfMedia::kIgnored},
      {"a watched file or stream", {true, false, false, 5000, true}, EndOfMedia::kCompletion},
      {"an unreadable file, or a stream that never started", {true, false, false, 0, false}, EndOfMedia::kFailure},
      {"a file or stream with a length but no picture", {true, false, false, 5000, false}, EndOfMedia::kFailure},
      {"a radio station without length", {true, false, true, 0, true}, EndOfMedia::kFailure},
      {"a radio station with length", {true, false, true, 60000, true}, EndOfMedia::kCompletion},
      {"a watched film", {true, false, false, 5000, true, true, true, false}, EndOfMedia::kCompletion},
      {"a film whose sound played and whose picture never came", {true, false, false, 5000, true, true, false, false},
       EndOfMedia::kPictureFailure},
      {"a film of a codec without a decoder", {true, false, false, 5000, false, true, false, true},
       EndOfMedia::kPictureFailure},
      {"a film of which nothing played", {true, false, false, 5000, false, true, false, false}, EndOfMedia::kFailure},
      {"a film without a picture handled already", {true, true, false, 5000, true, true, false, true},
       EndOfMedia::kIgnored},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyEndOfMedia(c.facts), c.outcome) << c.what;
}

}  // namespace
