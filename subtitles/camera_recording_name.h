// Names that cameras, action cameras, drones and phones give their own recordings: no
// subtitles or owned voice-overs exist for such home videos, so automatic searches skip them.
#pragma once

#include <string_view>

namespace player_core {

// From the file name's stem alone (a path or a name; folders do not count). Pure.
bool IsCameraRecordingName(std::wstring_view path);

namespace camera_name_detail {

// "YYYYMMDDhhmmss" or "YYYYMMDD_hhmmss", a real moment from 1970 to 2199.
bool Timestamp(std::wstring_view text);

}  // namespace camera_name_detail
}  // namespace player_core
