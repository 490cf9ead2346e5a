// libFuzzer entry: a text subtitle file from hostile bytes, each cue held to its bounds.
#include <cstddef>
#include <cstdint>

#include "tests/modules/tolvane_vt_avcodec/fuzz/cue_text_bounds_fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  test::RunCueTextBoundsFuzzInput(data, size);
  return 0;
}
