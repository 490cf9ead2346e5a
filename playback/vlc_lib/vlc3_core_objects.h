// Access to the playback core's objects and variables behind the public libvlc handles.
// libvlc 3 lacks the newer library's setters for these, but its media player is a core
// object whose variables the outputs, decoders and filters inherit. The only file that
// includes the core's plug-in headers is vlc3_core_objects.cpp.
#pragma once

#include <functional>
#include <string>

struct libvlc_media_player_t;

namespace vlc_lib::core {

// Creates the variable on the player when missing and sets it. False on failure.
bool SetPlayerBool(libvlc_media_player_t* player, const char* name, bool value);
// False when the player has no such variable.
bool GetPlayerBool(libvlc_media_player_t* player, const char* name, bool* value);
bool SetPlayerInteger(libvlc_media_player_t* player, const char* name, int64_t value);
// False when the player has no such variable.
bool GetPlayerInteger(libvlc_media_player_t* player, const char* name, int64_t* value);
// A string variable that inherits its value when created; "" when unset.
std::string GetPlayerString(libvlc_media_player_t* player, const char* name);
bool SetPlayerString(libvlc_media_player_t* player, const char* name, const std::string& value);

// Calls `visit` for every child object of the player of the given kind ("video output",
// "audio output") while holding a reference to it; the object is passed as void*.
void ForEachChild(libvlc_media_player_t* player, const char* kind, const std::function<void(void*)>& visit);
// Variables of a child object seen by ForEachChild.
bool SetObjectString(void* object, const char* name, const std::string& value);
std::string GetObjectString(void* object, const char* name);
bool SetObjectInteger(void* object, const char* name, int64_t value);
// The audio output's device switch; null selects the default device. False without an
// audio output or when it refuses.
bool SetAudioDevice(libvlc_media_player_t* player, const char* device);

// What the player's audio output applies itself. The library accepts a volume or a mute
// for an output that cannot apply it (the silent output) and drops it, answering 0 and
// "not muted" ever after; a player without an output applies neither either.
struct AudioOutputControls {
  bool volume = false;
  bool mute = false;
};
AudioOutputControls AudioOutputControlsOf(libvlc_media_player_t* player);

// A text renderer of the instance's choice ("text-renderer"), loaded on a child object of
// the player as each video output loads its own; null when none loads. The renderers'
// font configuration is loaded once for all renderers alive at a time, so it stays
// loaded while this one is held. Release it before the player.
void* HoldTextRenderer(libvlc_media_player_t* player);
void ReleaseTextRenderer(void* renderer);

// The library's URI helpers; empty on failure.
std::string FixupUri(const std::string& uri);
std::string UriToPath(const std::string& uri);

// The folder of the playback library's own plug-ins; empty when the library does not say.
std::string PluginFolder();

}  // namespace vlc_lib::core
