#include "subtitles/subtitles_beside_media.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>

#include "platform/wide_text_encoding.h"
#include "subtitles/local_subtitle_scan.h"
#include "subtitles/local_subtitle_services.h"
#include "subtitles/posix_local_subtitle_services.h"
#include "subtitles/subtitle_code_page.h"
#include "subtitles/subtitle_line_lengths.h"
#include "subtitles/subtitle_text_probe.h"

namespace player::core::subtitle_services {
namespace {

// A WebVTT file: the plug-in reads its lines however long, cutting them (webvtt_bounds.h).
bool IsWebVtt(const std::wstring& path) {
  if (path.size() < 4) return false;
  std::wstring extension = path.substr(path.size() - 4);
  for (wchar_t& c : extension) c = c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
  return extension == L".vtt";
}

bool Listed(const std::vector<player_core::LocalSubtitleFile>& found, const std::wstring& path) {
  return std::any_of(found.begin(), found.end(), [&](const auto& file) { return file.path == path; });
}

// The file system as one look beside a media asks it: the program's scan and the library's
// search list the same folder and stat the same files, and the scan's test of a ".txt" reads
// the start the look reads again; on a slow disk each call counts. Each folder is listed, each
// file stat'ed and read once, as much as the look reads (kLineScanBytes), and every later ask
// answered from that. For one look only: the folder is not watched.
class OneLookServices final : public player_core::LocalSubtitleServices {
 public:
  explicit OneLookServices(const player_core::LocalSubtitleServices& disk) : disk_(disk) {}

  bool EnumerateRegularFileNames(const std::wstring& folder, std::vector<std::wstring>* names) const override {
    auto known = listings_.find(folder);
    if (known == listings_.end()) {
      Listing listing;
      listing.listed = disk_.EnumerateRegularFileNames(folder, &listing.names);
      known = listings_.emplace(folder, std::move(listing)).first;
    }
    if (names != nullptr) *names = known->second.names;
    return known->second.listed;
  }
  bool IsRegularFile(const std::wstring& path) const override {
    auto known = regular_.find(path);
    if (known == regular_.end()) known = regular_.emplace(path, disk_.IsRegularFile(path)).first;
    return known->second;
  }
  bool ReadPrefix(const std::wstring& path, uint64_t max_bytes, std::vector<uint8_t>* bytes) const override {
    auto known = starts_.find(path);
    if (known == starts_.end()) {
      Start start;
      start.read = disk_.ReadPrefix(path, std::max<uint64_t>(max_bytes, kLineScanBytes), &start.bytes);
      known = starts_.emplace(path, std::move(start)).first;
    }
    if (bytes == nullptr) return known->second.read;
    const std::vector<uint8_t>& all = known->second.bytes;
    bytes->assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min<uint64_t>(max_bytes, all.size())));
    return known->second.read;
  }
  bool SamePath(const std::wstring& a, const std::wstring& b) const override { return disk_.SamePath(a, b); }

 private:
  struct Listing {
    bool listed = false;
    std::vector<std::wstring> names;
  };
  struct Start {
    bool read = false;
    std::vector<uint8_t> bytes;
  };
  const player_core::LocalSubtitleServices& disk_;
  mutable std::map<std::wstring, Listing> listings_;
  mutable std::map<std::wstring, bool> regular_;
  mutable std::map<std::wstring, Start> starts_;
};

}  // namespace

SubtitleFileLook LookAtSubtitleFile(const std::wstring& path, std::string_view codePageFallback,
                                    const player_core::LocalSubtitleServices& services) {
  SubtitleFileLook look{path, std::string(codePageFallback), true};
  std::vector<uint8_t> bytes;
  if (!services.ReadPrefix(path, kLineScanBytes, &bytes)) return look;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  look.codePage = SubtitleCodePage(text, codePageFallback);
  // Bytes that are no text (a damaged download, the pictures of a VobSub ".sub") the library
  // takes and shows nothing of.
  const bool wide = tl::platform::WideTextKindOf(text.substr(0, tl::platform::kWideTextProbeBytes)).encoding !=
                    tl::platform::WideTextEncoding::kNone;
  look.fits = (wide || LooksLikeSubtitleText(bytes)) && (IsWebVtt(path) || LinesFitTheLibrary(text));
  return look;
}

SubtitleFileLook LookAtSubtitleFile(const std::wstring& path, std::string_view codePageFallback) {
  return LookAtSubtitleFile(path, codePageFallback, tl::PosixLocalSubtitleServices());
}

const SubtitleFileLook* SubtitlesBesideMedia::LookOf(const std::wstring& path) const {
  const auto look = std::find_if(looks.begin(), looks.end(), [&](const auto& one) { return one.path == path; });
  return look == looks.end() ? nullptr : &*look;
}

const SubtitleFileLook* SubtitleAtOpen(const SubtitlesBesideMedia& beside) {
  if (beside.shown.empty()) return nullptr;
  const SubtitleFileLook* look = beside.LookOf(beside.shown);
  return look != nullptr && look->fits ? look : nullptr;
}

SubtitlesBesideMedia LookBesideMedia(const std::wstring& mediaPath, std::string_view codePageFallback,
                                     const player_core::LocalSubtitleServices& disk) {
  const OneLookServices services(disk);
  SubtitlesBesideMedia beside;
  player_core::ScanLocalSubtitles(mediaPath, services, &beside.found);
  std::wstring shown;
  if (player_core::FindLibraryLocalSubtitle(mediaPath, services, &shown)) {
    // Also a WebVTT file, a VobSub index or one in a "Subs" folder, which the lists of local
    // subtitles leave out.
    beside.shown = shown;
  } else if (player_core::FindExactLocalSubtitle(mediaPath, services, &shown) && Listed(beside.found, shown)) {
    // A ".txt" file, listed only when it looks like subtitles.
    beside.shown = shown;
  }
  for (const player_core::LocalSubtitleFile& file : beside.found) {
    beside.looks.push_back(LookAtSubtitleFile(file.path, codePageFallback, services));
  }
  if (!beside.shown.empty() && beside.LookOf(beside.shown) == nullptr) {
    beside.looks.push_back(LookAtSubtitleFile(beside.shown, codePageFallback, services));
  }
  return beside;
}

SubtitlesBesideMedia LookBesideMedia(const std::wstring& mediaPath, std::string_view codePageFallback) {
  return LookBesideMedia(mediaPath, codePageFallback, tl::PosixLocalSubtitleServices());
}

}  // namespace player::core::subtitle_services
