// tl::PlaybackHost: what the playback commands need of the user interface: the narrator that
// follows the movie (the voice-over presenter), the overlay panels woken after a command, and,
// through the application's PlaybackShell, the status line and the open road; plus the
// passthrough-volume message and the text lookup over the player state's settings. Main thread.
#pragma once

#include <functional>
#include <string>

#include "core/osd_host.h"
#include "core/playback_host.h"
#include "host/playback_shell.h"
#include "lector/rozozi_zi_presenter.h"

namespace tl {

class PlaybackHost final : public player_core::PlaybackHost {
 public:
  // All borrowed; they outlive the host. `panels`: the form user interface's clock.
  PlaybackHost(player_core::PlayerState& state, player_core::RozoziZIPresenter& narrator,
               const player_core::OsdHost& panels, PlaybackShell& shell);

  void StopLector() override;
  // While S/PDIF or HDMI passthrough is on, the output device controls the volume.
  bool VolumeControlBlocked() const override;
  void ShowVolumeControlBlocked() override;
  void ApplyLectorVolume() override;
  const wchar_t* Text(const player::platform::KeyedText& text) const override;
  void ShowText(const wchar_t* text) override;
  // The state is not read: the root's open request knows it.
  bool ReopenStoppedMedia(player_core::PlayerState& state, const std::wstring& path) override;
  // The outcome comes only through `completion`.
  void ReopenStoppedMediaAsync(player_core::PlayerState& state, const std::wstring& path,
                               std::function<void(bool opened)> completion) override;
  void SetLectorPaused(bool paused) override;
  void RefreshPlaybackState() override;

 private:
  player_core::PlayerState& state_;
  player_core::RozoziZIPresenter& narrator_;
  const player_core::OsdHost& panels_;
  PlaybackShell& shell_;
};

}  // namespace tl
