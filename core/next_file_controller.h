// What to play when a media file has ended: the next episode of a series, the next
// numbered part of a film, or the next media file of its folder. No state; the file
// system is reached only through the services. Main thread; one query per tested name.
#pragma once

#include <cstdint>
#include <string>

#include "platform/next_file_services.h"

namespace player_core {

struct NextFileSelection {
  std::wstring path;            // empty: nothing found
  int32_t kind = 0;             // 0 nothing, 1 next part, 2 next part after a season-like
                                // marker, 3 next episode, 4 next media file of the folder
  int32_t number = 0;           // the new part or episode number (letter form: 2)
  int32_t season = 0;           // kind 3 only
  wchar_t seasonCharacter = L' ';  // kind 2: the character just before the marker
};

class NextFileController {
 public:
  // "Show.S01E05.mkv" -> "SHOW.S01E06*.mkv" in the same folder, or in the folder that
  // carries the next episode marker.
  static NextFileSelection FindNextEpisode(const NextFileServices& services, const std::wstring& mediaPath);
  // "part1" -> "part2", ".../CD1/" -> ".../CD2/", "a" -> "b", scanning the whole path
  // from its end.
  static NextFileSelection FindNextNumberedPart(const NextFileServices& services, const std::wstring& mediaPath);
  // The first auto-advance media file listed after the current one; a playlist or any
  // other name off the playlist's media list is never offered.
  static NextFileSelection FindNextDirectoryFile(const NextFileServices& services, const std::wstring& mediaPath);
};

}  // namespace player_core
