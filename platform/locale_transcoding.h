// Byte transcoding between code sets through iconv, and the code set of the user's locale.
// Any thread: every call opens its own converter and locale object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace player::platform {

// The code set name of the character-type locale the environment names ("UTF-8",
// "ANSI_X3.4-1968"); empty when the locale cannot be made.
std::string UserLocaleCodeSet();

// *out emptied first; false (and *out empty) for an empty code set name, a null `data`
// with a non-zero size, a converter iconv cannot open, or an invalid or incomplete
// sequence in the input.
bool TranscodeBytes(const std::string& from_code_set, const std::string& to_code_set,
                    const uint8_t* data, size_t size, std::vector<uint8_t>* out);

}  // namespace player::platform
