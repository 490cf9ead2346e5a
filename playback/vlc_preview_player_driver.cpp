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
  auto watch = std::make_unique<TimeWatch>();
  TimeWatch* raw = watch.get();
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
  if (TimeWatch* watch = Watch(player)) watch->reported_ms.store(-1);
  vlc_lib::ExpectPlayerMedia(player, media);
  if (player != nullptr) libvlc_media_player_set_media(player, media);
  if (media != nullptr) libvlc_media_release(media);
}

void VlcPreviewPlayerDriver::Play(libvlc_media_player_t* player) { vlc_lib::Play(player); }

void VlcPreviewPlayerDriver::SetPause(libvlc_media_player_t* player, bool pause) { vlc_lib::SetPause(player, pause); }

int64_t VlcPreviewPlayerDriver::LengthMs(libvlc_media_player_t* player) {
  return player == nullptr ? -1 : vlc_lib::GetLength(player);
}

int64_t VlcPreviewPlayerDriver::TimeMs(libvlc_media_player_t* player) {
  return player == nullptr ? -1 : vlc_lib::GetTime(player);
}

void VlcPreviewPlayerDriver::SeekTime(libvlc_media_player_t* player, int64_t time_ms) {
  // Reports made before the library acts on the seek would stand for the old picture.
  if (TimeWatch* watch = Watch(player)) watch->reported_ms.store(-1);
  vlc_lib::SetTime(player, time_ms, false);
}

void VlcPreviewPlayerDriver::SeekPosition(libvlc_media_player_t* player, double ratio) {
  if (TimeWatch* watch = Watch(player)) watch->reported_ms.store(-1);
  vlc_lib::SetPosition(player, static_cast<float>(ratio), false);
}

int64_t VlcPreviewPlayerDriver::ReportedTimeMs(libvlc_media_player_t* player) {
  TimeWatch* watch = Watch(player);
  return watch == nullptr ? -1 : watch->reported_ms.load();
}

void VlcPreviewPlayerDriver::OnPlayerEvent(void* user, const vlc_lib::PlayerEvent& event) {
  // Runs with the layer's event lock held: only store.
  auto* watch = static_cast<TimeWatch*>(user);
  if (event.kind == vlc_lib::TimeChanged) watch->reported_ms.store(event.time_ms);
}

VlcPreviewPlayerDriver::TimeWatch* VlcPreviewPlayerDriver::Watch(libvlc_media_player_t* player) {
  std::lock_guard lock(mutex_);
  const auto it = watches_.find(player);
  return it == watches_.end() ? nullptr : it->second.get();
}

}  // namespace player_core
