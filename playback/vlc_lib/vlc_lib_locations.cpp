// Locations, file URIs and the audio-CD track suffix: pure text rules.
#include <cctype>

#include "platform/strict_utf8.h"
#include "platform/utf8_codec.h"
#include "playback/vlc_lib/vlc_lib_private.h"

namespace vlc_lib {
namespace {

bool IsAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsMediaLocationUtf8(std::string_view text) {
  if (text.size() < 2 || !IsAsciiLetter(static_cast<unsigned char>(text[0]))) return false;
  size_t i = 1;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == ':') return i >= 2;
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '+' && c != '-' && c != '.') return false;
    ++i;
  }
  return false;
}

bool IsMediaLocationUri(const std::wstring& text) {
  return IsMediaLocationUtf8(platform::WideToUtf8(text));
}

std::string PercentEncodeUriPath(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsAsciiLetter(c) || IsAsciiDigit(c) || c == '-' || c == '.' || c == '/' || c == ':' ||
        c == '_' || c == '~') {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return out;
}

std::string FileUriFromPath(const std::wstring& path) {
  // A name's kept bytes go into the address as those bytes (platform/utf8_codec.h).
  std::string utf8 = tl::platform::WideToName(path);
  if (utf8.empty()) return {};
  // A POSIX file name may hold a backslash; only paths that do not start at the root are
  // taken for the other platform's form (drive letters, network paths, relative paths).
  if (utf8[0] != '/') {
    for (auto& c : utf8) {
      if (c == '\\') c = '/';
    }
  }
  std::string prefix;
  if (utf8.size() >= 2 && utf8[1] == ':') {
    prefix = "file:///";
  } else if (utf8.size() >= 2 && utf8[0] == '/' && utf8[1] == '/') {
    prefix = "file:";
  } else if (utf8[0] == '/') {
    prefix = "file://";
  } else {
    prefix = "file:///";
  }
  return prefix + PercentEncodeUriPath(utf8);
}

std::optional<CddaLocation> SplitCddaTrack(const std::string& location) {
  if (location.rfind("cdda://", 0) != 0) return CddaLocation{location, {}};
  const size_t at = location.rfind('@');
  if (at == std::string::npos) return CddaLocation{location, {}};
  const std::string track = location.substr(at + 1);
  if (track.empty()) return std::nullopt;
  bool non_zero = false;
  for (const char c : track) {
    if (!IsAsciiDigit(static_cast<unsigned char>(c))) return std::nullopt;
    if (c != '0') non_zero = true;
  }
  if (!non_zero) return std::nullopt;
  return CddaLocation{location.substr(0, at), track};
}

}  // namespace vlc_lib
