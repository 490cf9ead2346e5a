/*
 * Passes the playback commands' requests on to borrowed objects: narration calls go to the
 * narrator, messages and reopens to the shell, and the panels' clock gives the time at which the
 * overlay is woken. Nothing is cached here, so a passthrough setting changed in the player state
 * counts from the next call.
 */
#include "host/playback_host.h"

#include <utility>

#include "core/osd_controller.h"
#include "core/player_state.h"
#include "host/text_keys.h"
#include "settings/text_lookup.h"

namespace tl {

PlaybackHost::PlaybackHost(player_core::PlayerState& state, player_core::RozoziZIPresenter& narrator,
                           const player_core::OsdHost& panels, PlaybackShell& shell)
    : state_(state), narrator_(narrator), panels_(panels), shell_(shell) {}

void PlaybackHost::StopLector() { narrator_.StopPlayback(); }

bool PlaybackHost::VolumeControlBlocked() const {
  return state_.settings.audio_spdif || state_.settings.audio_hdmi_passthrough;
}

void PlaybackHost::ShowVolumeControlBlocked() { shell_.ShowStatus(Text(text_keys::kPassthroughVolumeControl)); }

void PlaybackHost::ApplyLectorVolume() { narrator_.ApplyVolume(); }

const wchar_t* PlaybackHost::Text(const player::platform::KeyedText& text) const {
  return player_setup::core::Text(&state_.settings, text);
}

// A null text is shown as an empty string, because a std::wstring must not be built from a null
// pointer.
void PlaybackHost::ShowText(const wchar_t* text) {
  shell_.ShowStatus(text != nullptr ? std::wstring(text) : std::wstring());
}

// With an empty completion the caller learns only whether the open was started, not whether the
// media opened.
bool PlaybackHost::ReopenStoppedMedia(player_core::PlayerState&, const std::wstring& path) {
  return shell_.ReopenMedia(path, {});
}

void PlaybackHost::ReopenStoppedMediaAsync(player_core::PlayerState&, const std::wstring& path,
                                           std::function<void(bool opened)> completion) {
  shell_.ReopenMedia(path, std::move(completion));
}

void PlaybackHost::SetLectorPaused(bool paused) { narrator_.SetPaused(paused); }

void PlaybackHost::RefreshPlaybackState() {
  player_core::OsdController::WakePanels(state_.osd, true, true, panels_.NowMs());
}

}  // namespace tl
