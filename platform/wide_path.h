// The strict wide-path to UTF-8 conversion done before every system call of the
// POSIX file services.
#pragma once

#include <string>

namespace player::platform {

// The path's bytes as StrictPathToUtf8 gives them (a name's kept bytes as those bytes).
// False for an empty path, a path holding a unit 0, or one whose bytes do not convert back
// to exactly the same wide text; `utf8` is then cleared. Any thread.
bool WidePathToUtf8(const std::wstring& path, std::string& utf8);

}  // namespace player::platform
