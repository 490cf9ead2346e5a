// What the subtitle scan finds beside a local media, on its worker thread: the subtitle files
// it lists, and the ones named as the media that the program looks into before it decides what
// to show (the main thread decides, reading nothing of the disk).
#pragma once

#include <string>
#include <vector>

#include "subtitles/records/local_subtitle_file.h"

namespace tl::app {

struct SubtitlesBesideMedia {
  std::vector<player_core::LocalSubtitleFile> found;  // ScanLocalSubtitles, in scan order
  // The file named as the media that the library takes by itself (FindLibraryLocalSubtitle);
  // empty when none.
  std::wstring libraryOwn;
  bool libraryOwnFits = true;  // its lines are short enough for the library to show
  // Without libraryOwn: the file named exactly as the media (FindExactLocalSubtitle); empty
  // when none.
  std::wstring exact;
};

// The scan and the looks of `mediaPath`'s folder. Reads the disk; any thread.
SubtitlesBesideMedia LookBesideMedia(const std::wstring& mediaPath);

}  // namespace tl::app
