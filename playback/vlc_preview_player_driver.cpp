#include "playback/vlc_preview_player_driver.h"

#include <vlc/vlc.h>

#include <vector>

#include "playback/vlc_lib.h"

namespace player_core {

VlcPreviewPlayerDriver::~VlcPreviewPlayerDriver() {
  std::vector<libvlc_media_player_t*> left;
  {
    std::lock_guard lock(mutex_);
    for (const auto& entry : watches_) left.push_back(entry.first);
  }
  for (auto* player : left) StopAndRelease(player);
}

libvlc_media_player_t* VlcPreviewPlayerDriver::CreatePlayer(libvlc_instance_t* instance) {
  libvlc_media_player_t* player = vlc_lib::CreateMediaPlayer(instance);
  if (player == nullptr) return nullptr;
  vlc_lib::SetKeyInputEnabled(player, false);
  vlc_lib::SetMouseInputEnabled(player, false);
  auto watch = std::make_unique<PlayerWatch>();
  PlayerWatch* raw = watch.get();
  {
    std::lock_guard lock(mutex_);
    watches_[player] = std::move(watch);
  }
  vlc_lib::SetPlayerEventCallback(player, &VlcPreviewPlayerDriver::OnPlayerEvent, raw);
  return player;
}

void VlcPreviewPlayerDriver::StopAndRelease(libvlc_media_player_t* player) {
  if (player == nullptr) return;
  vlc_lib::StopAsync(player);
  // Waits for a running event callback, so the watch can go afterwards.
  vlc_lib::ReleaseMediaPlayer(player);
  std::lock_guard lock(mutex_);
  watches_.erase(player);
}

libvlc_media_t* VlcPreviewPlayerDriver::CreateMedia(libvlc_instance_t* instance, const std::string& location) {
  return vlc_lib::CreateMediaForPlayback(instance, location);
}

void VlcPreviewPlayerDriver::AddMediaOption(libvlc_media_t* media, const std::string& option) {
  if (media == nullptr) return;
  const std::string mapped = vlc_lib::platform::MapMediaOption(option);
  if (!mapped.empty()) libvlc_media_add_option(media, mapped.c_str());
}

void VlcPreviewPlayerDriver::SetMedia(libvlc_media_player_t* player, libvlc_media_t* media) {
  if (PlayerWatch* watch = Watch(player)) {
    watch->ResetReports();
    watch->asked_pause.reset();
  }
  vlc_lib::ExpectPlayerMedia(player, media);
  if (player != nullptr) libvlc_media_player_set_media(player, media);
  if (media != nullptr) libvlc_media_release(media);
}

bool VlcPreviewPlayerDriver::HasInput(libvlc_media_player_t* player) {
  const int state = vlc_lib::GetState(player);
  return state == 1 || state == 2 || state == 3;  // opening, playing, paused
}

void VlcPreviewPlayerDriver::Play(libvlc_media_player_t* player) {
  PlayerWatch* watch = Watch(player);
  if (watch != nullptr && watch->asked_pause == false && HasInput(player)) return;
  vlc_lib::Play(player);
  if (watch != nullptr) watch->asked_pause = false;
}

void VlcPreviewPlayerDriver::SetPause(libvlc_media_player_t* player, bool pause) {
  PlayerWatch* watch = Watch(player);
  if (watch != nullptr && (watch->asked_pause == pause || !HasInput(player))) return;
  vlc_lib::SetPause(player, pause);
  if (watch != nullptr) watch->asked_pause = pause;
}

int64_t VlcPreviewPlayerDriver::LengthMs(libvlc_media_player_t* player) {
  return player == nullptr ? -1 : vlc_lib::GetLength(player);
}

int64_t VlcPreviewPlayerDriver::TimeMs(libvlc_media_player_t* player) {
  return player == nullptr ? -1 : vlc_lib::GetTime(player);
}

int64_t VlcPreviewPlayerDriver::SeekDelayMs(libvlc_media_player_t* player) {
  PlayerWatch* watch = Watch(player);
  if (watch == nullptr || watch->last_seek == std::chrono::steady_clock::time_point{}) return 0;
  const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                           watch->last_seek);
  return kSeekSpacingMs - since.count();
}

void VlcPreviewPlayerDriver::Seeking(PlayerWatch* watch) {
  if (watch == nullptr) return;
  // Reports made before the library acts on the seek would stand for the old picture.
  watch->ResetReports();
  watch->last_seek = std::chrono::steady_clock::now();
}

void VlcPreviewPlayerDriver::SeekTime(libvlc_media_player_t* player, int64_t time_ms) {
  Seeking(Watch(player));
  vlc_lib::SetTime(player, time_ms, false);
}

void VlcPreviewPlayerDriver::SeekPosition(libvlc_media_player_t* player, double ratio) {
  Seeking(Watch(player));
  vlc_lib::SetPosition(player, static_cast<float>(ratio), false);
}

int64_t VlcPreviewPlayerDriver::FrameTimeMs(libvlc_media_player_t* player) {
  PlayerWatch* watch = Watch(player);
  if (watch == nullptr) return -1;
  const uint64_t reports = watch->reports.load();
  const int64_t time_ms = watch->reported_ms.load();
  const bool settled = watch->reports_at_last_frame.exchange(reports) > 0;
  return settled && time_ms >= 0 ? time_ms : -1;
}

void VlcPreviewPlayerDriver::OnPlayerEvent(void* user, const vlc_lib::PlayerEvent& event) {
  // Runs with the layer's event lock held: only store.
  auto* watch = static_cast<PlayerWatch*>(user);
  if (event.kind != vlc_lib::TimeChanged) return;
  watch->reported_ms.store(event.time_ms);
  watch->reports.fetch_add(1);
}

VlcPreviewPlayerDriver::PlayerWatch* VlcPreviewPlayerDriver::Watch(libvlc_media_player_t* player) {
  std::lock_guard lock(mutex_);
  const auto it = watches_.find(player);
  return it == watches_.end() ? nullptr : it->second.get();
}

}  // namespace player_core
