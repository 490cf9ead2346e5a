// Installed font families through fontconfig. Any thread; reads the font configuration.
#pragma once

#include <string>
#include <vector>

namespace player::platform {

// One name per family (its first, unlocalized name), in fontconfig's listing order;
// names that are not valid UTF-8 are left out.
std::vector<std::wstring> ListFontFamilies();

}  // namespace player::platform
