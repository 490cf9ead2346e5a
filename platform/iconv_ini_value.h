// Decoding one settings value: UTF-8, else Windows-1250 (glibc iconv). Any thread.
#pragma once

#include <string>
#include <string_view>

namespace player::platform {

// False (out untouched) for a null out or bytes that are neither valid UTF-8 nor
// Windows-1250 (its five unassigned bytes fail). Empty bytes give the empty text.
bool DecodeIniValueBytes(std::string_view bytes, std::wstring* out);

}  // namespace player::platform
