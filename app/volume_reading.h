// The volume the volume popup shows: the playback library's while a media is open (it moves
// with this program's commands and now and then with the sound system), else the stored
// setting the next media opens with. Asking the library walks the audio output's variables
// under their locks, so it is asked after a pass with events, for another player or setting,
// and otherwise ten times a second. Main thread.
#pragma once

#include <cstdint>
#include <optional>

struct libvlc_media_player_t;

namespace tl::app {

class VolumeReading {
 public:
  // The volume shown now, asked at once.
  static int Shown(libvlc_media_player_t* player, int setting);
  // Shown when it is due again; nullopt while the last answer holds.
  std::optional<int> Due(libvlc_media_player_t* player, int setting, bool events, uint64_t nowMs);

 private:
  static constexpr uint64_t kRefreshMs = 100;
  bool asked_ = false;
  libvlc_media_player_t* player_ = nullptr;
  int setting_ = 0;
  uint64_t atMs_ = 0;
};

}  // namespace tl::app
