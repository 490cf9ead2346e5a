// One fuzz input through the settings files' reader: the bytes as an INI file (each
// value decoded as UTF-8, else Windows-1250), then the settings keys and the translation
// texts taken from it, and the document written and read again, which must give the same
// document. Must never crash or run unbounded, whatever the bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace test {

void RunIniFuzzInput(const uint8_t* data, size_t size);

}  // namespace test
