// One hostile ASS/SSA script through the bounds, split as the playback core's subtitle reader
// splits a file (the dialogue lines become events, the rest the header); shared by the fuzzer
// and the replay test. Aborts when a bounded header or event is not bounded once more as it
// is, or grows beyond what the bounds' own writing explains.
#pragma once

#include <cstddef>
#include <cstdint>

namespace test {

void RunAssBoundsFuzzInput(const uint8_t* data, size_t size);

}  // namespace test
