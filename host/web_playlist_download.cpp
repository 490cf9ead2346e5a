/*
 * Downloads a playlist into the caller's buffer and keeps it only if it passes for text. The
 * buffer is emptied first and again on failure, so a false result never leaves part of a body
 * behind.
 */
#include "host/web_playlist_download.h"

#include <algorithm>

#include "platform/strict_utf8.h"

namespace tl {
namespace {

// Playlists are plain text: a page (HTML, XML) or binary data served at a playlist's
// address must not turn its lines into rows.
bool LooksLikePlaylistText(const std::vector<uint8_t>& body) {
  if (std::find(body.begin(), body.end(), uint8_t{0}) != body.end()) return false;
  size_t at = 0;
  // A UTF-8 byte order mark is stepped over, or it would hide a "<" behind it.
  if (body.size() >= 3 && body[0] == 0xEF && body[1] == 0xBB && body[2] == 0xBF) at = 3;
  while (at < body.size() && (body[at] == ' ' || (body[at] >= '\t' && body[at] <= '\r'))) ++at;
  // A body that is empty or only white space is refused too.
  return at < body.size() && body[at] != '<';
}

}  // namespace

std::wstring SpacesAsPercent20(const std::wstring& location) {
  std::wstring escaped;
  for (const wchar_t c : location) {
    if (c == L' ') escaped += L"%20";
    else escaped += c;
  }
  return escaped;
}

bool DownloadWebPlaylist(const std::wstring& location, const std::function<bool()>& cancelled,
                         std::vector<uint8_t>* bytes, const player_core::HttpGetLimits& limits) {
  if (bytes == nullptr) return false;
  bytes->clear();
  const std::string url = vlc_lib::platform::WideToUtf8(SpacesAsPercent20(location));
  if (url.empty()) return false;
  const bool fetched = player_core::HttpGetBytesWithCancelTest(url, bytes, cancelled, limits);
  // Cancellation is asked once more, as it may come just after the transfer has finished.
  if (!fetched || (cancelled && cancelled()) || !LooksLikePlaylistText(*bytes)) {
    bytes->clear();
    return false;
  }
  return true;
}

}  // namespace tl
