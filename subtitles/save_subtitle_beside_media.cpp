/*
 * Builds the subtitle's path from the movie's path and lets the platform write the file. Inputs
 * are checked before anything is stored, and the caller's path is filled in after a successful
 * store. For example, "/v/Film.mkv" with ".SRT" becomes "/v/Film.srt".
 */
#include "subtitles/save_subtitle_beside_media.h"

#include "subtitles/subtitle_archive.h"

namespace player::core::subtitle_services {
namespace {

std::wstring LowerAscii(std::wstring text) {
  for (wchar_t& c : text) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return text;
}

}  // namespace

bool SaveSubtitleBesideMedia(const SubtitlePlatformServices& platform, const std::wstring& mediaPath,
                             const std::wstring& extension, const std::vector<uint8_t>& data,
                             std::wstring* storedPath) {
  if (storedPath == nullptr) return false;
  storedPath->clear();
  const std::wstring subtitleExtension = LowerAscii(extension);
  if (mediaPath.empty() || !SupportedSubtitleExtension(subtitleExtension) || data.empty()) return false;
  const size_t separator = mediaPath.find_last_of(L"\\/");
  const size_t nameStart = separator == std::wstring::npos ? 0 : separator + 1;
  if (nameStart == mediaPath.size()) return false;
  // A leading dot names a hidden file, not an extension.
  const size_t dot = mediaPath.rfind(L'.');
  // The dot must lie inside the file name: in "/a.b/film" it is at 2 and the name starts at 5, so
  // the folder's dot is ignored.
  const bool hasExtension = dot != std::wstring::npos && dot > nameStart;
  const std::wstring base = hasExtension ? mediaPath.substr(0, dot) : mediaPath;
  if (hasExtension && LowerAscii(mediaPath.substr(dot)) == subtitleExtension) return false;
  std::wstring target = base + subtitleExtension;
  // The platform may change target to the name it really used, so it is handed on afterwards.
  if (!platform.StoreSubtitleFile(mediaPath, &target, data)) return false;
  *storedPath = std::move(target);
  return true;
}

}  // namespace player::core::subtitle_services
