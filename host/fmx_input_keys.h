// The keys and typed text SDL hands the form user interface, in the form runtime's terms.
// Pure; any thread.
#pragma once

#include <cstdint>
#include <string>

#include "form/key.h"

namespace tl {

// The form key of an SDL key code: a, c, x, the arrows, Home, End, Delete, Return and Space;
// every other code gives Key::None.
ui::fmx::Key map_key(int32_t sdlKeyCode);

// Decodes well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF) into
// code points; false for a null text or any ill-formed sequence. The output is cleared first.
bool decode_utf8(const char* text, std::wstring* out);

}  // namespace tl
