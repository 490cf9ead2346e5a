// Resume points of media files in "Autoresume.ini": one key per media path (its UTF-8
// form, or "%" and the path percent-encoded where that form would not read back as
// itself) in the unnamed section, the position in milliseconds as its value.
#pragma once

#include <cstdint>
#include <string>

#include "settings/state.h"

namespace player::platform {
class SettingsServices;
}

namespace player_setup::core {

// The position to record for a media: 5 s before the end at most (for media longer than
// 5 s), never below 0.
int64_t ClampResumePosition(int64_t position_ms, int64_t duration_ms);

// Adds or replaces the media's entry (entries are never removed); a file that exists but
// cannot be read is left as it is. The result of the write is ignored, as it never decides
// the result of a save.
void RecordResumePoint(const player::platform::SettingsServices& services, const State& state,
                       const std::wstring& media_path, int64_t position_ms, int64_t duration_ms);

// True and the position when one above 0 is known for the path: the file's entry first,
// then the record's last media. Paths are compared exactly: Linux file names are
// case-sensitive, so "Film.mkv" and "film.mkv" are two media. Sets *position_ms to 0 first.
bool LoadResumePosition(const player::platform::SettingsServices& services, const State* state,
                        const wchar_t* media_path, int64_t* position_ms);

}  // namespace player_setup::core
