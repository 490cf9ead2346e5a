// Media references, options and statistics, and the media hand-over to a player.
#include <vlc/vlc.h>

#include "playback/vlc_lib/vlc_lib.h"

namespace vlc_lib {

void RetainMedia(libvlc_media_t* media) {
  if (media != nullptr) libvlc_media_retain(media);
}

// Drops one reference; the media is destroyed only when its last holder has let go.
void ReleaseMedia(libvlc_media_t* media) {
  if (media != nullptr) libvlc_media_release(media);
}

void AddMediaOption(libvlc_media_t* media, const std::string& option) {
  if (media == nullptr) return;
  // An option that maps to an empty string is dropped silently, so the media never sees it.
  const std::string mapped = platform::MapMediaOption(option);
  if (!mapped.empty()) libvlc_media_add_option(media, mapped.c_str());
}

// Takes over the caller's reference: it is released here even when the player is null, so the
// caller must not release it again. The player holds its own reference once the media is set.
void SetPlayerMedia(libvlc_media_player_t* player, libvlc_media_t* media) {
  ExpectPlayerMedia(player, media);
  if (player != nullptr) libvlc_media_player_set_media(player, media);
  ReleaseMedia(media);
}

uint64_t GetDecodedVideoCount(libvlc_media_t* media) {
  if (media == nullptr) return 0;
  libvlc_media_stats_t stats{};
  if (!libvlc_media_get_stats(media, &stats)) return 0;
  // A negative counter is cut to 0, because the cast would turn -1 into 18446744073709551615.
  return stats.i_decoded_video < 0 ? 0 : static_cast<uint64_t>(stats.i_decoded_video);
}

}  // namespace vlc_lib
