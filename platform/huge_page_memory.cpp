/*
 * Maps zeroed anonymous memory with one spare huge page, so that the start can move up to a 2 MiB
 * boundary; unmapping needs the original address and length.
 */
#include "platform/huge_page_memory.h"

#include <sys/mman.h>

namespace tl::platform {
namespace {

constexpr size_t kHugePage = size_t{2} << 20;

size_t AlignUp(size_t value, size_t alignment) { return (value + alignment - 1) / alignment * alignment; }

}  // namespace

HugePageMemory MapHugePageMemory(size_t bytes) {
  HugePageMemory memory;
  if (bytes == 0) return memory;
  const size_t used = AlignUp(bytes, kHugePage);
  const size_t length = used + kHugePage;  // room to start on a huge page
  void* mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return memory;
  memory.mapping = mapping;
  memory.length = length;
  // For 3 MiB, used is 4 MiB and length 6 MiB: moving up skips less than 2 MiB, so the used part
  // still fits.
  memory.data = reinterpret_cast<uint8_t*>(AlignUp(reinterpret_cast<uintptr_t>(mapping), kHugePage));
  madvise(memory.data, used, MADV_HUGEPAGE);  // only a request
  return memory;
}

void UnmapHugePageMemory(const HugePageMemory& memory) {
  if (memory.mapping != nullptr) munmap(memory.mapping, memory.length);
}

}  // namespace tl::platform
