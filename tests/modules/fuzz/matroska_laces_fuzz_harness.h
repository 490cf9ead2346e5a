// One hostile Matroska file read through the laces check as the playback core might read it:
// from a point inside it to its end, then again from its start, in pieces of one size; shared
// by the fuzzer and the replay test. Aborts when a byte handed over differs from the file's
// but for a block ID made a Void element's, or when a hidden block lies outside the file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace test {

// The first byte picks the size of the pieces (1 to 256 bytes), the second where the first
// reading starts (in 256ths of the file); the rest is the file.
void RunMatroskaLacesFuzzInput(const uint8_t* data, size_t size);

}  // namespace test
