/*
 * Maps one block for all pictures of a pool, cuts it into equal slots and wraps each slot as a
 * picture with its own destroy function. The pictures share a counted Region: each one holds a
 * count, and the builder holds another until it is finished. Whoever drops the last count unmaps
 * the block.
 */
#include "modules/tolvane_cvpx/huge_page_pictures.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include <vlc_picture.h>

#include "platform/huge_page_memory.h"

namespace tl::vlc_plugins {
namespace {

constexpr size_t kPlaneAlignment = 64;

size_t AlignUp(size_t value, size_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// The mapping every picture of a pool lives in; freed with the last of them.
struct Region {
  tl::platform::HugePageMemory memory;
  std::atomic<unsigned> pictures{0};
};

void ReleaseRegion(Region* region) {
  // fetch_sub returns the count before the drop, so 1 marks the last holder. Acquire-release order
  // makes other threads' use of the memory come before the unmapping.
  if (region->pictures.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  tl::platform::UnmapHugePageMemory(region->memory);
  delete region;
}

// A picture made from a resource with its own destroy function is freed by that function.
void DestroyPicture(picture_t* picture) {
  // Read before the free, since p_sys lies in the picture itself.
  Region* region = reinterpret_cast<Region*>(picture->p_sys);
  std::free(picture);
  ReleaseRegion(region);
}

}  // namespace

picture_pool_t* NewHugePagePicturePool(const video_format_t& format, unsigned count) {
  if (count == 0) return nullptr;
  picture_t layout{};
  if (picture_Setup(&layout, &format) != VLC_SUCCESS || layout.i_planes <= 0) return nullptr;
  size_t offsets[PICTURE_PLANE_MAX] = {};
  size_t size = 0;
  for (int p = 0; p < layout.i_planes; ++p) {
    if (layout.p[p].i_pitch <= 0 || layout.p[p].i_lines <= 0) return nullptr;
    offsets[p] = size;
    // Rounding after every plane aligns the next plane and, after the last one, the next picture:
    // a 100-byte plane puts the following offset at 128.
    size = AlignUp(size + size_t(layout.p[p].i_pitch) * size_t(layout.p[p].i_lines), kPlaneAlignment);
  }
  const tl::platform::HugePageMemory memory = tl::platform::MapHugePageMemory(size * count);
  if (memory.data == nullptr) return nullptr;
  uint8_t* const base = memory.data;

  auto* region = new (std::nothrow) Region;
  if (region == nullptr) {
    tl::platform::UnmapHugePageMemory(memory);
    return nullptr;
  }
  region->memory = memory;
  region->pictures.store(1, std::memory_order_relaxed);  // held while the pictures are made

  std::vector<picture_t*> pictures;
  pictures.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    picture_resource_t resource{};
    resource.p_sys = reinterpret_cast<picture_sys_t*>(region);
    resource.pf_destroy = DestroyPicture;
    for (int p = 0; p < layout.i_planes; ++p) {
      resource.p[p].p_pixels = base + size * i + offsets[p];
      resource.p[p].i_lines = layout.p[p].i_lines;
      resource.p[p].i_pitch = layout.p[p].i_pitch;
    }
    region->pictures.fetch_add(1, std::memory_order_relaxed);
    picture_t* picture = picture_NewFromResource(&format, &resource);
    if (picture == nullptr) {
      // No picture exists to give this count back through DestroyPicture. The builder's count
      // keeps the total above zero, so a bare decrement is enough.
      region->pictures.fetch_sub(1, std::memory_order_relaxed);
      break;
    }
    pictures.push_back(picture);
  }
  picture_pool_t* pool = pictures.size() == count ? picture_pool_New(count, pictures.data()) : nullptr;
  if (pool == nullptr) {
    // Without a pool the pictures still belong to this function; a pool that was made owns them.
    for (picture_t* picture : pictures) picture_Release(picture);
  }
  ReleaseRegion(region);
  return pool;
}

}  // namespace tl::vlc_plugins
