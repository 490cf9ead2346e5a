// The callbacks of our surface video output on a player (player variables that the
// output reads when the playback core opens it).
#include "libvlc-additions/tolvane_player_hooks.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "playback/vlc_lib/vlc_lib_private.h"

namespace vlc_lib {

void SetFrameTimes(libvlc_media_player_t* player, TolvaneFrameTimes* times) {
  if (player != nullptr) RouteFrameTimes(player, times);
}

void SetSurfaceDisplayCallback(libvlc_media_player_t* player, libvlc_video_cvpx_display_cb display,
                               void* opaque) {
  if (player != nullptr) RouteShownPictures(player, display, opaque);
}

void SetSurfaceOverlayCallback(libvlc_media_player_t* player, libvlc_video_cvpx_overlay_cb overlay,
                               void* opaque) {
  if (player != nullptr) libvlc_video_set_cvpx_overlay_callbacks(player, overlay, opaque);
}

}  // namespace vlc_lib
