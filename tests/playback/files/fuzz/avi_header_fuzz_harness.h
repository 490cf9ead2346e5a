// One hostile file read through the AVI header walk: as a file of the input's bytes, then
// zeros up to a length the input names (up to 4 GiB), read in pieces of one size. Shared by the
// fuzzer and the replay test. Aborts when the walk finds another header list than a plain scan
// of the same bytes, reports one that does not lie in the file, reads more than the heads of
// the chunks it walks and the header list's first megabyte, or judges the file otherwise than
// over the same bytes read whole.
#pragma once

#include <cstddef>
#include <cstdint>

namespace test {

// The first byte picks the size of the pieces (1 to 256 bytes), the next four the file's
// length (little-endian; the rest's own length when smaller); the rest is the file's start.
void RunAviHeaderFuzzInput(const uint8_t* data, size_t size);

}  // namespace test
