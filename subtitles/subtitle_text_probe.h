// Whether bytes that came as a subtitle are text at all: a service's archive may hold an
// entry named ".srt" that is zeros or some other binary, which must not be stored beside
// the movie as its subtitle.
#pragma once

#include <cstdint>
#include <vector>

namespace player::core::subtitle_services {

// Text in UTF-16 with its byte-order mark, or in any single- or multi-byte code page: no NUL
// and hardly any other control character in its first 64 KiB, and something besides
// white space.
bool LooksLikeSubtitleText(const std::vector<uint8_t>& bytes);

}  // namespace player::core::subtitle_services
