// Decoding one settings value: UTF-8, else UTF-8 holding the settings store's form of the kept
// bytes of names (U+DC80 to U+DCFF written as ED B2 80 to ED B3 BF), else Windows-1250 (glibc
// iconv). Any thread.
#pragma once

#include <string>
#include <string_view>

namespace player::platform {

// False (out untouched) for a null out or bytes that are neither valid UTF-8 nor
// Windows-1250 (its five unassigned bytes fail). Empty bytes give the empty text.
bool DecodeIniValueBytes(std::string_view bytes, std::wstring* out);

}  // namespace player::platform
