// libFuzzer entry: playlist documents and radio lists from hostile bytes.
#include <cstddef>
#include <cstdint>

#include "tests/core/fuzz/playlist_fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  test::RunPlaylistFuzzInput(data, size);
  return 0;
}
