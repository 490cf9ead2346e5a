// Every user-visible text goes through here: the current UI language's text, else the
// built-in Polish default. Main thread.
#pragma once

#include "settings/state.h"

namespace player_setup::core {

// The text stored under `key` in the record's text map, else `polish_default`, else "".
// The result points into the map (or is the default): valid until the map changes, i.e.
// the next time the UI language is applied; callers that keep it copy it.
const wchar_t* Text(const State* state, const char* key, const wchar_t* polish_default);

}  // namespace player_setup::core
