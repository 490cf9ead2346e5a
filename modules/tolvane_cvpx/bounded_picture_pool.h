// The video output's picture pool, bounded by bytes as well as by count.
//
// The playback core asks for as many pictures as the deepest stream could need (a full
// reference set and two per decoding thread), and its decoder writes into every one it gets
// as it runs ahead of the screen: 42 pictures of 50 MB for an 8K clip. The pool makes only
// the pictures within a byte bound available and holds the others back. A decoder that
// needs more than the bound to make progress at all waits for a picture nobody returns:
// when every picture has been out for a check period and none came back, one held picture
// is let in, so such a stream plays after a short wait instead of freezing.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <vlc_common.h>
#include <vlc_picture.h>
#include <vlc_picture_pool.h>

namespace tl::vlc_plugins {

// Pictures the core takes out of the pool at once and sets aside for its own filters; they
// stay untouched (and cost no memory) unless a filter draws into them.
constexpr unsigned kCoreSetAsidePictures = 4;

// How many of `total` pictures of `pictureBytes` each are available at first: the core's set
// aside ones plus those within `boundBytes`, and never fewer than `least` besides the set aside
// ones, nor more than `total`.
unsigned AvailablePictures(unsigned total, size_t pictureBytes, size_t boundBytes, unsigned least);

// When to let a held picture in, decided at every check: only when every picture of the pool
// is out and none came back since the previous check.
bool ShouldLetOneIn(unsigned out, unsigned total, bool returnedSinceLastCheck, bool anyHeld);

class BoundedPicturePool {
 public:
  // `count` pictures of `format`, of which AvailablePictures(count, ..., boundBytes, least) are
  // available at first; a held one is let in after each `checkPeriod` spent as described above.
  // Null when memory runs out.
  static std::unique_ptr<BoundedPicturePool> Create(const video_format_t& format, unsigned count,
                                                    size_t boundBytes, unsigned least,
                                                    std::chrono::milliseconds checkPeriod);
  // Lets the held pictures go and releases the core's pool; pictures still out stay valid
  // until their last release.
  ~BoundedPicturePool();
  BoundedPicturePool(const BoundedPicturePool&) = delete;
  BoundedPicturePool& operator=(const BoundedPicturePool&) = delete;

  picture_pool_t* pool() const { return pool_; }
  // Pictures still held back.
  unsigned held() const;

  struct Counts;  // shared with the pictures, which may outlive this object

 private:
  BoundedPicturePool() = default;
  void Watch(std::chrono::milliseconds checkPeriod);

  picture_pool_t* pool_ = nullptr;
  Counts* counts_ = nullptr;
  unsigned total_ = 0;
  mutable std::mutex mutex_;  // guards held_ and stop_
  std::condition_variable wake_;
  std::vector<picture_t*> held_;  // taken from the pool at creation, let in one by one
  bool stop_ = false;
  std::thread watcher_;  // only when pictures are held
};

}  // namespace tl::vlc_plugins
