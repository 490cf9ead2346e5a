/*
 * Reads one input as a subtitle archive and aborts if a success or a failure leaves an entry it
 * must not.
 */
#include "tests/subtitles/fuzz/subtitle_archive_fuzz_harness.h"

#include <atomic>
#include <cstdlib>

#include "subtitles/subtitle_archive.h"

namespace test {

void RunSubtitleArchiveFuzzInput(const uint8_t* data, size_t size) {
  using namespace player::core::subtitle_services;
  SubtitleArchiveEntry entry;
  const std::atomic<bool> cancel{false};
  // Success needs a supported extension and at most 16 MiB of data (16 << 20 is 16777216 bytes);
  // failure must leave the entry empty.
  if (ReadSubtitleArchive(data, size, &cancel, &entry)) {
    // What the reader hands out must hold what it promises.
    if (!SupportedSubtitleExtension(entry.extension) || entry.data.size() > (16u << 20)) std::abort();
  } else if (!entry.extension.empty() || !entry.data.empty()) {
    std::abort();
  }
}

}  // namespace test
