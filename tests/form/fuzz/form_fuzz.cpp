// libFuzzer entry point over the form runtime (built by the form_fuzz target with clang).
#include <cstddef>
#include <cstdint>

#include "tests/form/fuzz/form_fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  test::RunFormFuzzInput(data, size);
  return 0;
}
