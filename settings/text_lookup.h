// Every user-visible text goes through here: the current UI language's text, else the
// built-in Polish default. Main thread.
#pragma once

#include "platform/keyed_text.h"
#include "settings/state.h"

namespace player_setup::core {

using player::platform::KeyedText;

// The text stored under the entry's key in the record's text map, else its Polish text.
// The result points into the map (or is the entry's text): valid until the map changes,
// i.e. the next time the UI language is applied; callers that keep it copy it.
const wchar_t* Text(const State* state, const KeyedText& text);

}  // namespace player_setup::core
