/*
 * Reaches through a libvlc player to the core object behind it, to work with that object's
 * variables and children and to load a renderer module on it. The scalar setters create a missing
 * variable before setting it, while the scalar getters report its absence. Child objects leave the
 * walk as void* and are cast back where they are used. Strings the core allocates are copied and
 * freed before a function returns.
 */
#include "playback/vlc_lib/vlc3_core_objects.h"

#include <cstdlib>

#include <vlc_common.h>
#include <vlc_configuration.h>
#include <vlc_aout.h>
#include <vlc_es.h>
#include <vlc_filter.h>
#include <vlc_modules.h>
#include <vlc_url.h>
#include <vlc_variables.h>

namespace vlc_lib::core {
namespace {

// A libvlc 3 media player starts with the core object header, as libvlc's own video
// callbacks rely on.
vlc_object_t* AsObject(libvlc_media_player_t* player) { return reinterpret_cast<vlc_object_t*>(player); }

// A variable that exists is kept with its value and type; `type` counts only when one is created.
// var_Type answers 0 for a missing variable.
bool Ensure(vlc_object_t* object, const char* name, int type) {
  if (var_Type(object, name) != 0) return true;
  return var_Create(object, name, type) == VLC_SUCCESS;
}

}  // namespace

bool SetPlayerBool(libvlc_media_player_t* player, const char* name, bool value) {
  if (player == nullptr) return false;
  vlc_object_t* object = AsObject(player);
  // The set runs the variable's callbacks on this thread before it returns, so the caller must
  // hold no lock that one of them takes.
  return Ensure(object, name, VLC_VAR_BOOL) && var_SetBool(object, name, value) == VLC_SUCCESS;
}

bool GetPlayerBool(libvlc_media_player_t* player, const char* name, bool* value) {
  // Checked first because var_GetBool cannot tell a missing variable from false; on failure
  // `*value` stays untouched.
  if (player == nullptr || value == nullptr || var_Type(AsObject(player), name) == 0) return false;
  *value = var_GetBool(AsObject(player), name);
  return true;
}

bool SetPlayerInteger(libvlc_media_player_t* player, const char* name, int64_t value) {
  if (player == nullptr) return false;
  vlc_object_t* object = AsObject(player);
  return Ensure(object, name, VLC_VAR_INTEGER) && var_SetInteger(object, name, value) == VLC_SUCCESS;
}

bool GetPlayerInteger(libvlc_media_player_t* player, const char* name, int64_t* value) {
  if (player == nullptr || value == nullptr || var_Type(AsObject(player), name) == 0) return false;
  *value = var_GetInteger(AsObject(player), name);
  return true;
}

void* HoldTextRenderer(libvlc_media_player_t* player) {
  if (player == nullptr) return nullptr;
  auto* text = static_cast<filter_t*>(vlc_object_create(AsObject(player), sizeof(filter_t)));
  if (text == nullptr) return nullptr;
  // Set up as the core sets up the subtitle unit's own renderer.
  es_format_Init(&text->fmt_in, VIDEO_ES, 0);
  es_format_Init(&text->fmt_out, VIDEO_ES, 0);
  text->fmt_out.video.i_width = text->fmt_out.video.i_visible_width = 32;
  text->fmt_out.video.i_height = text->fmt_out.video.i_visible_height = 32;
  // The "$" makes the core read the module's name from the variable "text-renderer", inherited
  // from the instance: with --text-renderer=freetype it tries freetype first. The false lets
  // another renderer load when that one does not.
  text->p_module = module_need(text, "text renderer", "$text-renderer", false);
  if (text->p_module == nullptr) {
    vlc_object_release(text);
    return nullptr;
  }
  return text;
}

void ReleaseTextRenderer(void* renderer) {
  if (renderer == nullptr) return;
  auto* text = static_cast<filter_t*>(renderer);
  // The module closes first, while the object and formats it may still use exist; the object goes
  // last.
  module_unneed(text, text->p_module);
  es_format_Clean(&text->fmt_in);
  es_format_Clean(&text->fmt_out);
  vlc_object_release(text);
}

std::string GetPlayerString(libvlc_media_player_t* player, const char* name) {
  if (player == nullptr) return {};
  vlc_object_t* object = AsObject(player);
  // Even this read creates the variable on the player, which is how an inherited value gets there.
  if (!Ensure(object, name, VLC_VAR_STRING | VLC_VAR_DOINHERIT)) return {};
  return GetObjectString(object, name);
}

bool SetPlayerString(libvlc_media_player_t* player, const char* name, const std::string& value) {
  if (player == nullptr) return false;
  vlc_object_t* object = AsObject(player);
  return Ensure(object, name, VLC_VAR_STRING | VLC_VAR_DOINHERIT) &&
         var_SetString(object, name, value.c_str()) == VLC_SUCCESS;
}

void ForEachChild(libvlc_media_player_t* player, const char* kind, const std::function<void(void*)>& visit) {
  if (player == nullptr) return;
  // The list holds a reference to each direct child, so they stay alive during the visits; deeper
  // descendants are not visited.
  vlc_list_t* children = vlc_list_children(AsObject(player));
  if (children == nullptr) return;
  for (int i = 0; i < children->i_count; ++i) {
    auto* child = static_cast<vlc_object_t*>(children->p_values[i].p_address);
    if (child != nullptr && child->obj.object_type != nullptr &&
        std::string(child->obj.object_type) == kind) {
      visit(child);
    }
  }
  vlc_list_release(children);
}

bool SetObjectString(void* object, const char* name, const std::string& value) {
  auto* o = static_cast<vlc_object_t*>(object);
  if (o == nullptr || !Ensure(o, name, VLC_VAR_STRING | VLC_VAR_DOINHERIT)) return false;
  return var_SetString(o, name, value.c_str()) == VLC_SUCCESS;
}

std::string GetObjectString(void* object, const char* name) {
  auto* o = static_cast<vlc_object_t*>(object);
  // Unlike GetPlayerString, this creates nothing: a missing variable and an empty one both give
  // "".
  if (o == nullptr || var_Type(o, name) == 0) return {};
  char* value = var_GetString(o, name);
  std::string out = value != nullptr ? value : "";
  free(value);
  return out;
}

bool SetObjectInteger(void* object, const char* name, int64_t value) {
  auto* o = static_cast<vlc_object_t*>(object);
  if (o == nullptr || !Ensure(o, name, VLC_VAR_INTEGER | VLC_VAR_DOINHERIT)) return false;
  return var_SetInteger(o, name, value) == VLC_SUCCESS;
}

bool SetAudioDevice(libvlc_media_player_t* player, const char* device) {
  bool done = false;
  bool found = false;
  ForEachChild(player, "audio output", [&](void* object) {
    // The walk cannot be stopped early, so later outputs are skipped here, even when the first one
    // refused the device.
    if (found) return;
    found = true;
    done = aout_DeviceSet(static_cast<audio_output_t*>(object), device) == 0;
  });
  return done;
}

AudioOutputControls AudioOutputControlsOf(libvlc_media_player_t* player) {
  AudioOutputControls controls;
  bool found = false;
  ForEachChild(player, "audio output", [&](void* object) {
    if (found) return;
    found = true;
    const auto* output = static_cast<const audio_output_t*>(object);
    // An output module leaves a callback null for what it cannot apply: with volume_set alone,
    // volume is true and mute false.
    controls.volume = output->volume_set != nullptr;
    controls.mute = output->mute_set != nullptr;
  });
  return controls;
}

std::string FixupUri(const std::string& uri) {
  char* fixed = vlc_uri_fixup(uri.c_str());
  std::string out = fixed != nullptr ? fixed : "";
  free(fixed);
  return out;
}

std::string UriToPath(const std::string& uri) {
  char* path = vlc_uri2path(uri.c_str());
  std::string out = path != nullptr ? path : "";
  free(path);
  return out;
}

std::string PluginFolder() {
  char* lib = config_GetLibDir();
  if (lib == nullptr) return {};
  // No slash at the end: the warm-up adds one before each plug-in's relative name.
  std::string folder = std::string(lib) + "/plugins";
  std::free(lib);
  return folder;
}

}  // namespace vlc_lib::core
