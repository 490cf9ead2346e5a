// One hostile input through the subtitle archive reader; shared by the fuzzer and the
// replay test.
#pragma once

#include <cstddef>
#include <cstdint>

namespace test {

void RunSubtitleArchiveFuzzInput(const uint8_t* data, size_t size);

}  // namespace test
