// The one look at the subtitle files beside a local media, made once per open off the window's
// thread (by the file probe, or at the start by the early open): the files there are, the one
// the program shows with the media, and of each the code page its text is named in for the
// playback library and whether the library shows its lines. The window's thread decides from
// it and reads nothing of the disk.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "subtitles/records/local_subtitle_file.h"

namespace player_core {
class LocalSubtitleServices;
}

namespace player::core::subtitle_services {

struct SubtitleFileLook {
  std::wstring path;
  std::string codePage;  // SubtitleCodePage of its start, for the library's decoders
  // The library shows its lines: they are text, and none is longer than it reads
  // (LinesFitTheLibrary; the plug-in cuts a WebVTT file's). A file that cannot be read counts
  // as fitting: the library's own failure tells of it.
  bool fits = true;
};

// The look at one subtitle file, read once (its first kLineScanBytes); `codePageFallback` is
// the UI language's page (UiLanguageCodePage). Reads the disk; any thread.
SubtitleFileLook LookAtSubtitleFile(const std::wstring& path, std::string_view codePageFallback,
                                    const player_core::LocalSubtitleServices& services);
SubtitleFileLook LookAtSubtitleFile(const std::wstring& path, std::string_view codePageFallback);

struct SubtitlesBesideMedia {
  std::vector<player_core::LocalSubtitleFile> found;  // ScanLocalSubtitles, in scan order
  std::vector<SubtitleFileLook> looks;               // of each found file and of the shown one
  // The file the program shows with the media: the one the library would find and show by
  // itself (FindLibraryLocalSubtitle: "film.srt", "film.pl.srt", "Subs/film.srt", ...), else a
  // ".txt" file named as the media that looks like subtitles. Empty when none.
  std::wstring shown;

  // The look at `path`; null when it is none of them.
  const SubtitleFileLook* LookOf(const std::wstring& path) const;
};

// The subtitle file a media opens with, as the library opened the one it found beside it: the
// shown file when the library shows its lines; null otherwise (one it would show nothing of is
// told once the look is handed on). Pure.
const SubtitleFileLook* SubtitleAtOpen(const SubtitlesBesideMedia& beside);

// How long a local media's open waits for the look beside it (off the window's thread): done by
// then, its subtitle opens with the media (SubtitleAtOpen); later, it joins the playing media
// when it comes, so that one on a slow disk never holds its film. Added to a playing media, a
// large file is read on the library's input thread while the film plays, which holds every seek
// meanwhile.
inline constexpr std::chrono::milliseconds kLookBesideWait{2000};

// Lists and looks at the subtitle files of `mediaPath`'s folder: each folder is listed once and
// each file read once, however many of the rules ask. Reads the disk; any thread.
SubtitlesBesideMedia LookBesideMedia(const std::wstring& mediaPath, std::string_view codePageFallback,
                                     const player_core::LocalSubtitleServices& services);
SubtitlesBesideMedia LookBesideMedia(const std::wstring& mediaPath, std::string_view codePageFallback);

}  // namespace player::core::subtitle_services
