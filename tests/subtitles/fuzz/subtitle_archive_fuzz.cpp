// libFuzzer entry: subtitle archives from hostile bytes.
#include <cstddef>
#include <cstdint>

#include "tests/subtitles/fuzz/subtitle_archive_fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  test::RunSubtitleArchiveFuzzInput(data, size);
  return 0;
}
