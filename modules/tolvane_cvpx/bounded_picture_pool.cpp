/*
 * Runs a fixed-size picture pool that starts with part of its pictures held back, to bound the
 * memory in use. A watcher thread gives up one held picture whenever all are out and none came
 * back during a check period, so a starved decoder can go on. The pool's lock and unlock callbacks
 * keep the atomic counts it judges by, in a block that may outlive the pool object. The mutex
 * guards the held list and the stop flag.
 */
#include "modules/tolvane_cvpx/bounded_picture_pool.h"

#include <algorithm>
#include <new>
#include <system_error>

namespace tl::vlc_plugins {

// Reached from the pool's pictures (their p_sys), whose last release may come after the
// pool's owner is gone: every picture out holds a reference, and so does the owner.
struct BoundedPicturePool::Counts {
  std::atomic<unsigned> refs{1};
  std::atomic<unsigned> out{0};
  std::atomic<unsigned long long> returns{0};
};

namespace {

using Counts = BoundedPicturePool::Counts;

Counts* CountsOf(picture_t* picture) { return reinterpret_cast<Counts*>(picture->p_sys); }

// Also runs for the pictures Create holds back, so they count as out: with 20 in total and 8 held,
// 12 in use already make out equal 20.
int Take(picture_t* picture) {
  Counts* counts = CountsOf(picture);
  counts->refs.fetch_add(1);
  counts->out.fetch_add(1);
  return VLC_SUCCESS;
}

// The reference is dropped last because that may free the block; fetch_sub returns the old value,
// so 1 means this was the last one.
void Give(picture_t* picture) {
  Counts* counts = CountsOf(picture);
  counts->out.fetch_sub(1);
  counts->returns.fetch_add(1);
  if (counts->refs.fetch_sub(1) == 1) delete counts;
}

size_t PictureBytes(const picture_t& picture) {
  size_t bytes = 0;
  for (int i = 0; i < picture.i_planes; ++i) {
    const plane_t& plane = picture.p[i];
    // Negative sizes are clamped to 0, since converting them to size_t would give a huge number.
    bytes += static_cast<size_t>(std::max(plane.i_pitch, 0)) * static_cast<size_t>(std::max(plane.i_lines, 0));
  }
  return bytes;
}

}  // namespace

// With 20 pictures of 10 MB, a bound of 65 MB and a least of 4, 6 fit, and the core's set-aside is
// added on top. The result never exceeds total, so the caller can subtract it from the count
// without wrapping.
unsigned AvailablePictures(unsigned total, size_t pictureBytes, size_t boundBytes, unsigned least) {
  if (pictureBytes == 0) return total;
  const size_t within = std::min<size_t>(boundBytes / pictureBytes, total);
  const size_t available = kCoreSetAsidePictures + std::max<size_t>(within, least);
  return static_cast<unsigned>(std::min<size_t>(available, total));
}

bool ShouldLetOneIn(unsigned out, unsigned total, bool returnedSinceLastCheck, bool anyHeld) {
  return anyHeld && out >= total && !returnedSinceLastCheck;
}

std::unique_ptr<BoundedPicturePool> BoundedPicturePool::Create(const video_format_t& format, unsigned count,
                                                               size_t boundBytes, unsigned least,
                                                               std::chrono::milliseconds checkPeriod) {
  std::unique_ptr<BoundedPicturePool> self(new (std::nothrow) BoundedPicturePool());
  auto* counts = new (std::nothrow) Counts();
  std::vector<picture_t*> pictures;
  // Valid only until the pool exists: the pictures are still ours one by one, and no picture has
  // taken a reference to the counts.
  const auto fail = [&] {
    for (picture_t* p : pictures) picture_Release(p);
    delete counts;
    return nullptr;
  };
  if (!self || counts == nullptr || count == 0) return fail();
  try {
    pictures.reserve(count);
  } catch (const std::bad_alloc&) {
    return fail();
  }
  for (unsigned i = 0; i < count; ++i) {
    // The memory comes in as the decoder first writes a picture.
    picture_t* picture = picture_NewFromFormat(&format);
    if (picture == nullptr) return fail();
    picture->p_sys = reinterpret_cast<picture_sys_t*>(counts);
    pictures.push_back(picture);
  }
  picture_pool_configuration_t configuration{};
  configuration.picture_count = count;
  configuration.picture = pictures.data();
  configuration.lock = Take;
  configuration.unlock = Give;
  self->pool_ = picture_pool_NewExtended(&configuration);
  if (self->pool_ == nullptr) return fail();
  // From here the destructor cleans up the pool and the owner's reference, so fail must not be
  // used any more.
  self->counts_ = counts;
  self->total_ = count;

  const unsigned available = AvailablePictures(count, PictureBytes(*pictures.front()), boundBytes, least);
  try {
    // Reserved up front so that push_back cannot throw and lose a picture just taken from the
    // pool.
    self->held_.reserve(count - available);
    for (unsigned i = available; i < count; ++i) {
      picture_t* picture = picture_pool_Get(self->pool_);
      if (picture == nullptr) break;
      self->held_.push_back(picture);
    }
    if (!self->held_.empty()) {
      // The raw pointer stays valid because the destructor joins the thread before the members go.
      self->watcher_ = std::thread([raw = self.get(), checkPeriod] { raw->Watch(checkPeriod); });
    }
  } catch (const std::exception&) {
    // No memory or no thread to spare: the pool is not bounded then.
    for (picture_t* picture : self->held_) picture_Release(picture);
    self->held_.clear();
  }
  return self;
}

BoundedPicturePool::~BoundedPicturePool() {
  {
    // Set under the mutex, so the watcher cannot miss the wake-up between testing stop_ and going
    // to sleep.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (watcher_.joinable()) watcher_.join();
  // The watcher has ended, so the list needs no lock.
  for (picture_t* picture : held_) picture_Release(picture);
  if (pool_ != nullptr) picture_pool_Release(pool_);
  if (counts_ != nullptr && counts_->refs.fetch_sub(1) == 1) delete counts_;
}

unsigned BoundedPicturePool::held() const {
  std::lock_guard lock(mutex_);
  return static_cast<unsigned>(held_.size());
}

void BoundedPicturePool::Watch(std::chrono::milliseconds checkPeriod) {
  std::unique_lock lock(mutex_);
  unsigned long long seen = counts_->returns.load();
  while (!held_.empty()) {
    // The wait frees the mutex while sleeping, and returns true only on a stop; a timeout leads to
    // the check below.
    if (wake_.wait_for(lock, checkPeriod, [this] { return stop_; })) return;
    const unsigned long long returns = counts_->returns.load();
    if (ShouldLetOneIn(counts_->out.load(), total_, returns != seen, !held_.empty())) {
      picture_Release(held_.back());  // wakes a decoder waiting in the pool
      held_.pop_back();
    }
    // Releasing it ran Give: if returns went from 40 to 41, seen becomes 41, and another full
    // period without returns lets the next one in.
    seen = counts_->returns.load();  // the picture just let in is no sign of progress
  }
}

}  // namespace tl::vlc_plugins
