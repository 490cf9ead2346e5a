#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include <vlc_common.h>
#include <vlc_picture.h>
#include <vlc_picture_pool.h>

#include "modules/tolvane_cvpx/bounded_picture_pool.h"
#include "tests/support/wait.h"

namespace tl::vlc_plugins {
namespace {

constexpr size_t kMegabyte = size_t{1} << 20;

TEST(BoundedPicturePool, AvailablePicturesStayWithinTheBoundBesidesTheCoresOwn) {
  const struct {
    const char* what;
    unsigned total;
    size_t pictureBytes;
    size_t bound;
    unsigned least;
    unsigned want;
  } cases[] = {
      {"a 1080p pool fits whole", 42, 3 * kMegabyte, 256 * kMegabyte, 4, 42},
      {"2160p: those within the bound", 42, 12 * kMegabyte + kMegabyte / 2, 256 * kMegabyte, 4, 4 + 20},
      {"8K: never fewer than the least", 42, 50 * kMegabyte, 256 * kMegabyte, 8, 4 + 8},
      {"8K: the bound's five", 42, 50 * kMegabyte, 256 * kMegabyte, 4, 4 + 5},
      {"pictures larger than the bound", 30, 300 * kMegabyte, 256 * kMegabyte, 4, 4 + 4},
      {"a small pool is never exceeded", 6, 50 * kMegabyte, 256 * kMegabyte, 4, 6},
      {"pictures of no bytes (opaque surfaces)", 20, 0, 256 * kMegabyte, 4, 20},
      {"a bound far beyond the count", 10, 1, ~size_t{0}, 4, 10},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AvailablePictures(c.total, c.pictureBytes, c.bound, c.least), c.want) << c.what;
  }
}

TEST(BoundedPicturePool, LetsOneInOnlyWhenEveryPictureIsOutAndNoneCameBack) {
  const struct {
    const char* what;
    unsigned out;
    bool returned;
    bool anyHeld;
    bool want;
  } cases[] = {
      {"a decoder waits for a picture nobody returns", 12, false, true, true},
      {"pictures come back: the decoder goes on", 12, true, true, false},
      {"a picture is still in the pool", 11, false, true, false},
      {"nothing is left to let in", 12, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShouldLetOneIn(c.out, 12, c.returned, c.anyHeld), c.want) << c.what;
  }
}

video_format_t Picture1080p() {
  video_format_t format;
  video_format_Init(&format, VLC_CODEC_I420);
  video_format_Setup(&format, VLC_CODEC_I420, 1920, 1080, 1920, 1080, 1, 1);
  return format;
}

// Takes pictures until the pool has none at hand.
std::vector<picture_t*> TakeAll(picture_pool_t* pool) {
  std::vector<picture_t*> taken;
  while (picture_t* picture = picture_pool_Get(pool)) taken.push_back(picture);
  return taken;
}

TEST(BoundedPicturePool, HandsOutOnlyThePicturesWithinTheBoundAndTheirMemoryOutlivesThePool) {
  video_format_t format = Picture1080p();
  // About 3 MB each: a bound of 7 MB makes two available besides the core's four, and the
  // least of three makes it three.
  auto bounded = BoundedPicturePool::Create(format, 20, 7 * kMegabyte, 3, std::chrono::hours(1));
  ASSERT_NE(bounded, nullptr);
  std::vector<picture_t*> taken = TakeAll(bounded->pool());
  EXPECT_EQ(taken.size(), kCoreSetAsidePictures + 3);
  EXPECT_EQ(bounded->held(), 20 - kCoreSetAsidePictures - 3);

  // A picture still out when the output closes stays usable until its last release.
  bounded.reset();
  for (picture_t* picture : taken) {
    std::memset(picture->p[0].p_pixels, 0x40, static_cast<size_t>(picture->p[0].i_pitch));
    picture_Release(picture);
  }
  video_format_Clean(&format);
}

TEST(BoundedPicturePool, ALargePoolWithinTheBoundIsHandedOutWhole) {
  video_format_t format = Picture1080p();
  auto bounded = BoundedPicturePool::Create(format, 20, 256 * kMegabyte, 3, std::chrono::hours(1));
  ASSERT_NE(bounded, nullptr);
  std::vector<picture_t*> taken = TakeAll(bounded->pool());
  EXPECT_EQ(taken.size(), 20u);
  EXPECT_EQ(bounded->held(), 0u);
  for (picture_t* picture : taken) picture_Release(picture);
  video_format_Clean(&format);
}

// A decoder that holds every available picture as references and waits for one more would
// wait for ever: a held picture comes to it instead.
TEST(BoundedPicturePool, ADecoderWaitingForAPictureNobodyReturnsGetsAHeldOne) {
  video_format_t format = Picture1080p();
  auto bounded = BoundedPicturePool::Create(format, 20, 7 * kMegabyte, 3, std::chrono::milliseconds(10));
  ASSERT_NE(bounded, nullptr);
  std::vector<picture_t*> taken = TakeAll(bounded->pool());
  ASSERT_EQ(taken.size(), kCoreSetAsidePictures + 3);

  std::atomic<picture_t*> more{nullptr};
  std::thread decoder([&] { more = picture_pool_Wait(bounded->pool()); });
  EXPECT_TRUE(test::WaitUntil([&] { return more.load() != nullptr; }));
  decoder.join();
  EXPECT_LE(bounded->held(), 20 - kCoreSetAsidePictures - 4);
  taken.push_back(more.load());

  // With a picture back in the pool nobody is starved: nothing more comes in.
  picture_Release(taken.back());
  taken.pop_back();
  const unsigned held = bounded->held();
  EXPECT_TRUE(test::HoldsUntil([&] { return bounded->held() == held; },
                               std::chrono::steady_clock::now() + std::chrono::milliseconds(300)));

  for (picture_t* picture : taken) picture_Release(picture);
  bounded.reset();
  video_format_Clean(&format);
}

}  // namespace
}  // namespace tl::vlc_plugins
