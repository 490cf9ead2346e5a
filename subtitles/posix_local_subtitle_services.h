// The local subtitle scan's file system on Linux. Stateless; any thread.
#pragma once

#include "subtitles/local_subtitle_services.h"

namespace tl {

class PosixLocalSubtitleServices final : public player_core::LocalSubtitleServices {
 public:
  // A kept name that is not valid UTF-8 fails the whole listing.
  bool EnumerateRegularFileNames(const std::wstring& folder,
                                 std::vector<std::wstring>* names) const override;
  bool IsRegularFile(const std::wstring& path) const override;
  // Only a regular file is read, so a FIFO or device never stalls the scan.
  bool ReadPrefix(const std::wstring& path, uint64_t max_bytes,
                  std::vector<uint8_t>* bytes) const override;
  // Exact equality: no case folding, no normalisation.
  bool SamePath(const std::wstring& a, const std::wstring& b) const override { return a == b; }
};

}  // namespace tl
