/*
 * Remembers the player, setting and time of the last answer, and answers again when one of them
 * calls for it.
 */
#include "app/volume_reading.h"

#include "playback/vlc_lib/vlc_lib.h"

namespace tl::app {

int VolumeReading::Shown(libvlc_media_player_t* player, int setting) {
  return player != nullptr ? vlc_lib::GetAudioVolume(player) : setting;
}

std::optional<int> VolumeReading::Due(libvlc_media_player_t* player, int setting, bool events, uint64_t nowMs) {
  // Testing nowMs >= atMs_ first keeps the unsigned difference from wrapping. With atMs_ at 500,
  // 599 still waits and 600 asks.
  if (asked_ && player == player_ && setting == setting_ && !events && nowMs >= atMs_ && nowMs - atMs_ < kRefreshMs) {
    return std::nullopt;
  }
  asked_ = true;
  player_ = player;
  setting_ = setting;
  atMs_ = nowMs;
  return Shown(player, setting);
}

}  // namespace tl::app
