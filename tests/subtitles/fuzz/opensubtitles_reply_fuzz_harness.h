// One hostile input through the OpenSubtitles reply readers; shared by the fuzzer and the
// replay test.
#pragma once

#include <cstddef>
#include <cstdint>

namespace test {

void RunOpenSubtitlesReplyFuzzInput(const uint8_t* data, size_t size);

}  // namespace test
