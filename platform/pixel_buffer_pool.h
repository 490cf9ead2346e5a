// tl::platform::PixelBufferPool: reuses pixel buffers of one format and size, so a video
// output that copies every picture does not allocate (and fault in) a frame each time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/pixel_buffer.h"

namespace tl::platform {

// Shared by the pool and every buffer it handed out, so a buffer released after the pool
// is gone still finds somewhere to go.
struct PixelBufferPoolState {
  ~PixelBufferPoolState();
  // Takes back a buffer whose last reference went: kept for reuse while the pool lives
  // and has room, freed otherwise.
  void Recycle(PixelBuffer* buffer);

  std::mutex mutex;  // guards the fields below: any thread releases, the producer takes
  std::vector<PixelBuffer*> idle;  // owned, attachments cleared, count 1
  bool closed = false;
  size_t max_idle = 0;
};

class PixelBufferPool {
 public:
  // Buffers of a two-plane 4:2:0 format; at most max_idle released buffers are kept.
  PixelBufferPool(uint32_t format, uint32_t width, uint32_t height, size_t max_idle);
  ~PixelBufferPool();
  PixelBufferPool(const PixelBufferPool&) = delete;
  PixelBufferPool& operator=(const PixelBufferPool&) = delete;

  // A buffer without attachments; pixel bytes are stale from an earlier use. Null when
  // the format is not two-plane 4:2:0 or memory runs out. Any thread.
  PixelBufferRef Get();

  uint32_t format() const { return format_; }
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  // Released buffers waiting for reuse; for tests.
  size_t idle_count() const;

 private:
  uint32_t format_;
  uint32_t width_;
  uint32_t height_;
  std::shared_ptr<PixelBufferPoolState> state_;
};

}  // namespace tl::platform
