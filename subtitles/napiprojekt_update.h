// What a NapiProjekt check hands to the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace napiprojekt {

enum class UpdateType : int32_t { kFound = 0, kNotFound = 1, kConnectionError = 2 };

struct Update {
  UpdateType type = UpdateType::kConnectionError;
  std::wstring media_path;     // the checked media: a record of another media is stale
  std::vector<uint8_t> bytes;  // the subtitle file as the service sent it; found only
};

}  // namespace napiprojekt
