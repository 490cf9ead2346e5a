// What an OpenSubtitles search or download hands to the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "subtitles/records/opensubtitles_result.h"

namespace opensubtitles {

enum class UpdateType : int32_t { kResults = 0, kOffer = 1, kDownloaded = 2, kConnectionError = 3 };

// Fields not set for a type stay empty, zero or false.
struct Update {
  UpdateType type = UpdateType::kConnectionError;
  std::wstring media_path;        // the searched media: a record of another media is stale
  std::vector<Result> results;    // results
  std::wstring download_link;     // downloaded: the link that was fetched
  std::wstring extension;         // downloaded: lower case, with its dot
  std::vector<uint8_t> bytes;     // downloaded: the subtitle file
  size_t result_index = 0;        // offer: the offered hit; downloaded: the index given
  bool automatic = false;         // from an automatic request (an offer always is)
};

}  // namespace opensubtitles
