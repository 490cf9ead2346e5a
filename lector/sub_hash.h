// The hash the voice service knows a subtitle file and a voice sample by.
#pragma once

#include <string>

namespace player_core {

// The file's size plus every complete little-endian 8-byte word of it, modulo 2^64, as 16
// lower-case hex digits; trailing bytes are not added. Empty when the file cannot be
// opened or sized. Reads through the thread's worker platform (logic_error without one).
std::string SubHash(const std::wstring& path);

}  // namespace player_core
