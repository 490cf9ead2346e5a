// Whether a location is played from the network: URLs of the network schemes, file URLs
// naming another host, and UNC paths. Pure; any thread.
#pragma once

#include <string_view>

namespace player::core::playback_presentation {

bool IsStreamingLocation(std::wstring_view text);

}  // namespace player::core::playback_presentation
