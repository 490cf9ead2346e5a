#include "modules/tolvane_cvpx/memory_prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace tl::vlc_plugins {
namespace {

// The kernel holds the address space's lock while it populates, and the start of playback
// maps libraries and thread stacks: a slice at a time keeps them from waiting.
constexpr size_t kSlice = size_t{256} << 10;

}  // namespace

MemoryRange PictureMemory(const picture_t& picture) {
  if (picture.i_planes <= 0) return {};
  uintptr_t first = UINTPTR_MAX;
  uintptr_t end = 0;
  for (int i = 0; i < picture.i_planes; ++i) {
    const plane_t& plane = picture.p[i];
    if (plane.p_pixels == nullptr) continue;
    const auto at = reinterpret_cast<uintptr_t>(plane.p_pixels);
    first = std::min(first, at);
    end = std::max(end, at + static_cast<size_t>(plane.i_pitch) * static_cast<size_t>(plane.i_lines));
  }
  if (end <= first) return {};
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t begin = first / page * page;
  const uintptr_t stop = (end + page - 1) / page * page;
  return {reinterpret_cast<void*>(begin), stop - begin};
}

std::vector<MemoryRange> LeadingWithin(const std::vector<MemoryRange>& ranges, size_t bytes) {
  std::vector<MemoryRange> leading;
  size_t total = 0;
  for (const MemoryRange& range : ranges) {
    if (range.size > bytes - total) break;
    total += range.size;
    leading.push_back(range);
  }
  return leading;
}

MemoryPrefault::MemoryPrefault(std::vector<MemoryRange> ranges)
    : ranges_(std::move(ranges)), worker_([this] { Run(); }) {}

MemoryPrefault::~MemoryPrefault() {
  stop_.store(true, std::memory_order_relaxed);
  if (worker_.joinable()) worker_.join();
}

void MemoryPrefault::Wait() {
  if (worker_.joinable()) worker_.join();
}

void MemoryPrefault::Run() {
  for (auto it = ranges_.rbegin(); it != ranges_.rend(); ++it) {
    auto* at = static_cast<unsigned char*>(it->begin);
    for (size_t done = 0; done < it->size; done += kSlice) {
      if (stop_.load(std::memory_order_relaxed)) return;
      // Kernels before 5.14 refuse the request; the decoder's own faults then do the work.
      if (madvise(at + done, std::min(kSlice, it->size - done), MADV_POPULATE_WRITE) != 0) return;
    }
  }
}

}  // namespace tl::vlc_plugins
