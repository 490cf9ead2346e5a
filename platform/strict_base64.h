// Strict Base64 (RFC 4648 alphabet, padded). Any thread.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace player::platform {

// Space, tab, line feed, form feed and carriage return are skipped; what is left must be
// whole padded groups of four. Any other character, misplaced padding or non-zero padding
// bits: false with *out empty. True means at least one byte.
bool DecodeBase64Strict(std::string_view text, std::vector<uint8_t>* out);

}  // namespace player::platform
