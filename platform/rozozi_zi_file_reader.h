// Sequential reads of one open file for the voice-over's jobs (hashing, whole-file reads).
// It needs only the platform's own types, so the interface sits here, below its users.
#pragma once

#include <cstdint>

namespace player_core {

class RozoziZIFileReader {
 public:
  virtual ~RozoziZIFileReader() = default;
  // The file's current size; false for a null `size`, no file or a folder.
  virtual bool GetSize(uint64_t* size) const = 0;
  // Up to `max` bytes from where the last read ended; true with *got = 0 at the end.
  virtual bool ReadSome(uint8_t* buffer, uint32_t max, uint32_t* got) = 0;
};

}  // namespace player_core
