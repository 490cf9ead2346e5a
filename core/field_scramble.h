// The keyless scramble of form values that the maker's services read back: each byte
// becomes two upper-case hex digits, transformed by its position in the value.
#pragma once

#include <string>
#include <string_view>

namespace player_core {

// An empty value stays empty; n bytes give 2n characters.
std::string ScrambleField(std::string_view bytes);

}  // namespace player_core
