// ICU's common library, loaded at the first text that needs its rules instead of with the
// program: with its data it is 2.5 MB resident that a start whose texts are plain never
// needs. The functions the text breaks, the paragraph direction and the language names call.
#pragma once

#include <unicode/ubidi.h>
#include <unicode/ubrk.h>
#include <unicode/uloc.h>

namespace player::platform {

struct IcuLibrary {
  decltype(&::ubrk_open) brk_open;
  decltype(&::ubrk_close) brk_close;
  decltype(&::ubrk_setText) brk_setText;
  decltype(&::ubrk_first) brk_first;
  decltype(&::ubrk_next) brk_next;
  decltype(&::ubidi_openSized) bidi_openSized;
  decltype(&::ubidi_setPara) bidi_setPara;
  decltype(&::ubidi_getParaLevel) bidi_getParaLevel;
  decltype(&::ubidi_close) bidi_close;
  decltype(&::uloc_forLanguageTag) loc_forLanguageTag;
  decltype(&::uloc_getDisplayLanguage) loc_getDisplayLanguage;
  decltype(&::uloc_getDisplayName) loc_getDisplayName;
};

// Loads the ICU the program was built against once per process and keeps it; null when it
// or one of its functions is missing. Any thread.
const IcuLibrary* LoadIcuLibrary();

}  // namespace player::platform
