// One OpenSubtitles search hit, as the search job returns it and the player state keeps
// it for the subtitle menu. Plain data; copied freely between threads.
#pragma once

#include <string>

namespace opensubtitles {

struct Result {
  std::string language_code;    // ISO 639 code, ASCII lower case
  std::wstring language_name;   // localised display name of the language
  std::wstring file_name;       // the subtitle's file name on the service
  std::wstring added;           // the date the service gives, as received
  std::wstring download_link;   // address of the hit's ZIP archive
  bool matched_by_hash = false; // found by the movie hash, not by the name

  bool operator==(const Result&) const = default;
};

}  // namespace opensubtitles
