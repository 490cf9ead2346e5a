// The root's own text converters and its check of SDL calls. Unlike the strict converters
// of the lower layers, which answer bad input with an empty text, these throw: the root
// never goes on with a partial path or text. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace tl::app {

// UTF-8 to wide text, code points up to U+10FFFF; a leading U+FEFF stays a character.
// Throws std::range_error for invalid UTF-8.
std::wstring wide(std::string_view utf8);
// Wide text to UTF-8; throws std::range_error for a surrogate or a unit above U+10FFFF.
std::string utf8(std::wstring_view text);

// Returns when ok; otherwise throws std::runtime_error "<step>: <SDL_GetError()>".
void require(bool ok, std::string_view step);

}  // namespace tl::app
