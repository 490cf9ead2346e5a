// The typed password as the bytes stored in protected files.
#pragma once

#include <string>

namespace player_core {

// Converts to Windows-1250 and keeps the first 8 bytes; characters after the eighth are
// still checked. False (and `out` empty) for a null `out` or a character without a
// Windows-1250 byte. Empty text gives true with an empty output.
bool EncodeLegacyPassword(const std::wstring& text, std::string* out);

}  // namespace player_core
