// Files, cache and downloads of the radio catalogue, used from the loader's worker
// thread (so every operation must be usable from any thread).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/playlist_services.h"

namespace player_core {

class RadioServices {
 public:
  virtual ~RadioServices() = default;
  // The text codec used to read PLS entries.
  virtual const PlaylistServices& PlaylistCodec() const = 0;
  // Strict conversions; empty on failure.
  virtual std::string WideToUtf8(const std::wstring& text) const = 0;
  virtual std::wstring Utf8ToWide(const std::string& text) const = 0;
  // A URI, as PlaylistServices::IsRemote.
  virtual bool IsNetworkLocation(const std::wstring& location) const = 0;
  // The folder joined with one plain file name; empty when the name is empty, holds a
  // folder separator, is "." or "..", or the result cannot be represented.
  virtual std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) const = 0;
  // The part after the last slash or backslash; the whole text without either.
  virtual std::wstring FileName(const std::wstring& location) const = 0;
  // The folder exists afterwards (made with its parents when missing).
  virtual bool EnsureDirectory(const std::wstring& folder) const = 0;
  // Modified less than 24 hours ago and not in the future.
  virtual bool IsCacheFresh(const std::wstring& path) const = 0;
  // The whole file, 1 byte to 16 MiB; otherwise false and `bytes` empty.
  virtual bool ReadFile(const std::wstring& path, std::vector<uint8_t>* bytes) const = 0;
  // Replaces the whole file in one step.
  virtual bool WriteFile(const std::wstring& path, const std::vector<uint8_t>& bytes) const = 0;
  // Fetches the URL (HttpGetBytes); true with a non-empty body. Gives up, false, soon
  // after `cancel` is set, so that shutting the loader down never waits for a server.
  virtual bool Download(const std::wstring& url, std::vector<uint8_t>* bytes,
                        const std::atomic<bool>& cancel) const = 0;
};

}  // namespace player_core
