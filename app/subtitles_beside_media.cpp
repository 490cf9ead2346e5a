/*
 * Scans the media's folder, then looks for the one file that belongs to the media. The exact name
 * is looked for only when the library takes none by itself, so libraryOwn and exact are not both
 * filled.
 */
#include "app/subtitles_beside_media.h"

#include "subtitles/local_subtitle_scan.h"
#include "subtitles/posix_local_subtitle_services.h"
#include "subtitles/subtitle_line_lengths.h"

namespace tl::app {

SubtitlesBesideMedia LookBesideMedia(const std::wstring& mediaPath) {
  const tl::PosixLocalSubtitleServices files{};
  SubtitlesBesideMedia beside;
  player_core::ScanLocalSubtitles(mediaPath, files, &beside.found);
  if (player_core::FindLibraryLocalSubtitle(mediaPath, files, &beside.libraryOwn)) {
    beside.libraryOwnFits = player::core::subtitle_services::SubtitleLinesFitTheLibrary(beside.libraryOwn);
  } else {
    // Cleared so that empty means none, whatever the failed look left there.
    beside.libraryOwn.clear();
    if (!player_core::FindExactLocalSubtitle(mediaPath, files, &beside.exact)) beside.exact.clear();
  }
  return beside;
}

}  // namespace tl::app
