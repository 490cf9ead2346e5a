// Text helpers of the INI files: trimming, the settings store's UTF-8 encoding and the
// UTF-16 reader. Pure; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace player_setup::core::detail {

// Without the six ASCII white-space characters (space, tab, LF, VT, FF, CR) at both ends.
// Independent of the process locale on purpose.
std::wstring trim_copy(std::wstring_view text);
std::string_view TrimBytes(std::string_view text);

// Every unit encoded on its own, without validation: a unit 0 gives a zero byte and a
// surrogate its three-byte form.
std::string WideToUtf8(std::wstring_view wide);

// UTF-16 in the given byte order from `start`: a last odd byte and units 0 are dropped,
// surrogate pairs joined, any other surrogate becomes U+FFFD.
std::string Utf16BytesToUtf8(std::string_view bytes, size_t start, bool big_endian);

}  // namespace player_setup::core::detail
