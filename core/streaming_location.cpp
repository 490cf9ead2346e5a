/*
 * Decides from the text alone whether a location is on the network, without touching the file
 * system. Backslash paths go to IsUncPathStreaming; other texts need a "://" and are judged by
 * their scheme, with file URLs judged by their host.
 */
#include "core/streaming_location.h"

#include <string_view>

namespace player::core::playback_presentation {
namespace {

constexpr std::wstring_view kNetworkSchemes[] = {
    L"http", L"https", L"icy",  L"icyx", L"unsv",  L"rtsp", L"rtspt", L"rtsph", L"rtmp",
    L"rtmps", L"rtmpt", L"rtp", L"udp",  L"tcp",   L"srt",  L"rist",  L"ftp",   L"ftps",
    L"sftp", L"smb",   L"smb2", L"nfs",  L"mms",   L"mmsh", L"mmst",  L"satip", L"upnp",
};

// Folds ASCII only, so the result does not depend on the locale.
wchar_t FoldAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool EqualsIgnoringAsciiCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

bool IsUncPathStreaming(std::wstring_view text) {
  if (text.size() < 4) return true;
  if (text.substr(0, 4) == L"\\\\.\\") return false;  // a device path
  // The long-path prefix covers local and network paths: "\\?\C:\a" is local, "\\?\UNC\srv\a" is
  // not.
  if (text.substr(0, 4) == L"\\\\?\\") return text.size() >= 8 && text.substr(4, 4) == L"UNC\\";
  return true;
}

}  // namespace

bool IsStreamingLocation(std::wstring_view text) {
  if (text.size() < 2) return false;
  if (text.substr(0, 2) == L"\\\\") return IsUncPathStreaming(text);
  if (text.size() == 2) return false;

  size_t colon = std::wstring_view::npos;
  // Written as i + 3 <= size because size - 3 would wrap around for short texts.
  for (size_t i = 0; i + 3 <= text.size(); ++i) {
    if (text[i] == L':' && text[i + 1] == L'/' && text[i + 2] == L'/') {
      colon = i;
      break;
    }
  }
  if (colon == std::wstring_view::npos || colon < 2) return false;
  const std::wstring_view scheme = text.substr(0, colon);
  const std::wstring_view rest = text.substr(colon + 3);
  const std::wstring_view host = rest.substr(0, rest.find(L'/'));

  if (EqualsIgnoringAsciiCase(scheme, L"file")) return !host.empty() && !EqualsIgnoringAsciiCase(host, L"localhost");
  for (std::wstring_view network : kNetworkSchemes) {
    if (EqualsIgnoringAsciiCase(scheme, network)) return true;
  }
  return false;
}

}  // namespace player::core::playback_presentation
