#include "host/playback_host.h"

#include <utility>

#include "core/player_state.h"
#include "host/text_keys.h"
#include "settings/text_lookup.h"

namespace tl {

PlaybackHost::PlaybackHost(player_core::PlayerState& state) : state(&state) {}

void PlaybackHost::StopLector() { stopLector(); }

bool PlaybackHost::VolumeControlBlocked() const {
  return state->settings.audio_spdif || state->settings.audio_hdmi_passthrough;
}

void PlaybackHost::ShowVolumeControlBlocked() { showText(Text(text_keys::kPassthroughVolumeControl)); }

void PlaybackHost::ApplyLectorVolume() { applyLectorVolume(); }

const wchar_t* PlaybackHost::Text(const player::platform::KeyedText& text) const {
  return player_setup::core::Text(&state->settings, text);
}

void PlaybackHost::ShowText(const wchar_t* text) { showText(text != nullptr ? std::wstring(text) : std::wstring()); }

bool PlaybackHost::ReopenStoppedMedia(player_core::PlayerState&, const std::wstring& path) { return reopen(path, {}); }

void PlaybackHost::ReopenStoppedMediaAsync(player_core::PlayerState&, const std::wstring& path,
                                           std::function<void(bool opened)> completion) {
  reopen(path, std::move(completion));
}

void PlaybackHost::SetLectorPaused(bool paused) { setLectorPaused(paused); }

void PlaybackHost::RefreshPlaybackState() { refreshPlayback(); }

}  // namespace tl
