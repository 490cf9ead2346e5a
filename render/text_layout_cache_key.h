// The byte string that identifies a layout in the cache: the exact text and every option that
// changes the result. Memory only; compared as a whole.
#pragma once

#include <string>
#include <string_view>

#include "render/text_layout_options.h"

namespace tl::skia::detail {

// kind: 'w' for wide text (its units' raw bytes), 'u' for UTF-8. family: the resolved family.
// typefaceNote: the family option was empty and the engine has a default typeface.
// The key is text + family + locale bytes + 46 long.
std::string makeCacheKey(std::string_view textBytes, char kind, const TextLayoutOptions& options,
                         std::string_view family, bool typefaceNote);

// Appends the byte count (8 bytes, least significant first), then the bytes.
void appendString(std::string& key, std::string_view bytes);

}  // namespace tl::skia::detail
