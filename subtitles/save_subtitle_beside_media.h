// Naming a downloaded subtitle after its movie and storing it beside it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/subtitle_platform_services.h"

namespace player::core::subtitle_services {

// Stores `data` as the movie's path without its extension plus `extension` (lower-cased;
// one of the subtitle extensions) through the platform's StoreSubtitleFile, which never
// replaces a file and may take a numbered name. False with an empty *storedPath for a
// null storedPath, an empty media path or data, another extension, a path ending in a
// separator, a movie with that very extension, or a failed store; otherwise *storedPath
// names the file. Any thread.
bool SaveSubtitleBesideMedia(const SubtitlePlatformServices& platform, const std::wstring& mediaPath,
                             const std::wstring& extension, const std::vector<uint8_t>& data,
                             std::wstring* storedPath);

}  // namespace player::core::subtitle_services
