// SDL key codes to the core's shortcut keys.
#pragma once

#include <cstdint>

#include "core/player_shortcut.h"

namespace tl {

// Modifiers play no part; a key outside the map gives ShortcutKey::None (only lower-case
// letter codes are mapped, as SDL reports letters).
player_core::ShortcutKey ShortcutKeyFromSdl(uint32_t keyCode);

}  // namespace tl
