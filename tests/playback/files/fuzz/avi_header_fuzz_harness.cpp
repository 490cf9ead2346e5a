#include "tests/playback/files/fuzz/avi_header_fuzz_harness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "playback/files/avi_sound.h"

namespace test {
namespace {

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "avi header walk: %s\n", what);
  std::abort();
}

}  // namespace

void RunAviHeaderFuzzInput(const uint8_t* data, size_t size) {
  if (size < 5) return;
  const size_t piece = size_t{data[0]} + 1;
  const uint8_t* start = data + 5;
  const size_t known = size - 5;
  const uint64_t length = std::max<uint64_t>(
      known, uint64_t{data[1]} | uint64_t{data[2]} << 8 | uint64_t{data[3]} << 16 | uint64_t{data[4]} << 24);
  uint64_t read = 0;
  const bool judged = media_files::AviHasUnseekableSound([&](uint64_t offset, uint8_t* into, size_t count) {
    if (offset >= length) return size_t{0};
    count = static_cast<size_t>(std::min<uint64_t>({count, piece, length - offset}));
    for (size_t i = 0; i < count; ++i) into[i] = offset + i < known ? start[offset + i] : 0;
    read += count;
    return count;
  });
  // Each chunk's head is 12 bytes (a few more where a read ends inside it), the file's own too.
  Check(read <= (media_files::kMostAviChunks + 1) * 12 + media_files::kMaxAviHeaderBytes, "more read than the bound");
  if (length == known) {
    Check(judged == media_files::AviHeaderHasUnseekableSound(start, known), "judged otherwise when read whole");
  }
}

}  // namespace test
