/*
 * Builds reference-counted picture buffers and ends their life according to where their memory
 * came from. Allocate lays out planes in one block that the buffer owns, while Wrap borrows planes
 * together with a callback that gives them back. Both start the count at one, and
 * PixelBufferRef::Adopt takes that reference over without adding to it. When Release drops the
 * last reference, a buffer that carries pool state goes to Recycle; without it the buffer is
 * deleted, and its destructor path frees the block or runs the callback.
 */
#include "platform/pixel_buffer.h"

#include <cstdlib>
#include <new>

#include "platform/pixel_buffer_pool.h"

namespace tl::platform {
namespace {

// Rows start on cache-line boundaries, as CoreVideo's do.
constexpr size_t kRowAlignment = 64;

// Integer division drops the remainder, so a 100-byte row becomes (100 + 63) / 64 * 64 = 128 bytes
// and a 1920-byte row stays 1920. The alignment must not be zero.
size_t AlignUp(size_t value, size_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

}  // namespace

bool IsBiPlanar420(uint32_t format) {
  return format == kPixelFormat420v || format == kPixelFormat420f ||
         format == kPixelFormatX420 || format == kPixelFormatXf20;
}

bool IsPlanar420(uint32_t format) {
  return format == kPixelFormatY420 || format == kPixelFormatF420;
}

bool IsTenBit(uint32_t format) {
  return format == kPixelFormatX420 || format == kPixelFormatXf20;
}

bool IsFullRange(uint32_t format) {
  return format == kPixelFormat420f || format == kPixelFormatXf20 || format == kPixelFormatF420;
}

// Depths above 8, 12 as well as 10, get a format with 16-bit words; the rest get an 8-bit one.
uint32_t BiPlanar420Format(unsigned bits_per_component, bool full_range) {
  if (bits_per_component > 8) return full_range ? kPixelFormatXf20 : kPixelFormatX420;
  return full_range ? kPixelFormat420f : kPixelFormat420v;
}

PixelBufferRef::PixelBufferRef(const PixelBufferRef& other) : buffer_(other.buffer_) {
  if (buffer_) buffer_->Retain();
}

// The argument is taken by value, so the new reference is held before the old one is dropped. The
// swap leaves the old pointer in `other`, whose destructor releases it, and self-assignment cannot
// free the buffer midway.
PixelBufferRef& PixelBufferRef::operator=(PixelBufferRef other) noexcept {
  std::swap(buffer_, other.buffer_);
  return *this;
}

PixelBufferRef::~PixelBufferRef() {
  if (buffer_) buffer_->Release();
}

PixelBufferRef PixelBufferRef::Adopt(PixelBuffer* buffer) {
  PixelBufferRef ref;
  ref.buffer_ = buffer;
  return ref;
}

PixelBufferRef PixelBufferRef::Share(PixelBuffer* buffer) {
  if (buffer) buffer->Retain();
  return Adopt(buffer);
}

PixelBuffer* PixelBuffer::Allocate(uint32_t format, uint32_t width, uint32_t height,
                                   std::span<const PlaneLayout> planes,
                                   SurfaceBacking backing) {
  if (planes.empty() || planes.size() > 3 || width == 0 || height == 0) return nullptr;
  size_t offsets[3] = {};
  size_t total = 0;
  // Planes follow each other in one block. For 8-bit 1920x1080, luma takes 1920 * 1080 = 2073600
  // bytes, which is the chroma offset, and chroma adds 1920 * 540 for a total of 3110400.
  for (size_t i = 0; i < planes.size(); ++i) {
    const auto& p = planes[i];
    if (p.width == 0 || p.height == 0 || p.bytes_per_sample == 0) return nullptr;
    offsets[i] = total;
    total += AlignUp(size_t{p.width} * p.bytes_per_sample, kRowAlignment) * p.height;
  }
  void* memory = std::aligned_alloc(kRowAlignment, AlignUp(total, kRowAlignment));
  if (memory == nullptr) return nullptr;
  auto* buffer = new (std::nothrow) PixelBuffer();
  if (buffer == nullptr) {
    std::free(memory);
    return nullptr;
  }
  // The deleter has to come with the pointer, because memory_ starts out with a null one.
  buffer->memory_ = {static_cast<uint8_t*>(memory), &std::free};
  buffer->format_ = format;
  buffer->width_ = width;
  buffer->height_ = height;
  buffer->backing_ = backing;
  buffer->plane_count_ = planes.size();
  for (size_t i = 0; i < planes.size(); ++i) {
    const auto& p = planes[i];
    buffer->planes_[i] = Plane{buffer->memory_.get() + offsets[i], p.width, p.height,
                               static_cast<uint32_t>(AlignUp(size_t{p.width} * p.bytes_per_sample,
                                                             kRowAlignment))};
  }
  return buffer;
}

PixelBufferRef PixelBuffer::Create(uint32_t format, uint32_t width, uint32_t height,
                                   std::span<const PlaneLayout> planes, SurfaceBacking backing) {
  return PixelBufferRef::Adopt(Allocate(format, width, height, planes, backing));
}

PixelBufferRef PixelBuffer::CreateBiPlanar420(uint32_t format, uint32_t width, uint32_t height) {
  if (!IsBiPlanar420(format)) return {};
  const uint32_t word = IsTenBit(format) ? 2 : 1;
  // A 10-bit 1921x1081 picture gets 1921x1081 luma samples of 2 bytes and 961x541 chroma pairs of
  // 4 bytes.
  const PlaneLayout planes[] = {{width, height, word},
                                {(width + 1) / 2, (height + 1) / 2, 2 * word}};
  return Create(format, width, height, planes);
}

PixelBufferRef PixelBuffer::Wrap(uint32_t format, uint32_t width, uint32_t height,
                                 std::span<const Plane> planes, void (*release)(void*), void* context) {
  if (planes.empty() || planes.size() > 3 || width == 0 || height == 0 || release == nullptr) return {};
  for (const Plane& p : planes) {
    if (p.data == nullptr || p.width == 0 || p.height == 0 || p.stride < p.width) return {};
  }
  auto* buffer = new (std::nothrow) PixelBuffer();
  if (buffer == nullptr) return {};
  buffer->format_ = format;
  buffer->width_ = width;
  buffer->height_ = height;
  buffer->plane_count_ = planes.size();
  // The Plane records are copied, so the span may end with the call; only the pixel memory has to
  // last until the callback.
  for (size_t i = 0; i < planes.size(); ++i) buffer->planes_[i] = planes[i];
  buffer->release_ = release;
  buffer->release_context_ = context;
  return PixelBufferRef::Adopt(buffer);
}

PixelBuffer::~PixelBuffer() {
  if (release_ != nullptr) release_(release_context_);
}

void PixelBuffer::Retain() { refs_.fetch_add(1, std::memory_order_relaxed); }

void PixelBuffer::Release() {
  // The acquire-release order makes writes by earlier holders visible to the thread that deletes
  // or recycles the buffer.
  if (refs_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  if (pool_) {
    // Moving the state out keeps it and its mutex alive until Recycle returns, and leaves an idle
    // buffer without a reference to the state that lists it, which would be a cycle. After Recycle
    // the buffer may be deleted or in another thread's hands, so no member may be touched.
    auto pool = std::move(pool_);
    pool->Recycle(this);
    return;
  }
  delete this;
}

const std::vector<uint8_t>* PixelBuffer::data_attachment(DataAttachment key) const {
  const auto& slot = data_[static_cast<size_t>(key)];
  return slot ? &*slot : nullptr;
}

// Replaces an earlier block. Empty input still counts as present: data_attachment then returns an
// empty vector, not null.
void PixelBuffer::SetDataAttachment(DataAttachment key, std::span<const uint8_t> bytes) {
  data_[static_cast<size_t>(key)].emplace(bytes.begin(), bytes.end());
}

bool PixelBuffer::SetDataAttachmentIfAbsent(DataAttachment key, std::span<const uint8_t> bytes) {
  if (data_attachment(key) != nullptr) return false;
  SetDataAttachment(key, bytes);
  return true;
}

void PixelBuffer::RemoveAllAttachments() {
  matrix_.reset();
  transfer_.reset();
  primaries_.reset();
  for (auto& slot : data_) slot.reset();
}

}  // namespace tl::platform
