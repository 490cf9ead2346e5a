// The strict path check shared by the file primitives.
#pragma once

#include <optional>
#include <string>

namespace player::platform {

// The UTF-8 form of a path, or nullopt for an empty path, a path holding a unit 0, or
// one whose UTF-8 form is empty or does not convert back to exactly the same path.
std::optional<std::string> StrictPathToUtf8(const std::wstring& path);

}  // namespace player::platform
