// Player output and visualization hooks over Debian's VLC 3. The libvlc media player is a
// VLC object (its common members come first), so our variables go straight onto it and
// every output, decoder and audio filter below it inherits them.
#include "libvlc-additions/tolvane_player_hooks.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include <vlc/vlc.h>

#include <vlc_common.h>

namespace {

constexpr char kContextVariable[] = "tolvane-audio-visualization-context";
// Where the fields our additions give the media player are kept.
constexpr char kAdditionsVariable[] = "tolvane-player-additions";
constexpr char kTapModule[] = "tolvane_viz_tap";
constexpr const char* kPublishedVariables[] = {
    "vout-cb-subtitle-region", "vout-cb-subtitle-opaque", "vout-cb-composition",
    "vout-cb-composition-opaque"};

// What the changed player object carries beside its stock fields.
struct PlayerAdditions {
  vlc_tolvane_audio_visualization_context* context = nullptr;
  // The output choice right after creation. VLC 3 has no "dec-dev", "gl" or "gles2";
  // "vout" and "window" are what an output mode changes here.
  std::string saved_vout;
  std::string saved_window;
};

vlc_object_t* Object(libvlc_media_player_t* player) {
  return reinterpret_cast<vlc_object_t*>(player);
}

PlayerAdditions* Additions(libvlc_media_player_t* player) {
  if (player == nullptr) return nullptr;
  return static_cast<PlayerAdditions*>(var_GetAddress(Object(player), kAdditionsVariable));
}

// Creates the address variable when missing; VLC_SUCCESS or the core's code.
int EnsureAddressVariable(vlc_object_t* object, const char* name) {
  if (var_Type(object, name) != 0) return VLC_SUCCESS;
  return var_Create(object, name, VLC_VAR_ADDRESS);
}

void SetAddress(vlc_object_t* object, const char* name, void* value) {
  if (EnsureAddressVariable(object, name) == VLC_SUCCESS) var_SetAddress(object, name, value);
}

std::string StringVariable(vlc_object_t* object, const char* name) {
  char* value = var_GetString(object, name);
  std::string result = value ? value : "";
  free(value);
  return result;
}

bool HasToken(const std::string& list, const char* token) {
  size_t start = 0;
  while (start <= list.size()) {
    const size_t end = list.find_first_of(" :", start);
    const size_t stop = end == std::string::npos ? list.size() : end;
    if (list.compare(start, stop - start, token) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

// The player's audio output, held; null when it has none. VLC 3 keeps it as a child of
// the media player from the player's creation on.
vlc_object_t* HoldAudioOutput(vlc_object_t* player) {
  vlc_list_t* children = vlc_list_children(player);
  if (children == nullptr) return nullptr;
  vlc_object_t* found = nullptr;
  for (int i = 0; i < children->i_count; ++i) {
    auto* child = static_cast<vlc_object_t*>(children->p_values[i].p_address);
    if (child->obj.object_type != nullptr &&
        std::strcmp(child->obj.object_type, "audio output") == 0) {
      found = static_cast<vlc_object_t*>(vlc_object_hold(child));
      break;
    }
  }
  vlc_list_release(children);
  return found;
}

}  // namespace

libvlc_media_player_t* libvlc_tolvane_media_player_new(libvlc_instance_t* instance) {
  if (instance == nullptr) return nullptr;
  libvlc_media_player_t* player = libvlc_media_player_new(instance);
  if (player == nullptr) return nullptr;
  auto* context = vlc_tolvane_audio_visualization_context_create();
  auto* additions = context ? new (std::nothrow) PlayerAdditions() : nullptr;
  vlc_object_t* object = Object(player);
  if (additions == nullptr || var_Create(object, kContextVariable, VLC_VAR_ADDRESS) != VLC_SUCCESS ||
      var_Create(object, kAdditionsVariable, VLC_VAR_ADDRESS) != VLC_SUCCESS) {
    delete additions;
    libvlc_media_player_release(player);
    vlc_tolvane_audio_visualization_context_destroy(context);
    return nullptr;
  }
  additions->context = context;
  var_SetAddress(object, kContextVariable, context);
  var_SetAddress(object, kAdditionsVariable, additions);
  for (const char* name : kPublishedVariables) SetAddress(object, name, nullptr);
  additions->saved_vout = StringVariable(object, "vout");
  additions->saved_window = StringVariable(object, "window");
  return player;
}

void libvlc_tolvane_media_player_release(libvlc_media_player_t* player) {
  if (player == nullptr) return;
  PlayerAdditions* additions = Additions(player);
  if (additions == nullptr) {
    libvlc_media_player_release(player);
    return;
  }
  // Detach first: the audio thread may still run a block until the player is gone.
  vlc_tolvane_audio_visualization_context_set_callback(additions->context, nullptr, nullptr);
  libvlc_media_player_release(player);
  vlc_tolvane_audio_visualization_context_destroy(additions->context);
  delete additions;
}

void libvlc_media_player_detach_output_callbacks(libvlc_media_player_t* player) {
  PlayerAdditions* additions = Additions(player);
  if (additions == nullptr) return;
  vlc_object_t* object = Object(player);
  var_SetString(object, "vout", additions->saved_vout.c_str());
  var_SetString(object, "window", additions->saved_window.c_str());
  for (const char* name : kPublishedVariables) SetAddress(object, name, nullptr);
}

void libvlc_video_set_cvpx_callbacks(libvlc_media_player_t* player,
                                     libvlc_video_cvpx_display_cb display, void* opaque) {
  if (player == nullptr) return;
  // VLC 3's stock output setters install no detach hook, so there is none to run here.
  vlc_object_t* object = Object(player);
  SetAddress(object, "tl-cvpx-display", reinterpret_cast<void*>(display));
  SetAddress(object, "tl-cvpx-data", opaque);
  // "none" after our module: no other output is tried when ours declines.
  var_SetString(object, "vout", "tolvane_cvpx,none");
  // Our output draws nowhere itself, so the video output must not open a window of its own
  // (VLC 3 makes one as soon as the output starts, an X window over the application's).
  // VLC 3 has no "dummy" window module: "none" loads none.
  var_SetString(object, "window", "none");
}

void libvlc_video_set_frame_times(libvlc_media_player_t* player, TolvaneFrameTimes* times) {
  if (player == nullptr) return;
  SetAddress(Object(player), "tl-frame-times", times);
}

void libvlc_video_set_cvpx_overlay_callbacks(libvlc_media_player_t* player,
                                             libvlc_video_cvpx_overlay_cb overlay, void* opaque) {
  if (player == nullptr) return;
  SetAddress(Object(player), "tl-cvpx-overlay", reinterpret_cast<void*>(overlay));
  SetAddress(Object(player), "tl-cvpx-overlay-data", opaque);
}

void libvlc_video_set_subtitle_region_callback(libvlc_media_player_t* player,
                                               libvlc_video_subtitle_region_cb callback,
                                               void* opaque) {
  if (player == nullptr) return;
  SetAddress(Object(player), "vout-cb-subtitle-region", reinterpret_cast<void*>(callback));
  SetAddress(Object(player), "vout-cb-subtitle-opaque", opaque);
}

void libvlc_video_set_composition_callback(libvlc_media_player_t* player,
                                           libvlc_video_composition_cb callback, void* opaque) {
  if (player == nullptr) return;
  SetAddress(Object(player), "vout-cb-composition", reinterpret_cast<void*>(callback));
  SetAddress(Object(player), "vout-cb-composition-opaque", opaque);
}

vlc_object_t* libvlc_tolvane_get_player_object(libvlc_media_player_t* player) {
  return player ? Object(player) : nullptr;
}

int libvlc_audio_visualization_set_callback(libvlc_media_player_t* player,
                                            libvlc_audio_visualization_cb callback,
                                            void* opaque) {
  PlayerAdditions* additions = Additions(player);
  if (additions == nullptr || additions->context == nullptr) return -EINVAL;
  if (callback == nullptr) {
    vlc_tolvane_audio_visualization_context_set_callback(additions->context, nullptr, opaque);
    return 0;
  }
  switch (libvlc_media_player_get_state(player)) {
    case libvlc_Opening:
    case libvlc_Buffering:
    case libvlc_Playing:
    case libvlc_Paused:
      return libvlc_tolvane_generic_error;
    default:
      break;
  }

  vlc_object_t* object = Object(player);
  if (EnsureAddressVariable(object, kContextVariable) != VLC_SUCCESS) {
    return libvlc_tolvane_generic_error;
  }
  if (int code = var_SetAddress(object, kContextVariable, additions->context); code != VLC_SUCCESS) {
    return code;
  }

  std::string filters = StringVariable(object, "audio-filter");
  if (!HasToken(filters, kTapModule)) {
    filters += filters.empty() ? kTapModule : std::string(":") + kTapModule;
    if (int code = var_SetString(object, "audio-filter", filters.c_str()); code != VLC_SUCCESS) {
      return code;
    }
  }

  vlc_object_t* aout = HoldAudioOutput(object);
  if (aout == nullptr) return libvlc_tolvane_generic_error;
  if (EnsureAddressVariable(aout, kContextVariable) != VLC_SUCCESS) {
    vlc_object_release(aout);
    return libvlc_tolvane_generic_error;
  }
  int code = var_SetAddress(aout, kContextVariable, additions->context);
  // Enabling the filter: VLC 3 builds the output's filter chain from the output's own
  // "audio-filter" at the next start (it copied the player's value when it was made), so
  // the new list goes there too.
  if (code == VLC_SUCCESS) code = var_SetString(aout, "audio-filter", filters.c_str());
  vlc_object_release(aout);
  if (code != VLC_SUCCESS) return code;

  vlc_tolvane_audio_visualization_context_set_callback(additions->context, callback, opaque);
  return 0;
}
