// Radio services for tests: the real file system inside a test folder, and downloads
// that reach the fake catalogue on 127.0.0.1 in place of the catalogue's https origin.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "platform/http_get_bytes.h"
#include "core/radio_controller.h"
#include "core/radio_services.h"
#include "platform/strict_utf8.h"
#include "tests/core/fake_playlist_services.h"

namespace test {

// Only addresses that begin with the catalogue's origin are redirected; other addresses are
// fetched as given. The methods are const, so the record of downloads is mutable and has its own
// lock.
class LoopbackRadioServices : public player_core::RadioServices {
 public:
  // `loopback_base` replaces the catalogue's origin, e.g. "http://127.0.0.1:4321".
  explicit LoopbackRadioServices(std::string loopback_base) : loopback_base_(std::move(loopback_base)) {}

  const player_core::PlaylistServices& PlaylistCodec() const override { return codec_; }
  std::string WideToUtf8(const std::wstring& text) const override { return vlc_lib::platform::WideToUtf8(text); }
  std::wstring Utf8ToWide(const std::string& text) const override {
    return vlc_lib::platform::Utf8ToWide(text.c_str());
  }
  bool IsNetworkLocation(const std::wstring& location) const override { return FakePlaylistServices::HasScheme(location); }
  std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) const override {
    // These names would give no file directly inside the folder, so they yield an empty path.
    // Refusing an empty folder also makes `folder.back()` below valid.
    if (folder.empty() || name.empty() || name == L"." || name == L".." || name.find(L'/') != std::wstring::npos)
      return std::wstring();
    // Adds a slash only where one is missing: "/a" and "/a/" both join with "b" to "/a/b".
    return folder + (folder.back() == L'/' ? L"" : L"/") + name;
  }
  std::wstring FileName(const std::wstring& location) const override {
    const size_t at = location.find_last_of(L"/\\");
    return at == std::wstring::npos ? location : location.substr(at + 1);
  }
  bool EnsureDirectory(const std::wstring& folder) const override {
    std::error_code error;
    std::filesystem::create_directories(Path(folder), error);
    // `create_directories` returns false for a folder that already exists, so success is judged by
    // whether the folder is there afterwards.
    return std::filesystem::is_directory(Path(folder), error);
  }
  bool IsCacheFresh(const std::wstring& path) const override {
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(Path(path), error);
    if (error) return false;
    const auto now = std::filesystem::file_time_type::clock::now();
    // A time stamp in the future counts as stale, and so does an age of exactly 24 hours.
    return modified <= now && now - modified < std::chrono::hours(24);
  }
  bool ReadFile(const std::wstring& path, std::vector<uint8_t>* bytes) const override {
    bytes->clear();
    std::error_code error;
    const auto size = std::filesystem::file_size(Path(path), error);
    // An empty file counts as a failed read, as does one above 16 MiB (16,777,216 bytes); exactly
    // that size is still read.
    if (error || size == 0 || size > (16u << 20)) return false;
    std::ifstream in(Path(path), std::ios::binary);
    bytes->resize(size);
    if (!in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(size))) {
      // After a failed read the caller gets no half-filled buffer.
      bytes->clear();
      return false;
    }
    return true;
  }
  bool WriteFile(const std::wstring& path, const std::vector<uint8_t>& bytes) const override {
    const std::filesystem::path target = Path(path);
    // The bytes go to a neighbouring file that is then renamed over the target, so a failed write
    // leaves the previous target in place.
    const std::filesystem::path temporary = target.string() + ".partial-test";
    {
      // The inner block closes the stream before the rename.
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      if (!out) return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, target, error);
    return !error;
  }
  bool Download(const std::wstring& url, std::vector<uint8_t>* bytes,
                const std::atomic<bool>& cancel) const override {
    std::string utf8 = vlc_lib::platform::WideToUtf8(url);
    {
      std::lock_guard lock(mutex_);
      // Recorded before the redirect and before the fetch, so tests see the address that was asked
      // for, failed downloads included.
      downloads_.push_back(utf8);
    }
    const std::string origin(player_core::kRadioCatalogueOrigin);
    if (utf8.rfind(origin, 0) == 0) utf8 = loopback_base_ + utf8.substr(origin.size());
    return player_core::HttpGetBytes(utf8, bytes, &cancel);
  }

  std::vector<std::string> downloads() const {
    // The list is copied under the lock, so a caller can go through it while another thread is
    // still downloading.
    std::lock_guard lock(mutex_);
    return downloads_;
  }

  static std::filesystem::path Path(const std::wstring& path) {
    return std::filesystem::path(vlc_lib::platform::WideToUtf8(path));
  }

 private:
  FakePlaylistServices codec_;
  std::string loopback_base_;
  mutable std::mutex mutex_;
  mutable std::vector<std::string> downloads_;
};

}  // namespace test
