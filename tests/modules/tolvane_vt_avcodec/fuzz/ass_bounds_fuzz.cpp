// libFuzzer entry: an ASS/SSA script from hostile bytes, held to its bounds.
#include <cstddef>
#include <cstdint>

#include "tests/modules/tolvane_vt_avcodec/fuzz/ass_bounds_fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  test::RunAssBoundsFuzzInput(data, size);
  return 0;
}
