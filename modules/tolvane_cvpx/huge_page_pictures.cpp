#include "modules/tolvane_cvpx/huge_page_pictures.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include <vlc_picture.h>

namespace tl::vlc_plugins {
namespace {

constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kPlaneAlignment = 64;

size_t AlignUp(size_t value, size_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// The mapping every picture of a pool lives in; freed with the last of them.
struct Region {
  void* mapping = nullptr;
  size_t length = 0;
  std::atomic<unsigned> pictures{0};
};

void ReleaseRegion(Region* region) {
  if (region->pictures.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  munmap(region->mapping, region->length);
  delete region;
}

// A picture made from a resource with its own destroy function is freed by that function.
void DestroyPicture(picture_t* picture) {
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
    size = AlignUp(size + size_t(layout.p[p].i_pitch) * size_t(layout.p[p].i_lines), kPlaneAlignment);
  }
  const size_t used = size * count;
  const size_t length = AlignUp(used, kHugePage) + kHugePage;  // room to start on a huge page
  void* mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return nullptr;
  auto* base = reinterpret_cast<uint8_t*>(AlignUp(reinterpret_cast<uintptr_t>(mapping), kHugePage));
  // Only a request: without huge pages the memory works as any other.
  madvise(base, AlignUp(used, kHugePage), MADV_HUGEPAGE);

  auto* region = new (std::nothrow) Region;
  if (region == nullptr) {
    munmap(mapping, length);
    return nullptr;
  }
  region->mapping = mapping;
  region->length = length;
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
      region->pictures.fetch_sub(1, std::memory_order_relaxed);
      break;
    }
    pictures.push_back(picture);
  }
  picture_pool_t* pool = pictures.size() == count ? picture_pool_New(count, pictures.data()) : nullptr;
  if (pool == nullptr) {
    for (picture_t* picture : pictures) picture_Release(picture);
  }
  ReleaseRegion(region);
  return pool;
}

}  // namespace tl::vlc_plugins
