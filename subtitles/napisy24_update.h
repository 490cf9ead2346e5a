// What a Napisy24 download or upload hands to the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace napisy24 {

enum class UpdateType : int32_t {
  kDownloaded = 0,      // bytes for the main thread to store
  kSaved = 1,           // stored by the job itself
  kFileWriteError = 2,
  kFound = 3,           // an offer: bytes held until the user accepts
  kNotFound = 4,
  kNoInternet = 5,
};

struct Update {
  UpdateType type = UpdateType::kNoInternet;
  std::wstring media_path;     // a record of another media is stale
  std::wstring extension;      // downloaded, found: lower case, with its dot
  std::wstring stored_path;    // saved
  std::vector<uint8_t> bytes;  // downloaded, found
  bool automatic = false;
};

}  // namespace napisy24
