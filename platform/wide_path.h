// The strict wide-path to UTF-8 conversion done before every system call of the
// POSIX file services.
#pragma once

#include <string>

namespace player::platform {

// False for an empty path, a path holding a unit 0, or one whose UTF-8 form does not
// convert back to exactly the same wide text; `utf8` is then cleared. Any thread.
bool WidePathToUtf8(const std::wstring& path, std::string& utf8);

}  // namespace player::platform
