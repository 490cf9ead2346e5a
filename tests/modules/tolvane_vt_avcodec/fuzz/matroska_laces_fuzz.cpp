// libFuzzer entry: a Matroska file from hostile bytes, read through the laces check.
#include <cstddef>
#include <cstdint>

#include "tests/modules/tolvane_vt_avcodec/fuzz/matroska_laces_fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  test::RunMatroskaLacesFuzzInput(data, size);
  return 0;
}
