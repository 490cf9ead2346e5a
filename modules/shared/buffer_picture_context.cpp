#include "modules/shared/buffer_picture_context.h"

#include <new>

namespace tl::vlc_plugins {
namespace {

// Each plug-in links its own copy of this file, so the context is recognised by a tag
// rather than by its function addresses.
constexpr uint64_t kTag = 0x746c2d7069786275;  // "tl-pixbu"

struct BufferContext {
  picture_context_t base;  // first, so the core's pointer is ours
  uint64_t tag;
  tl::platform::PixelBufferRef buffer;
};

void DestroyContext(picture_context_t* context) {
  delete reinterpret_cast<BufferContext*>(context);
}

picture_context_t* CopyContext(picture_context_t* context) {
  auto* source = reinterpret_cast<BufferContext*>(context);
  auto* copy = new (std::nothrow) BufferContext{{DestroyContext, CopyContext}, kTag, source->buffer};
  return copy ? &copy->base : nullptr;
}

}  // namespace

bool AttachPixelBuffer(picture_t* picture, tl::platform::PixelBufferRef buffer) {
  auto* context = new (std::nothrow) BufferContext{{DestroyContext, CopyContext}, kTag, std::move(buffer)};
  if (context == nullptr) return false;
  if (picture->context != nullptr) picture->context->destroy(picture->context);
  picture->context = &context->base;
  return true;
}

tl::platform::PixelBuffer* PictureBuffer(const picture_t* picture) {
  if (picture == nullptr || picture->context == nullptr) return nullptr;
  const auto* context = reinterpret_cast<const BufferContext*>(picture->context);
  return context->tag == kTag ? context->buffer.get() : nullptr;
}

}  // namespace tl::vlc_plugins
