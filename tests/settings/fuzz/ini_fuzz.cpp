// libFuzzer entry point over the settings files' reader (built by the settings_fuzz
// target with clang).
#include <cstddef>
#include <cstdint>

#include "tests/settings/fuzz/ini_fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  test::RunIniFuzzInput(data, size);
  return 0;
}
