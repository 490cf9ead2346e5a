// The strict path check shared by the file primitives.
#pragma once

#include <optional>
#include <string>

namespace player::platform {

// The bytes of a path (UTF-8, a name's kept bytes U+DC80 to U+DCFF back as those bytes;
// platform/utf8_codec.h), or nullopt for an empty path, a path holding a unit 0, or one
// whose bytes are empty or do not convert back to exactly the same path.
std::optional<std::string> StrictPathToUtf8(const std::wstring& path);

}  // namespace player::platform
