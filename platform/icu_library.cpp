#include "platform/icu_library.h"

#include <dlfcn.h>

#include <unicode/uvernum.h>

// ICU's headers rename every function after the library's version (ubrk_open is
// ubrk_open_72): the name a macro expands to is the one the library exports.
#define TL_ICU_NAME_OF(name) #name
#define TL_ICU_NAME(name) TL_ICU_NAME_OF(name)

namespace player::platform {
namespace {

template <typename Function>
bool Resolve(void* library, const char* name, Function& out) {
  out = reinterpret_cast<Function>(dlsym(library, name));
  return out != nullptr;
}

bool Load(IcuLibrary& icu) {
  // Never let go: its caches and data live as long as the process.
  void* library = dlopen("libicuuc.so." U_ICU_VERSION_SHORT, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  return Resolve(library, TL_ICU_NAME(ubrk_open), icu.brk_open) &&
         Resolve(library, TL_ICU_NAME(ubrk_close), icu.brk_close) &&
         Resolve(library, TL_ICU_NAME(ubrk_setText), icu.brk_setText) &&
         Resolve(library, TL_ICU_NAME(ubrk_first), icu.brk_first) &&
         Resolve(library, TL_ICU_NAME(ubrk_next), icu.brk_next) &&
         Resolve(library, TL_ICU_NAME(ubidi_openSized), icu.bidi_openSized) &&
         Resolve(library, TL_ICU_NAME(ubidi_setPara), icu.bidi_setPara) &&
         Resolve(library, TL_ICU_NAME(ubidi_getParaLevel), icu.bidi_getParaLevel) &&
         Resolve(library, TL_ICU_NAME(ubidi_close), icu.bidi_close) &&
         Resolve(library, TL_ICU_NAME(uloc_forLanguageTag), icu.loc_forLanguageTag) &&
         Resolve(library, TL_ICU_NAME(uloc_getDisplayLanguage), icu.loc_getDisplayLanguage) &&
         Resolve(library, TL_ICU_NAME(uloc_getDisplayName), icu.loc_getDisplayName);
}

}  // namespace

const IcuLibrary* LoadIcuLibrary() {
  static IcuLibrary icu{};
  static const bool loaded = Load(icu);
  return loaded ? &icu : nullptr;
}

}  // namespace player::platform
