/*
 * Keeps released buffers for reuse behind a mutex, in state that the pool shares with the buffers
 * in use. Get pops an idle buffer or makes a new one, and the last Release brings it back through
 * Recycle.
 */
#include "platform/pixel_buffer_pool.h"

namespace tl::platform {

PixelBufferPoolState::~PixelBufferPoolState() {
  for (auto* buffer : idle) delete buffer;
}

void PixelBufferPoolState::Recycle(PixelBuffer* buffer) {
  {
    std::lock_guard lock(mutex);
    if (!closed && idle.size() < max_idle) {
      buffer->RemoveAllAttachments();
      // The last release left the count at zero, and Get adopts without retaining, so it must read
      // one again before the buffer is listed.
      buffer->refs_.store(1, std::memory_order_relaxed);
      idle.push_back(buffer);
      return;
    }
  }
  delete buffer;
}

PixelBufferPool::PixelBufferPool(uint32_t format, uint32_t width, uint32_t height,
                                 size_t max_idle)
    : format_(format), width_(width), height_(height),
      state_(std::make_shared<PixelBufferPoolState>()) {
  state_->max_idle = max_idle;
}

PixelBufferPool::~PixelBufferPool() {
  std::vector<PixelBuffer*> idle;
  {
    std::lock_guard lock(state_->mutex);
    // Set under the lock Recycle takes, so a buffer released later is deleted instead of being
    // listed.
    state_->closed = true;
    idle.swap(state_->idle);
  }
  for (auto* buffer : idle) delete buffer;
}

PixelBufferRef PixelBufferPool::Get() {
  PixelBuffer* buffer = nullptr;
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->idle.empty()) {
      buffer = state_->idle.back();
      state_->idle.pop_back();
    }
  }
  if (buffer == nullptr) {
    auto fresh = PixelBuffer::CreateBiPlanar420(format_, width_, height_);
    if (!fresh) return {};
    buffer = fresh.Detach();
  }
  buffer->pool_ = state_;
  return PixelBufferRef::Adopt(buffer);
}

size_t PixelBufferPool::idle_count() const {
  std::lock_guard lock(state_->mutex);
  return state_->idle.size();
}

}  // namespace tl::platform
