// One user-visible text: the key a translation file gives it in its [Runtime] section (or,
// for "Screen_Menu." keys, in its [Screen_Menu] section) and the built-in Polish text shown
// without a translation. Each is declared once, in the text-key header of the folder whose
// code shows it, and looked up through Text (settings/text_lookup.h) or a caller's lookup.
// The type lives here, below every folder that declares texts, the platform's own included.
#pragma once

namespace player::platform {

struct KeyedText {
  const char* key;        // ASCII; a null key finds no translation
  const wchar_t* polish;  // a null text reads as empty
};

}  // namespace player::platform
