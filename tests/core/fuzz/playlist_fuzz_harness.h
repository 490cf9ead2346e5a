// One fuzz input through every reader of playlist documents and radio lists: shared by
// the libFuzzer target and the replay test that runs the kept inputs in every build.
#pragma once

#include <cstddef>
#include <cstdint>

namespace test {

// Never crashes, hangs or grows without bound; failures surface as sanitizer reports
// in the fuzz build and as test failures (bounds checks) in the replay test.
void RunPlaylistFuzzInput(const uint8_t* data, size_t size);

}  // namespace test
