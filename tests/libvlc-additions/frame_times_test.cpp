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

TEST(TolvaneFrameTimes, PicturesThatBeginAfterTheSoundCountFromWhereTheyBegin) {
  // Stream times from a transport stream's clock, the pictures 5 s into the media: told before
  // the first picture or after it, a picture's time is the media's.
  for (const bool toldFirst : {true, false}) {
    TolvaneFrameTimes times;
    if (toldFirst) times.PicturesBeginAt(5000);
    times.Flushed();
    times.Queued(kA, 10'000'001);
    times.Queued(kB, 17'500'001);
    if (!toldFirst) times.PicturesBeginAt(5000);
    times.Showing(kB);
    EXPECT_EQ(times.shown().ms, 12500) << toldFirst;
    times.Showing(kA);
    EXPECT_EQ(times.shown().ms, 5000) << toldFirst;
  }
}

TEST(TolvaneFrameTimes, NothingIsKnownBeforeTheDecoderHandsAPictureOn) {
  TolvaneFrameTimes times;
  times.Showing(kA);
  EXPECT_FALSE(times.shown().known);
  EXPECT_FALSE(times.found_any());
  EXPECT_EQ(times.last_shown_generation(), 0u);
}

}  // namespace
