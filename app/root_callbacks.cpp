/*
 * Turns the hosts' wide paths into narrow names and uses them for the playlist check, the subtitle
 * loads and the open at a given time. Both subtitle functions store the file's access in the
 * opener before they queue the path, so that the access is already held when the queue gets it.
 * The open at a time writes its target into the player state only from the completion.
 */
#include "app/root_callbacks.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "app/open_media.h"
#include "core/player_state.h"
#include "core/utf8_path.h"
#include "platform/sandbox_access.h"
#include "platform/utf8_codec.h"

namespace tl::app {
namespace {

// Paths from the playlist, the subtitle services and the voice-over keep the bytes of a name
// that is no UTF-8.
std::string Utf8(const std::wstring& path) { return tl::platform::WideToName(path); }

}  // namespace

bool PlaylistEntryPresent(const std::wstring& path) {
  const std::string utf8 = Utf8(path);
  const tl::platform::AccessToken access = tl::platform::RestoreSelectedPath(utf8);  // held for the check only
  std::error_code error;
  // With the error_code overload a failed look-up gives false instead of throwing, and so falls
  // through to the permission question below.
  if (std::filesystem::is_regular_file(player_core::PathFromUtf8(utf8), error)) return true;
  return tl::platform::NeedsFilePermission(utf8);
}

bool AttachServiceSubtitle(MediaOpener& opener, const std::wstring& path, SubtitleQueue& queue) {
  const std::string subtitle = Utf8(path);
  opener.subtitleToken() = tl::platform::AccessRelatedSubtitle(opener.media().path(), subtitle);
  opener.restoredSubtitlePath() = subtitle;
  return queue.queue(subtitle);
}

void LoadStartupSubtitle(bool opened, const std::string& subtitlePath, MediaOpener& opener,
                         SubtitleQueue& queue) {
  if (!opened || subtitlePath.empty()) return;
  opener.subtitleToken() = tl::platform::RestoreSelectedPath(subtitlePath);
  queue.queue(subtitlePath);
}

bool OpenMediaAtTime(MediaOpener& opener, player_core::PlayerState& state, const std::wstring& path, int64_t timeMs,
                     std::function<void()> failed) {
  // `state` is captured by reference and must outlive the pending open.
  return opener.RequestOpenMedia(Utf8(path), player_core::ResumeChoice::kSkip, player_core::History::kRemember,
                                 [&state, timeMs, failed = std::move(failed)](bool opened) {
    if (!opened) {
      if (failed) failed();
      return;
    }
    // Set only on success, so a refused open leaves an earlier pending resume as it was.
    state.resume_pending = true;
    state.resume_ms = timeMs;
  });
}

}  // namespace tl::app
