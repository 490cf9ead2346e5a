// A subtitle file found beside the media (or behind an added subtitle track), as the
// subtitle menu offers it. Plain data.
#pragma once

#include <string>

namespace player_core {

struct LocalSubtitleFile {
  std::wstring path;  // full path of the subtitle file
  std::wstring name;  // the file name as listed, shown in the menu

  bool operator==(const LocalSubtitleFile&) const = default;
};

}  // namespace player_core
