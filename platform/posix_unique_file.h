// Work files of a unique name that keep the ending a tool reads their format from.
#pragma once

#include <string>

namespace player::platform {

// Creates "<stem>XXXXXX<suffix>" exclusively with mode 0600 (six random characters) and
// returns its name; the empty file stays for the caller. Empty for an unusable path or
// when no file could be made.
std::wstring CreateUniqueFile(const std::wstring& stem, const std::wstring& suffix);

}  // namespace player::platform
