// What the local subtitle scan asks of the file system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace player_core {

// Failures are results (false), never exceptions. Any thread.
class LocalSubtitleServices {
 public:
  LocalSubtitleServices() = default;
  LocalSubtitleServices(const LocalSubtitleServices&) = delete;
  LocalSubtitleServices& operator=(const LocalSubtitleServices&) = delete;
  virtual ~LocalSubtitleServices() = default;

  // The names of the folder's regular files (links followed) in the file system's order;
  // *names emptied on failure.
  virtual bool EnumerateRegularFileNames(const std::wstring& folder,
                                         std::vector<std::wstring>* names) const = 0;
  // Links followed.
  virtual bool IsRegularFile(const std::wstring& path) const = 0;
  // Up to `max_bytes` from the start (fewer for a shorter file); *bytes emptied on failure.
  virtual bool ReadPrefix(const std::wstring& path, uint64_t max_bytes,
                          std::vector<uint8_t>* bytes) const = 0;
  virtual bool SamePath(const std::wstring& a, const std::wstring& b) const = 0;
};

}  // namespace player_core
