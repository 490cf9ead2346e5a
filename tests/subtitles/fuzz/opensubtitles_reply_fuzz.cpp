// libFuzzer entry: OpenSubtitles replies and file names from hostile bytes.
#include <cstddef>
#include <cstdint>

#include "tests/subtitles/fuzz/opensubtitles_reply_fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  test::RunOpenSubtitlesReplyFuzzInput(data, size);
  return 0;
}
