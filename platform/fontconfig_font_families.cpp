/*
 * Asks fontconfig for the installed families and collects the distinct names. Smart pointers own
 * the fontconfig objects, so the early returns release whatever was already created.
 */
#include "platform/fontconfig_font_families.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <set>

#include "platform/strict_utf8.h"

namespace player::platform {

std::vector<std::wstring> ListFontFamilies() {
  std::vector<std::wstring> families;
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), &FcPatternDestroy);
  std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
      FcObjectSetBuild(FC_FAMILY, nullptr), &FcObjectSetDestroy);
  if (!pattern || !objects) return families;
  // A null configuration means the current one, loaded on first use.
  std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> set(
      FcFontList(nullptr, pattern.get(), objects.get()), &FcFontSetDestroy);
  if (!set) return families;
  std::set<std::wstring> seen;
  for (int i = 0; i < set->nfont; ++i) {
    // Points into the font set, which keeps ownership; the wide copy below outlives it.
    FcChar8* family = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch) continue;
    std::wstring name = vlc_lib::platform::Utf8ToWide(reinterpret_cast<const char*>(family));
    // insert tells whether the name is new, so repeats are dropped while the vector keeps the
    // listing order.
    if (!name.empty() && seen.insert(name).second) families.push_back(std::move(name));
  }
  return families;
}

}  // namespace player::platform
