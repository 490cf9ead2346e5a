/*
 * Supplies the radio loader with path handling, a disk cache and downloads. Text conversion and
 * location tests pass to the shared codec functions, while the folder and cache age checks work on
 * strict UTF-8 paths and answer false when a path has none. WriteFile goes through the free
 * function Store, which converts the path with the services it is given. The download base is
 * chosen once in the constructor, and Download swaps it in for the catalogue's origin.
 */
#include "host/filesystem_radio_services.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/radio_controller.h"
#include "core/utf8_path.h"
#include "host/bounded_file_read.h"
#include "host/web_playlist_download.h"
#include "platform/http_get_bytes.h"
#include "platform/posix_atomic_file.h"
#include "platform/strict_path.h"
#include "platform/strict_utf8.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "subtitles/service_addresses.h"

namespace tl {
namespace {

std::optional<std::filesystem::path> PathFromWide(const std::wstring& path) {
  const std::optional<std::string> utf8 = player::platform::StrictPathToUtf8(path);
  if (!utf8) return std::nullopt;
  return player_core::PathFromUtf8(*utf8);
}

}  // namespace

FilesystemRadioServices::FilesystemRadioServices() {
  // Without a loopback base in the variable this equals the catalogue's origin, and Download then
  // rewrites no address.
  catalogueBase = player::core::subtitle_services::LoopbackBaseOr(std::getenv(kRadioBaseVariable),
                                                                  player_core::kRadioCatalogueOrigin);
}

FilesystemRadioServices::~FilesystemRadioServices() = default;

const player_core::PlaylistServices& FilesystemRadioServices::PlaylistCodec() const { return codec; }

std::string FilesystemRadioServices::WideToUtf8(const std::wstring& text) const {
  return vlc_lib::platform::WideToUtf8(text);
}

std::wstring FilesystemRadioServices::Utf8ToWide(const std::string& text) const {
  // Conversion starts from a C string, so text after an embedded NUL is dropped.
  return vlc_lib::platform::Utf8ToWide(text.c_str());
}

bool FilesystemRadioServices::IsNetworkLocation(const std::wstring& location) const {
  return vlc_lib::IsMediaLocationUri(location);
}

std::wstring FilesystemRadioServices::JoinPath(const std::wstring& folder, const std::wstring& name) const {
  const std::optional<std::filesystem::path> base = PathFromWide(folder);
  const std::string name_utf8 = vlc_lib::platform::WideToUtf8(name);
  if (!base || name.empty() || name_utf8.empty()) return std::wstring();
  // Only a single plain component is accepted: list.pls is, while a/b, . and .. give an empty
  // text. This keeps the result directly under the folder; an absolute name on the right of the
  // path operator would replace the folder altogether.
  if (name.find_first_of(L"/\\") != std::wstring::npos || name == L"." || name == L"..") return std::wstring();
  const std::string joined = player_core::PathToUtf8(*base / player_core::PathFromUtf8(name_utf8));
  const std::wstring wide = vlc_lib::platform::Utf8ToWide(joined.c_str());
  // The wide text must convert back to the same bytes, or it would name a different file; an empty
  // text reports the failure.
  return vlc_lib::platform::WideToUtf8(wide) == joined ? wide : std::wstring();
}

std::wstring FilesystemRadioServices::FileName(const std::wstring& location) const {
  // Either slash separates: /a/b.pls gives b.pls, a text without one comes back whole, and one
  // that ends in a slash gives an empty name.
  const size_t at = location.find_last_of(L"/\\");
  return at == std::wstring::npos ? location : location.substr(at + 1);
}

bool FilesystemRadioServices::EnsureDirectory(const std::wstring& folder) const {
  const std::optional<std::filesystem::path> path = PathFromWide(folder);
  if (!path) return false;
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(*path, error);
  // Whatever exists settles the answer: a folder is true, a file in its place is false and is left
  // alone. A missing folder goes on to be created with its parents.
  if (!error && std::filesystem::exists(status)) return std::filesystem::is_directory(status);
  error.clear();
  std::filesystem::create_directories(*path, error);
  // Judged by the error alone, since create_directories also returns false when the folder already
  // exists, as when another process made it in between.
  return !error;
}

bool FilesystemRadioServices::IsCacheFresh(const std::wstring& path) const {
  const std::optional<std::filesystem::path> file = PathFromWide(path);
  if (!file) return false;
  std::error_code error;
  const auto modified = std::filesystem::last_write_time(*file, error);
  if (error) return false;
  const auto now = std::filesystem::file_time_type::clock::now();
  // Fresh means less than a day old: 86399 seconds pass, 86400 do not. A modification time in the
  // future counts as stale, so a clock set back cannot keep an old list in use.
  return now >= modified && now - modified < std::chrono::seconds(86400);
}

bool FilesystemRadioServices::ReadFile(const std::wstring& path, std::vector<uint8_t>* bytes) const {
  return ReadWholeListFile(path, bytes);
}

bool FilesystemRadioServices::WriteFile(const std::wstring& path, const std::vector<uint8_t>& bytes) const {
  return player_radio_cache::Store(*this, path, bytes);
}

bool FilesystemRadioServices::Download(const std::wstring& url, std::vector<uint8_t>* bytes,
                                       const std::atomic<bool>& cancel) const {
  if (bytes == nullptr) return false;
  std::string utf8 = vlc_lib::platform::WideToUtf8(SpacesAsPercent20(url));
  if (utf8.empty()) return false;
  const std::string origin(player_core::kRadioCatalogueOrigin);
  // The slash is part of the comparison, so a longer host name that merely begins with the
  // origin's text is not redirected. The substring keeps that slash: the origin followed by /list
  // becomes catalogueBase followed by /list.
  if (catalogueBase != origin && utf8.compare(0, origin.size() + 1, origin + "/") == 0)
    utf8 = catalogueBase + utf8.substr(origin.size());
  return player_core::HttpGetBytes(utf8, bytes, &cancel);
}

}  // namespace tl

namespace player_radio_cache {

bool Store(const player_core::RadioServices& services, const std::wstring& path, const std::vector<uint8_t>& bytes) {
  // Refusing empty bytes keeps an empty answer from wiping out a good cached list.
  if (bytes.empty() || bytes.size() > tl::kMaxListFileBytes) return false;
  const std::string target = services.WideToUtf8(path);
  if (target.empty()) return false;
  // A sibling temporary file renamed over the list: a half-written cache never replaces
  // the previous one.
  return player::platform::WriteFileAtomically(
      target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace player_radio_cache
