// Brings a picture pool's memory in ahead of the decoder. Faulted in page by page by six
// decoder threads at once, a fresh 1080p pool cost about a third more kernel time than one
// thread asking the kernel for whole pictures does.
#pragma once

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

#include <vlc_common.h>
#include <vlc_picture.h>

namespace tl::vlc_plugins {

struct MemoryRange {
  void* begin = nullptr;  // page-aligned
  size_t size = 0;        // whole pages
};

// The pages holding every plane of a picture allocated in one block.
MemoryRange PictureMemory(const picture_t& picture);

// The leading ranges, in their order, as long as together they stay within `bytes`.
std::vector<MemoryRange> LeadingWithin(const std::vector<MemoryRange>& ranges, size_t bytes);

// Populates the ranges on a worker thread, the last range first: the pool hands out its
// lowest free picture first, so the decoder and the worker meet only at the end. A range
// the kernel cannot populate is left to ordinary faults.
class MemoryPrefault {
 public:
  // Throws std::system_error when no thread can be started.
  explicit MemoryPrefault(std::vector<MemoryRange> ranges);
  // Stops before the next slice and waits for the worker.
  ~MemoryPrefault();
  MemoryPrefault(const MemoryPrefault&) = delete;
  MemoryPrefault& operator=(const MemoryPrefault&) = delete;

  // Waits until every range is done.
  void Wait();

 private:
  void Run();

  std::vector<MemoryRange> ranges_;
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

}  // namespace tl::vlc_plugins
