// libFuzzer entry: an AVI file from hostile bytes, read through the header walk.
#include <cstddef>
#include <cstdint>

#include "tests/playback/files/fuzz/avi_header_fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  test::RunAviHeaderFuzzInput(data, size);
  return 0;
}
