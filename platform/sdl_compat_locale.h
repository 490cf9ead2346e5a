// SDL's preferred locales and URL opening as the program uses them, on SDL2.
#pragma once

#include <string>

namespace tl::sdlcompat {

// The language code of the user's first preferred locale ("pl"); "" when none. SDL2 on
// Linux lists LANG before LANGUAGE; this follows the order gettext reads (LANGUAGE first,
// then LC_ALL, LC_MESSAGES, LANG), the same order the subtitles' preferred locale uses,
// and asks SDL only when none of those variables is set.
std::string FirstPreferredLanguage();

// SDL_OpenURL; false with the reason in `error` (may be null).
bool OpenUrl(const std::string& url, std::string* error);

}  // namespace tl::sdlcompat
