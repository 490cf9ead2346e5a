// Audio output devices from the library's own device list (PulseAudio or ALSA). Ids are
// "<module>:<device>"; the module is the one the player's output uses.
#include <vlc/vlc.h>

#include <algorithm>
#include <fstream>

#include "platform/strict_utf8.h"
#include "playback/vlc_lib/vlc3_core_objects.h"
#include "playback/vlc_lib/vlc_lib_private.h"

namespace vlc_lib {
namespace {

struct Device {
  std::string id;
  std::string device;  // the library's device text
  std::wstring name;
};

std::vector<std::string> ModuleNames() {
  std::vector<std::string> names;
  std::string_view list = AudioOutputModules();
  while (!list.empty()) {
    const size_t comma = list.find(',');
    if (comma != 0) names.emplace_back(list.substr(0, comma));
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return names;
}

void Append(std::vector<Device>& out, const std::string& module, libvlc_audio_output_device_t* list) {
  for (auto* d = list; d != nullptr; d = d->p_next) {
    if (d->psz_device == nullptr || d->psz_device[0] == '\0') continue;
    Device device;
    device.device = d->psz_device;
    device.id = module + ":" + device.device;
    if (d->psz_description != nullptr) device.name = platform::Utf8ToWide(d->psz_description);
    if (device.name.empty()) device.name = platform::Utf8ToWide(d->psz_device);
    out.push_back(std::move(device));
  }
}

// The devices of the platform's modules as a short-lived instance sees them.
std::vector<Device> SystemDevices() {
  std::vector<Device> out;
  const char* args[] = {"--ignore-config", "--quiet"};
  libvlc_instance_t* instance = libvlc_new(2, args);
  if (instance == nullptr) return out;
  for (const auto& module : ModuleNames()) {
    libvlc_audio_output_device_t* list = libvlc_audio_output_device_list_get(instance, module.c_str());
    Append(out, module, list);
    libvlc_audio_output_device_list_release(list);
  }
  libvlc_release(instance);
  return out;
}

// The devices of the player's output, or without a player those of the system. The
// player's list does not name its module: a device the system list knows takes its id
// from there.
std::vector<Device> Devices(libvlc_media_player_t* player) {
  std::vector<Device> system = SystemDevices();
  if (player == nullptr) return system;
  std::vector<Device> out;
  libvlc_audio_output_device_t* list = libvlc_audio_output_device_enum(player);
  const std::vector<std::string> modules = ModuleNames();
  Append(out, modules.empty() ? std::string() : modules.front(), list);
  libvlc_audio_output_device_list_release(list);
  for (auto& d : out) {
    for (const auto& known : system) {
      if (known.device == d.device) {
        d.id = known.id;
        break;
      }
    }
  }
  return out;
}

bool HasAudioOutput(libvlc_media_player_t* player) {
  bool found = false;
  core::ForEachChild(player, "audio output", [&](void*) { found = true; });
  return found;
}

// The kernel lists its sound cards one per entry, each line of an entry starting with
// the card's number; without a card it says "--- no soundcards ---".
bool HasSoundCard() {
  std::ifstream cards("/proc/asound/cards");
  std::string line;
  while (std::getline(cards, line)) {
    const size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos && line[first] >= '0' && line[first] <= '9') return true;
  }
  return false;
}

}  // namespace

void GetAudioOutputDevices(libvlc_media_player_t* player, std::vector<AudioOutputDeviceInfo>* list,
                           std::string* current_id) {
  const std::vector<Device> devices = Devices(player);
  std::string current;
  if (player != nullptr) {
    char* raw = libvlc_audio_output_device_get(player);
    if (raw != nullptr) {
      for (const auto& d : devices) {
        if (d.device == raw) {
          current = d.id;
          break;
        }
      }
      libvlc_free(raw);
    }
  }
  if (current_id != nullptr) *current_id = current;
  if (list == nullptr) return;
  list->clear();
  for (const auto& d : devices) list->push_back(AudioOutputDeviceInfo{d.id, d.name, !current.empty() && d.id == current});
}

bool HasSystemAudioOutputId(const std::string& id) {
  if (id.empty()) return true;
  for (const auto& d : Devices(nullptr)) {
    if (d.id == id) return true;
  }
  return false;
}

bool GetSystemDefaultAudioOutputName(std::wstring* out) {
  if (out == nullptr) return false;
  out->clear();
  // ALSA names its default device "default"; PulseAudio's list starts with its default sink.
  const std::vector<Device> devices = Devices(nullptr);
  if (devices.empty()) return false;
  const Device* chosen = &devices.front();
  for (const auto& d : devices) {
    if (d.device == "default") {
      chosen = &d;
      break;
    }
  }
  *out = chosen->name;
  return !out->empty();
}

bool platform::SelectAudioOutput(libvlc_media_player_t* player, bool, bool) {
  if (player == nullptr) return false;
  std::vector<std::string> modules = ModuleNames();
  // ALSA's module loads without a sound card and fails only once it is asked to play, which
  // would leave the media without a working output (and the modules after it untried). As
  // the last one it is kept: ALSA's own configuration may play without a card.
  const auto alsa = std::find(modules.begin(), modules.end(), "alsa");
  if (alsa != modules.end() && alsa + 1 != modules.end() && !HasSoundCard()) modules.erase(alsa);
  // The library makes the module it is given strict ("name,none"), so each is tried in
  // turn; the first that makes an output is kept, with the rest of the list behind it for
  // an output the library makes anew.
  for (size_t i = 0; i < modules.size(); ++i) {
    if (libvlc_audio_output_set(player, modules[i].c_str()) != 0 || !HasAudioOutput(player)) continue;
    std::string rest;
    for (size_t j = i; j < modules.size(); ++j) rest += (j == i ? "" : ",") + modules[j];
    core::SetPlayerString(player, "aout", rest);
    return true;
  }
  return false;
}

bool platform::SetAudioOutputDevice(libvlc_media_player_t* player, const std::string& id) {
  if (player == nullptr) return false;
  if (id.empty()) return core::SetAudioDevice(player, nullptr);  // the system default
  for (const auto& d : Devices(player)) {
    if (d.id == id) return core::SetAudioDevice(player, d.device.c_str());
  }
  return false;
}

bool SetAudioOutputDevice(libvlc_media_player_t* player, const std::string& id) {
  return platform::SetAudioOutputDevice(player, id);
}

bool platform::ConfigureMediaAudio(libvlc_media_t* media, bool passthrough_spdif, bool passthrough_hdmi,
                                   const std::string*) {
  if (media == nullptr || (passthrough_spdif && passthrough_hdmi)) return false;
  if (passthrough_spdif || passthrough_hdmi) libvlc_media_add_option(media, ":spdif");
  return true;
}

}  // namespace vlc_lib

namespace tl::platform {

bool SupportsNativeHeadphoneMix(const std::string&) { return false; }

}  // namespace tl::platform
