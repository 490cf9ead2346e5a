// Player output and visualization hooks: what our playback-library additions put on a
// media player so that our plug-ins (the surface video output, the visualization tap)
// can reach the application. The functions only write player variables; the plug-ins
// read them, by inheritance, when the playback core opens them.
//
// Create players with libvlc_tolvane_media_player_new and release them with
// libvlc_tolvane_media_player_release: Debian's libvlc cannot be changed, so these two
// carry what the player's own creation and release would do.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

#include "libvlc-additions/tolvane_export.h"
#include "libvlc-additions/tolvane_visualization_context.h"

namespace tl::platform {
class PixelBuffer;
}
class TolvaneFrameTimes;
struct libvlc_instance_t;
struct libvlc_media_player_t;
struct vlc_object_t;
struct libvlc_video_output_subtitle_region_t;
struct libvlc_video_composition_t;

// The playback core's generic error, as the functions of this header report it.
inline constexpr int libvlc_tolvane_generic_error = INT_MIN;

// One subtitle region for the overlay callback; valid only during the call.
struct libvlc_cvpx_overlay_region {
  const uint8_t* pixels;   // first visible pixel, 8-bit RGBA, straight alpha
  uint32_t sourceWidth;    // visible size of the region picture, pixels
  uint32_t sourceHeight;
  uint32_t pitch;          // bytes per row
  int32_t x;               // placement in display coordinates
  int32_t y;
  uint32_t placeWidth;     // placement size in display coordinates; scaling is the receiver's
  uint32_t placeHeight;
  uint8_t alpha;           // opacity of the whole region, 0 to 255
};

// One displayed picture, on the video output thread. The buffer is lent for the call
// (PixelBufferRef::Share keeps it). Visible size and sample aspect ratio are those of the
// upright picture in the buffer (a rotated source reports its rotated size).
typedef void (*libvlc_video_cvpx_display_cb)(void* opaque, tl::platform::PixelBuffer* buffer,
                                             unsigned visibleWidth, unsigned visibleHeight,
                                             unsigned sarNum, unsigned sarDen);
// The overlay set changed, on the video output thread before the picture it belongs to.
// (opaque, 1, 1, null, 0) means no overlay is shown any more.
typedef void (*libvlc_video_cvpx_overlay_cb)(void* opaque, unsigned displayWidth,
                                             unsigned displayHeight,
                                             const libvlc_cvpx_overlay_region* regions,
                                             size_t count);
// Published only; no module of ours calls them.
typedef void (*libvlc_video_subtitle_region_cb)(void* opaque,
                                                libvlc_video_output_subtitle_region_t* region);
typedef void (*libvlc_video_composition_cb)(void* opaque,
                                            libvlc_video_composition_t* composition);

// A media player with its visualization context and our variables; null when the player
// or the context cannot be made (no error text).
TOLVANE_VLC_API libvlc_media_player_t* libvlc_tolvane_media_player_new(libvlc_instance_t* instance);
// Releases a player made by libvlc_tolvane_media_player_new, which must hold its only
// reference: detaches the visualization callback, releases the player (its audio output
// and tap go with it), then drops the player's hold on the context. Null is ignored.
TOLVANE_VLC_API void libvlc_tolvane_media_player_release(libvlc_media_player_t* player);

// Restores the output choice the player had when created and clears the published
// subtitle-region and composition variables.
TOLVANE_VLC_API void libvlc_media_player_detach_output_callbacks(libvlc_media_player_t* player);

// Routes the player's next video output to our surface output: "vout" becomes
// "tolvane_cvpx,none". A running output keeps what it read when it opened.
TOLVANE_VLC_API void libvlc_video_set_cvpx_callbacks(libvlc_media_player_t* player,
                                                     libvlc_video_cvpx_display_cb display,
                                                     void* opaque);
// Keeps the times of the player's pictures in `times` from its next input on (null: no
// longer). The record must outlive the player's inputs.
TOLVANE_VLC_API void libvlc_video_set_frame_times(libvlc_media_player_t* player, TolvaneFrameTimes* times);
// Sets only the overlay variables; the output choice is untouched.
TOLVANE_VLC_API void libvlc_video_set_cvpx_overlay_callbacks(libvlc_media_player_t* player,
                                                             libvlc_video_cvpx_overlay_cb overlay,
                                                             void* opaque);
TOLVANE_VLC_API void libvlc_video_set_subtitle_region_callback(
    libvlc_media_player_t* player, libvlc_video_subtitle_region_cb callback, void* opaque);
TOLVANE_VLC_API void libvlc_video_set_composition_callback(libvlc_media_player_t* player,
                                                           libvlc_video_composition_cb callback,
                                                           void* opaque);

// The playback core's object behind the media player (in VLC 3 the player itself), for
// direct variable calls. No reference is taken; valid while the player exists.
TOLVANE_VLC_API vlc_object_t* libvlc_tolvane_get_player_object(libvlc_media_player_t* player);

// Registers the PCM callback of the visualization tap and puts the tap into the player's
// audio filters. 0 on success; -EINVAL for a null player or one not made by
// libvlc_tolvane_media_player_new; libvlc_tolvane_generic_error while the player is opening,
// playing or paused, or when it has no audio output; -ENOMEM; or the core's own code. A null
// callback only detaches (allowed at any time); once this returns, the previous callback
// is not called again. Steps already done stay done after a failure.
TOLVANE_VLC_API int libvlc_audio_visualization_set_callback(libvlc_media_player_t* player,
                                                            libvlc_audio_visualization_cb callback,
                                                            void* opaque);
