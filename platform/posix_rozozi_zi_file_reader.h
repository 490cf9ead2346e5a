// The voice-over's file reader over the platform's non-blocking, unlocked regular-file
// access (OpenSharedDiskFile).
#pragma once

#include <memory>

#include "platform/read_file.h"
#include "platform/rozozi_zi_file_reader.h"

namespace player::platform {

class PosixRozoziZIFileReader final : public player_core::RozoziZIFileReader {
 public:
  // `file` may be null: every call then fails.
  explicit PosixRozoziZIFileReader(std::unique_ptr<ReadFile> file) : file_(std::move(file)) {}

  bool GetSize(uint64_t* size) const override;
  // The size is read anew on every call, so a file that grows is read further.
  bool ReadSome(uint8_t* buffer, uint32_t max, uint32_t* got) override;

 private:
  bool CurrentSize(uint64_t& size) const;

  std::unique_ptr<ReadFile> file_;
  uint64_t read_offset_ = 0;
};

}  // namespace player::platform
