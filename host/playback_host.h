// tl::PlaybackHost: what the playback commands need of the user interface, answered by six
// callbacks the root installs right after construction, plus the passthrough-volume message
// and the text lookup over the player state's settings. Main thread.
#pragma once

#include <functional>
#include <string>

#include "core/playback_host.h"

namespace tl {

class PlaybackHost final : public player_core::PlaybackHost {
 public:
  // The state is borrowed and outlives the host.
  explicit PlaybackHost(player_core::PlayerState& state);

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

  player_core::PlayerState* const state;
  // Each must be installed before the operation that calls it is used.
  std::function<void()> stopLector;
  std::function<void()> applyLectorVolume;
  std::function<void()> refreshPlayback;
  std::function<void(bool paused)> setLectorPaused;
  std::function<bool(const std::wstring& path, std::function<void(bool opened)> completion)> reopen;
  std::function<void(const std::wstring& text)> showText;
};

}  // namespace tl
