// Memory for whole video frames that asks the system for huge pages. A frame is written
// whole as soon as it is made, and faulting megabytes in 4 KiB at a time costs more than
// the writing; without huge pages the memory works as any other.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tl::platform {

struct HugePageMemory {
  uint8_t* data = nullptr;  // on a huge-page boundary; null when nothing was mapped
  void* mapping = nullptr;  // what to unmap
  size_t length = 0;
};

// At least `bytes` (above 0) of zeroed memory; `data` is null when it cannot be mapped.
HugePageMemory MapHugePageMemory(size_t bytes);
// Gives back memory from MapHugePageMemory; nothing for an empty one.
void UnmapHugePageMemory(const HugePageMemory& memory);

}  // namespace tl::platform
