// One hostile Matroska file read through the laces check as the playback core might read it:
// from a point inside it to its end, then again from its start, in pieces of one size; and
// once more from its start with a check of its own. Shared by the fuzzer and the replay test.
// Aborts when a byte handed over differs from the file's but for a block ID made a Void
// element's or a Void element's head over a run of clusters that hold no block, when the check keeps more than its bound, or when the bytes read on from the
// start still hold a block of 256 laced frames where the core's Matroska library reads blocks
// (inside nested block groups or ones of unknown size too).
#pragma once

#include <cstddef>
#include <cstdint>

namespace test {

// The first byte picks the size of the pieces (1 to 256 bytes), the second where the first
// reading starts (in 256ths of the file); the rest is the file.
void RunMatroskaLacesFuzzInput(const uint8_t* data, size_t size);

}  // namespace test
