#include "playback/vlc_preview_player_driver.h"

#include <climits>
#include <cstring>
#include <vector>

#include "playback/vlc_lib/vlc_lib.h"

namespace player_core {
namespace {

int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

bool VlcDecoderBarrier::IsPrerollEnd(const char* module, const char* format) {
  return module != nullptr && format != nullptr && std::strcmp(module, "main") == 0 &&
         std::strcmp(format, "end of video preroll") == 0;
}

VlcPreviewPlayerDriver::VlcPreviewPlayerDriver(std::shared_ptr<const VlcDecoderBarrier> barrier)
    : barrier_(std::move(barrier)) {}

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
  vlc_lib::AddMediaOption(media, option);
}

void VlcPreviewPlayerDriver::SetMedia(libvlc_media_player_t* player, libvlc_media_t* media) {
  if (PlayerWatch* watch = Watch(player)) {
    Seeking(watch, -1);
    watch->seeked = false;
    watch->asked_pause.reset();
  }
  vlc_lib::SetPlayerMedia(player, media);
}

bool VlcPreviewPlayerDriver::HasInput(libvlc_media_player_t* player) {
  const int state = vlc_lib::GetState(player);
  return state == 1 || state == 2 || state == 3;  // opening, playing, paused
}

void VlcPreviewPlayerDriver::Play(libvlc_media_player_t* player) {
  // A running input is left as it is: the worker pauses it for the seek right after, and
  // resuming it in between only adds pictures from before the seek.
  if (HasInput(player)) return;
  vlc_lib::Play(player);
  if (PlayerWatch* watch = Watch(player)) watch->asked_pause = false;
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
  if (watch == nullptr) return 0;
  const int64_t now_ms = SteadyMs();
  if (!watch->delay_asked) watch->delay_asked = std::chrono::steady_clock::now();
  if (watch->asked_pause == true && vlc_lib::GetState(player) == 2) {
    const auto waited = std::chrono::steady_clock::now() - *watch->delay_asked;
    const int64_t left_ms = kPauseWaitMs - std::chrono::duration_cast<std::chrono::milliseconds>(waited).count();
    if (left_ms > 0) return left_ms;
  }
  // A seek the library has acted on holds nothing back.
  if (!watch->seeked || watch->refill.load() == 2) return 0;
  return kSeekSpacingMs - (now_ms - watch->seek_ms.load());
}

void VlcPreviewPlayerDriver::Seeking(PlayerWatch* watch, int64_t target_ms) {
  if (watch == nullptr) return;
  // What the library tells from now on until it acts on the seek is about the old place.
  watch->refill.store(0);
  watch->reports.store(0);
  watch->reported_ms.store(-1);
  watch->target_ms.store(target_ms);
  watch->barrier_at_seek.store(barrier_ ? barrier_->count() : 0);
  watch->reports_at_barrier.store(UINT64_MAX);
  watch->sure_at_last_frame.store(false);
  watch->seek_ms.store(SteadyMs());
  watch->seeked = true;
  watch->delay_asked.reset();
}

void VlcPreviewPlayerDriver::SeekTime(libvlc_media_player_t* player, int64_t time_ms) {
  Seeking(Watch(player), time_ms);
  vlc_lib::SetTime(player, time_ms, false);
}

void VlcPreviewPlayerDriver::SeekPosition(libvlc_media_player_t* player, double ratio) {
  const int64_t length_ms = LengthMs(player);
  Seeking(Watch(player), length_ms > 0 ? static_cast<int64_t>(static_cast<double>(length_ms) * ratio) : -1);
  vlc_lib::SetPosition(player, static_cast<float>(ratio), false);
}

int64_t VlcPreviewPlayerDriver::FrameTimeMs(libvlc_media_player_t* player) {
  PlayerWatch* watch = Watch(player);
  if (watch == nullptr) return -1;
  const uint64_t reports = watch->reports.load();
  bool sure = false;
  int64_t time_ms = -1;
  if (barrier_ && barrier_->count() > watch->barrier_at_seek.load()) {
    uint64_t at_barrier = watch->reports_at_barrier.load();
    if (at_barrier == UINT64_MAX) {
      watch->reports_at_barrier.store(reports);
      at_barrier = reports;
    }
    sure = true;
    time_ms = reports > at_barrier ? watch->reported_ms.load() : watch->target_ms.load();
  } else if (!barrier_ || SteadyMs() - watch->seek_ms.load() >= kBarrierWaitMs) {
    sure = reports > 0;
    time_ms = watch->reported_ms.load();
  }
  const bool settled = watch->sure_at_last_frame.exchange(sure);
  return settled && sure ? time_ms : -1;
}

void VlcPreviewPlayerDriver::OnPlayerEvent(void* user, const vlc_lib::PlayerEvent& event) {
  // Runs with the layer's event lock held: only store.
  auto* watch = static_cast<PlayerWatch*>(user);
  if (event.kind == vlc_lib::Buffering) {
    if (event.buffering < 1.0f) {
      watch->refill.store(1);
    } else if (watch->refill.load() == 1) {
      watch->refill.store(2);
    }
    return;
  }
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
