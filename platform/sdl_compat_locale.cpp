/*
 * Finds the user's language in the locale environment or, failing that, through SDL, and opens
 * URLs with a reason on failure. The environment's answer is worked out first; the variables then
 * decide whether SDL may replace it.
 */
#include "platform/sdl_compat_locale.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/posix_preferred_language.h"

namespace tl::sdlcompat {

std::string FirstPreferredLanguage() {
  const std::string tag = player::platform::PreferredLocaleTag([](const char* name) { return std::getenv(name); });
  std::string language = player::platform::LanguageOfLocaleTag(tag);
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // The environment decides, a C locale included; SDL only speaks when it is silent.
    if (value != nullptr && *value != '\0') return language;
  }
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (locales == nullptr) return {};
  // Copied before the list is freed; a null language marks the list's end, so an empty list keeps
  // the earlier result.
  if (locales[0].language != nullptr) language = locales[0].language;
  SDL_free(locales);
  return language;
}

bool OpenUrl(const std::string& url, std::string* error) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  if (error != nullptr) *error = SDL_GetError();
  return false;
}

}  // namespace tl::sdlcompat
