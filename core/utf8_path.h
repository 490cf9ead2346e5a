// UTF-8 text to file-system path and back. A path here is a byte string and the program
// keeps every path in UTF-8, so the bytes pass unchanged, invalid sequences included.
// Pure; any thread.
#pragma once

#include <filesystem>
#include <string>

namespace player_core {

std::filesystem::path PathFromUtf8(const std::string& utf8);
std::string PathToUtf8(const std::filesystem::path& path);

}  // namespace player_core
