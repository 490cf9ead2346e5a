// The strict converter pair between UTF-8 and wide text (one code point per unit) that
// paths, process arguments and the system's texts go through. Malformed input gives an
// empty result, never a partial one or a replacement character. Stateless; any thread.
#pragma once

#include <string>

namespace vlc_lib::platform {

// Null or empty input, an overlong form, a surrogate, a value above U+10FFFF, a bad
// continuation byte or a truncated sequence: the empty string.
std::wstring Utf8ToWide(const char* utf8);

// Stops at the first unit 0; a surrogate or a unit above U+10FFFF anywhere before it
// makes the whole result empty.
std::string WideToUtf8(const std::wstring& wide);

}  // namespace vlc_lib::platform
