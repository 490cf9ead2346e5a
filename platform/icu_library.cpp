#include "platform/icu_library.h"

#include <unicode/uvernum.h>

#include "platform/loaded_library.h"

// ICU's headers rename every function after the library's version (ubrk_open is
// ubrk_open_72): the name a macro expands to is the one the library exports.
#define TL_ICU_NAME_OF(name) #name
#define TL_ICU_NAME(name) TL_ICU_NAME_OF(name)

namespace player::platform {
namespace {

bool Load(IcuLibrary& icu) {
  const LoadedLibrary library("libicuuc.so." U_ICU_VERSION_SHORT);
  return library.Resolve(TL_ICU_NAME(ubrk_open), icu.brk_open) &&
         library.Resolve(TL_ICU_NAME(ubrk_close), icu.brk_close) &&
         library.Resolve(TL_ICU_NAME(ubrk_setText), icu.brk_setText) &&
         library.Resolve(TL_ICU_NAME(ubrk_first), icu.brk_first) &&
         library.Resolve(TL_ICU_NAME(ubrk_next), icu.brk_next) &&
         library.Resolve(TL_ICU_NAME(ubidi_openSized), icu.bidi_openSized) &&
         library.Resolve(TL_ICU_NAME(ubidi_setPara), icu.bidi_setPara) &&
         library.Resolve(TL_ICU_NAME(ubidi_getParaLevel), icu.bidi_getParaLevel) &&
         library.Resolve(TL_ICU_NAME(ubidi_close), icu.bidi_close) &&
         library.Resolve(TL_ICU_NAME(uloc_forLanguageTag), icu.loc_forLanguageTag) &&
         library.Resolve(TL_ICU_NAME(uloc_getDisplayLanguage), icu.loc_getDisplayLanguage) &&
         library.Resolve(TL_ICU_NAME(uloc_getDisplayName), icu.loc_getDisplayName);
}

}  // namespace

const IcuLibrary* LoadIcuLibrary() { return LoadOnce<IcuLibrary, Load>(); }

}  // namespace player::platform
