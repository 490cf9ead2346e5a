/*
 * Supplies the defaults a shell inherits unless it overrides them: an export step that accepts
 * without touching the path, the player's own time and a steady clock.
 */
#include "lector/rozozi_zi_presenter_host.h"

#include "playback/vlc_lib/vlc_lib.h"

namespace player_core {

bool RozoziZIPresenterHost::PrepareMovieExportDirectory(std::wstring&) { return true; }

int64_t RozoziZIPresenterHost::PlaybackTimeMs(libvlc_media_player_t* player) const {
  return vlc_lib::GetTime(player);
}

int64_t RozoziZIPresenterHost::MonotonicTimeMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace player_core
