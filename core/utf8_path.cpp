#include "core/utf8_path.h"

namespace player_core {

// The native form is the byte string: the char constructor and native() copy it as is.
std::filesystem::path PathFromUtf8(const std::string& utf8) { return std::filesystem::path(utf8); }

std::string PathToUtf8(const std::filesystem::path& path) { return path.native(); }

}  // namespace player_core
