// The keys the monkey presses, as xdotool names them: every key of the program's keyboard map
// and keys the map does not know, and the combinations it never sends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace monkey {

// xdotool's name of an SDL key code of the keyboard map; null for a key the table lacks.
const char* KeysymOf(uint32_t sdl_key);
// Every key of the program's keyboard map, each once, in the map's order.
const std::vector<std::string>& MappedKeyNames();
// Keys the keyboard map does not know, Polish letters among them.
const std::vector<std::string>& UnmappedKeyNames();
// Key and modifier combinations ("ctrl+shift+o") that belong to the window manager or the
// desktop: openbox's own bindings, and Command+N, which starts a second program the run does
// not watch.
bool BelongsToDesktop(const std::string& key);

}  // namespace monkey
