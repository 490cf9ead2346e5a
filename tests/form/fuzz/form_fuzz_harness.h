// One fuzz input through the whole form runtime: the bytes as a form file (loaded with a
// few root names), then layout, pointer and keyboard input, node access and popup menus
// over every node, and the value decoders on the raw bytes. Must never crash, leak or
// run unbounded, whatever the bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace test {

void RunFormFuzzInput(const uint8_t* data, size_t size);

}  // namespace test
