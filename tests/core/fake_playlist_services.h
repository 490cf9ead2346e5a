// Playlist services over an in-memory set of existing files, with the strict UTF-8
// codec and the location tests the host implementation uses.
#pragma once

#include <set>
#include <string>

#include "core/playlist_services.h"
#include "platform/strict_utf8.h"

namespace test {

// One object serves both interfaces, so playlist code and path code see the same set of files.
class FakePlaylistServices : public player_core::PlaylistServices, public player_core::PlaylistPathServices {
 public:
  // Matched as exact strings: no normalising of case, slashes or "..".
  std::set<std::wstring> files;  // existing regular files

  std::wstring DecodeText(const char* bytes) const override {
    return bytes == nullptr ? std::wstring() : vlc_lib::platform::Utf8ToWide(bytes);
  }
  std::string EncodeText(const std::wstring& text) const override { return vlc_lib::platform::WideToUtf8(text); }
  bool IsRemote(const std::wstring& location) const override { return HasScheme(location); }
  bool IsAbsoluteLocal(const std::wstring& location) const override {
    return !location.empty() && location[0] == L'/';
  }
  bool IsLocalFile(const std::wstring& location) const override { return files.count(location) != 0; }
  bool IsExistingLocalFile(const std::wstring& location) const override { return files.count(location) != 0; }
  // Keeps the final slash so that a relative name can be appended directly: "/m/a.mkv" gives
  // "/m/", and "a.mkv" gives an empty text.
  std::wstring Directory(const std::wstring& location) const override {
    const size_t slash = location.rfind(L'/');
    return slash == std::wstring::npos ? std::wstring() : location.substr(0, slash + 1);
  }

  // Compares exactly, case included, so "/m/A.mkv" and "/m/a.mkv" count as two paths here.
  bool PathsEqualInsensitive(const std::wstring& a, const std::wstring& b) const override { return a == b; }
  bool IsNetworkLocation(const std::wstring& location) const override { return HasScheme(location); }
  bool IsExistingFile(const std::wstring& location) const override { return files.count(location) != 0; }

  // A letter, then letters, digits, "+", "-" or "." (two or more in all), then ":".
  static bool HasScheme(const std::wstring& location) {
    const size_t colon = location.find(L':');
    // A drive letter such as "C:" has its colon at index 1 and is therefore no scheme, while
    // "http:" has it at 4. Nothing after the colon is looked at, so "//" is not required.
    if (colon == std::wstring::npos || colon < 2) return false;
    auto letter = [](wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); };
    if (!letter(location[0])) return false;
    for (size_t i = 1; i < colon; ++i) {
      const wchar_t c = location[i];
      if (!letter(c) && !(c >= L'0' && c <= L'9') && c != L'+' && c != L'-' && c != L'.') return false;
    }
    return true;
  }
};

// Copies by length, so zero bytes inside the text are kept.
inline std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

}  // namespace test
