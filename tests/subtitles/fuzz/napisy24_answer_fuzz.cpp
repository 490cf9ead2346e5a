// libFuzzer entry: link service, Napisy24 and IMDb answers from hostile bytes.
#include <cstddef>
#include <cstdint>

#include "tests/subtitles/fuzz/napisy24_answer_fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  test::RunNapisy24AnswerFuzzInput(data, size);
  return 0;
}
