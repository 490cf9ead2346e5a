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

// A pool of twenty 1080p pictures (about 3 MB each) with every picture it hands out taken.
struct TakenPool {
  TakenPool(size_t bound, std::chrono::milliseconds checkPeriod) {
    video_format_Init(&format, VLC_CODEC_I420);
    video_format_Setup(&format, VLC_CODEC_I420, 1920, 1080, 1920, 1080, 1, 1);
    bounded = BoundedPicturePool::Create(format, kTotal, bound, 3, checkPeriod);
    if (bounded == nullptr) return;
    while (picture_t* picture = picture_pool_Get(bounded->pool())) taken.push_back(picture);
  }
  ~TakenPool() {
    for (picture_t* picture : taken) picture_Release(picture);
    bounded.reset();
    video_format_Clean(&format);
  }

  static constexpr unsigned kTotal = 20;
  video_format_t format;
  std::unique_ptr<BoundedPicturePool> bounded;
  std::vector<picture_t*> taken;
};

TEST(BoundedPicturePool, HandsOutOnlyThePicturesWithinTheBoundAndTheirMemoryOutlivesThePool) {
  // A bound of 7 MB makes two available besides the core's four, and the least of three, three.
  TakenPool pool(7 * kMegabyte, std::chrono::hours(1));
  ASSERT_NE(pool.bounded, nullptr);
  EXPECT_EQ(pool.taken.size(), kCoreSetAsidePictures + 3);
  EXPECT_EQ(pool.bounded->held(), TakenPool::kTotal - kCoreSetAsidePictures - 3);

  // A picture still out when the output closes stays usable until its last release.
  pool.bounded.reset();
  for (picture_t* picture : pool.taken) {
    std::memset(picture->p[0].p_pixels, 0x40, static_cast<size_t>(picture->p[0].i_pitch));
  }
}

TEST(BoundedPicturePool, ALargePoolWithinTheBoundIsHandedOutWhole) {
  TakenPool pool(256 * kMegabyte, std::chrono::hours(1));
  ASSERT_NE(pool.bounded, nullptr);
  EXPECT_EQ(pool.taken.size(), TakenPool::kTotal);
  EXPECT_EQ(pool.bounded->held(), 0u);
}

// A decoder that holds every available picture as references and waits for one more would
// wait for ever: a held picture comes to it instead.
TEST(BoundedPicturePool, ADecoderWaitingForAPictureNobodyReturnsGetsAHeldOne) {
  TakenPool pool(7 * kMegabyte, std::chrono::milliseconds(10));
  ASSERT_NE(pool.bounded, nullptr);
  ASSERT_EQ(pool.taken.size(), kCoreSetAsidePictures + 3);

  std::atomic<picture_t*> more{nullptr};
  std::thread decoder([&] { more = picture_pool_Wait(pool.bounded->pool()); });
  const bool served = test::WaitUntil([&] { return more.load() != nullptr; });
  EXPECT_TRUE(served) << "the decoder still waits";
  if (!served) {  // a picture of ours lets it go
    picture_Release(pool.taken.back());
    pool.taken.pop_back();
  }
  decoder.join();
  EXPECT_LE(pool.bounded->held(), TakenPool::kTotal - kCoreSetAsidePictures - 4);

  // With a picture back in the pool nobody is starved: nothing more comes in.
  picture_Release(more.load());
  const unsigned held = pool.bounded->held();
  EXPECT_TRUE(test::HoldsUntil([&] { return pool.bounded->held() == held; },
                               std::chrono::steady_clock::now() + std::chrono::milliseconds(300)));
}

}  // namespace
}  // namespace tl::vlc_plugins
