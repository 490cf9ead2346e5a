/*
 * Checks the text before the first "://" against a fixed list of schemes; the rest of the address
 * is not looked at.
 */
#include "core/network_address.h"

#include <string_view>

namespace player_core {
namespace {

constexpr std::wstring_view kNetworkSchemes[] = {L"http", L"https", L"ftp",  L"mms", L"mmsh", L"mmst",
                                                 L"mmsu", L"rtsp",  L"rtmp", L"rtp", L"srt",  L"udp"};

}  // namespace

bool IsNetworkMediaAddress(const std::wstring& location) {
  const size_t end = location.find(L"://");
  if (end == std::wstring::npos || end == 0) return false;
  std::wstring scheme = location.substr(0, end);
  for (wchar_t& c : scheme)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  // The whole scheme must match, so a longer one such as "httpx" is refused.
  for (std::wstring_view known : kNetworkSchemes)
    if (scheme == known) return true;
  return false;
}

}  // namespace player_core
