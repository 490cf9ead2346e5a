// The root's behaviour that it hands to hosts which do not know it, where it is more than
// one call: the playlist's check that an entry's file is there, the subtitle host's attach
// of a downloaded subtitle, the start-up's "--subtitle" file once the media opened, and the
// voice-over host's open of a movie at a time. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace player_core {
struct PlayerState;
}

namespace tl::app {

class MediaOpener;

// tl::SdlPlaylist's access check: a regular file, or one that only the sandbox hides.
bool PlaylistEntryPresent(const std::wstring& path);

// The media menu's OpenSubtitle for the current player with one subtitle source.
class SubtitleQueue {
 public:
  virtual ~SubtitleQueue() = default;

  virtual bool queue(const std::string& pathUtf8) = 0;
};

// Subtitle host callback 4: the downloaded file becomes the subtitle with its own access;
// `queue` is OpenSubtitle with source 1.
bool AttachServiceSubtitle(MediaOpener& opener, const std::wstring& path, SubtitleQueue& queue);

// The completion of the start-up open: with the media open, the "--subtitle" file (when
// one was given) is loaded as the user's (`queue`: OpenSubtitle with source 0).
void LoadStartupSubtitle(bool opened, const std::string& subtitlePath, MediaOpener& opener, SubtitleQueue& queue);

// The voice-over host's open_media_at_time: the movie reopens without its own resume point
// and, once open, waits to seek to `timeMs`; `failed` (may be empty) runs when the open is
// refused at once or fails later (probe, password); it travels with the open's completion.
bool OpenMediaAtTime(MediaOpener& opener, player_core::PlayerState& state, const std::wstring& path, int64_t timeMs,
                     std::function<void()> failed = {});

}  // namespace tl::app
