// The radio catalogue's files, cache and downloads on POSIX and the HTTP client. Keeps no
// mutable state; the radio loader calls it on its worker thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/radio_services.h"
#include "host/filesystem_playlist_services.h"

namespace tl {

class FilesystemRadioServices : public player_core::RadioServices {
 public:
  // Reads kRadioBaseVariable once: when it names a loopback base (http or https on
  // 127.0.0.1 or [::1]), downloads from the catalogue's origin go there instead.
  FilesystemRadioServices();
  ~FilesystemRadioServices() override;

  const player_core::PlaylistServices& PlaylistCodec() const override;
  std::string WideToUtf8(const std::wstring& text) const override;
  std::wstring Utf8ToWide(const std::string& text) const override;
  bool IsNetworkLocation(const std::wstring& location) const override;
  std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) const override;
  std::wstring FileName(const std::wstring& location) const override;
  bool EnsureDirectory(const std::wstring& folder) const override;
  bool IsCacheFresh(const std::wstring& path) const override;
  bool ReadFile(const std::wstring& path, std::vector<uint8_t>* bytes) const override;
  bool WriteFile(const std::wstring& path, const std::vector<uint8_t>& bytes) const override;
  // The transfer ends as soon as `cancel` is set.
  bool Download(const std::wstring& url, std::vector<uint8_t>* bytes,
                const std::atomic<bool>& cancel) const override;

 private:
  FilesystemPlaylistServices codec;  // without a file-access test
  std::string catalogueBase;         // where the catalogue's own origin is fetched from
};

// Whole-program tests point the radio catalogue at a fake through this variable.
inline constexpr char kRadioBaseVariable[] = "TOLVANE_RADIO_BASE";

}  // namespace tl

namespace player_radio_cache {

// Replaces the cached list at `path` in one step; 1 byte to 16 MiB, else false and
// nothing touched. A failed write leaves the old cache and no temporary file.
bool Store(const player_core::RadioServices& services, const std::wstring& path, const std::vector<uint8_t>& bytes);

}  // namespace player_radio_cache
