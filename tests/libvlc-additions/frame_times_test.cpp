#include "libvlc-additions/tolvane_frame_times.h"

#include <gtest/gtest.h>

namespace {

// Addresses the output would show; never looked into.
const int kPictures[3] = {};
const void* const kA = &kPictures[0];
const void* const kB = &kPictures[1];
const void* const kC = &kPictures[2];

TEST(TolvaneFrameTimes, AShownPictureHasItsOwnTimeFromTheFirstPictureAndTheFlushItCameAfter) {
  TolvaneFrameTimes times;
  times.Flushed();  // the decoder opens
  times.Queued(kA, 1'000'001);
  times.Queued(kB, 1'040'001);
  times.Showing(kB);
  EXPECT_EQ(times.shown().known, true);
  EXPECT_EQ(times.shown().ms, 40);
  EXPECT_EQ(times.shown().generation, 1u);

  // A seek: the decoder is flushed, then the address of a picture let go is used again.
  times.Flushed();
  times.Queued(kA, 6'000'001);
  times.Showing(kA);
  EXPECT_EQ(times.shown().ms, 5000) << "the newest picture at an address is the one shown";
  EXPECT_EQ(times.shown().generation, 2u);
  EXPECT_EQ(times.last_shown_generation(), 2u);

  // A copy the output made: not the decoder's picture, so its time is unknown.
  times.Showing(kC);
  EXPECT_FALSE(times.shown().known);
  EXPECT_TRUE(times.found_any());
  EXPECT_EQ(times.last_shown_generation(), 2u);
}

TEST(TolvaneFrameTimes, NothingIsKnownBeforeTheDecoderHandsAPictureOn) {
  TolvaneFrameTimes times;
  times.Showing(kA);
  EXPECT_FALSE(times.shown().known);
  EXPECT_FALSE(times.found_any());
  EXPECT_EQ(times.last_shown_generation(), 0u);
}

}  // namespace
