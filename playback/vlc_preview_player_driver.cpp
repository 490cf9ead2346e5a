#include "playback/vlc_preview_player_driver.h"

#include <climits>
#include <cstring>
#include <vector>

#include "playback/vlc_lib/vlc_lib.h"
#include "playback/vlc_lib/vlc_lib_media_tools.h"

namespace player_core {
namespace {

int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// How far into a film its pictures may begin after its sound and still be found: a look at a
// file of sound alone reads no more of it than this much of its time.
constexpr int64_t kPicturesBeginLookMs = 60 * 1000;

// Where the pictures of a local file begin in its time (0 where they begin with it, or where
// nothing says otherwise): the first picture the decoder hands on lies that far in.
int64_t PicturesBeginMs(const std::string& location) {
  if (location.empty() || location.front() != '/') return 0;  // an address: nothing to look into
  const vlc_lib::VideoStart start = vlc_lib::FindVideoStart(location, kPicturesBeginLookMs);
  return start.kind == vlc_lib::VideoStart::Kind::kAt ? start.ms : 0;
}

}  // namespace

VlcDecoderBarrier::Sign VlcDecoderBarrier::Classify(const char* module, const char* format) {
  if (module == nullptr || format == nullptr || std::strcmp(module, "main") != 0) return Sign::None;
  if (std::strcmp(format, "Received first picture") == 0) return Sign::FirstPicture;
  if (std::strcmp(format, "end of video preroll") == 0) return Sign::PrerollEnd;
  return Sign::None;
}

void VlcDecoderBarrier::Passed(Sign sign) {
  if (sign == Sign::FirstPicture) first_pictures_.fetch_add(1);
  if (sign == Sign::PrerollEnd) preroll_ends_.fetch_add(1);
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
  vlc_lib::SetFrameTimes(player, &raw->times);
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
  libvlc_media_t* media = vlc_lib::CreateMediaForPlayback(instance, location);
  if (media != nullptr) created_ = CreatedMedia{media, PicturesBeginMs(location)};
  return media;
}

void VlcPreviewPlayerDriver::AddMediaOption(libvlc_media_t* media, const std::string& option) {
  vlc_lib::AddMediaOption(media, option);
}

void VlcPreviewPlayerDriver::SetMedia(libvlc_media_player_t* player, libvlc_media_t* media) {
  if (PlayerWatch* watch = Watch(player)) {
    Seeking(watch, -1);
    watch->seeked = false;
    watch->pending = Start::None;
    watch->asked_pause.reset();
    watch->times.PicturesBeginAt(created_.media == media ? created_.pictures_begin_ms : 0);
  }
  created_ = {};
  vlc_lib::SetPlayerMedia(player, media);
}

bool VlcPreviewPlayerDriver::HasInput(libvlc_media_player_t* player) {
  const int state = vlc_lib::GetState(player);
  return state == vlc_lib::kStateOpening || state == vlc_lib::kStatePlaying || state == vlc_lib::kStatePaused;
}

void VlcPreviewPlayerDriver::Play(libvlc_media_player_t* player) {
  // A running input is left as it is: the worker pauses it for the seek right after, and
  // resuming it in between only adds pictures from before the seek.
  if (HasInput(player)) return;
  PlayerWatch* watch = Watch(player);
  if (watch != nullptr) {
    // Taken before the library is asked, so that no sign of this open is missed.
    watch->pending = Start::Open;
    watch->generation_at_start = watch->times.generation();
    watch->first_pictures_at_open = barrier_ ? barrier_->first_pictures() : 0;
    watch->reports_at_open = watch->reports.load();
    watch->start_ms = SteadyMs();
  }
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

bool VlcPreviewPlayerDriver::SeekSigned(PlayerWatch& watch) const {
  if (!barrier_ || barrier_->preroll_ends() <= watch.prerolls_at_seek.load()) return false;
  watch.prerolls.store(true);
  return true;
}

bool VlcPreviewPlayerDriver::ReportsJudge(const PlayerWatch& watch) const {
  if (watch.prerolls.load()) return false;
  return (!barrier_ || SteadyMs() - watch.seek_ms.load() >= kBarrierWaitMs) && watch.reports.load() > 0;
}

bool VlcPreviewPlayerDriver::StartShown(PlayerWatch& watch) const {
  // A picture decoded since the start was shown.
  if (watch.times.last_shown_generation() > watch.generation_at_start) return true;
  if (watch.times.found_any()) return false;
  if (watch.pending == Start::Seek) return SeekSigned(watch) || ReportsJudge(watch);
  // The open's first picture: a picture from before it there is not.
  if (barrier_) return barrier_->first_pictures() > watch.first_pictures_at_open;
  return watch.reports.load() > watch.reports_at_open && watch.refill.load() != 1;
}

int64_t VlcPreviewPlayerDriver::StartDelayMs(libvlc_media_player_t* player) {
  PlayerWatch* watch = Watch(player);
  if (watch == nullptr || watch->pending == Start::None) return 0;
  const int64_t waited_ms = SteadyMs() - watch->start_ms;
  std::vector<vlc_lib::TrackInfo> video;
  if (StartShown(*watch) || waited_ms >= kStartWaitMs || !HasInput(player)) {
    watch->pending = Start::None;
    return 0;
  }
  // A media without a picture gives no sign.
  vlc_lib::GetVideoTracks(player, &video);
  if (video.empty()) {
    watch->pending = Start::None;
    return 0;
  }
  if (watch->asked_pause != false) {
    vlc_lib::SetPause(player, false);
    watch->asked_pause = false;
  }
  return kStartWaitMs - waited_ms;
}

int64_t VlcPreviewPlayerDriver::SeekDelayMs(libvlc_media_player_t* player) {
  PlayerWatch* watch = Watch(player);
  if (watch == nullptr) return 0;
  const int64_t now_ms = SteadyMs();
  if (!watch->delay_asked) watch->delay_asked = std::chrono::steady_clock::now();
  if (watch->asked_pause == true && vlc_lib::GetState(player) == vlc_lib::kStatePlaying) {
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
  // Taken before the library is asked, so that no sign or flush of this seek is missed.
  watch->prerolls_at_seek.store(barrier_ ? barrier_->preroll_ends() : 0);
  watch->generation_at_seek.store(watch->times.generation());
  watch->generation_at_start = watch->generation_at_seek.load();
  watch->reports_at_sign.store(UINT64_MAX);
  watch->sure_at_last_frame.store(false);
  watch->seek_ms.store(SteadyMs());
  watch->seeked = true;
  watch->delay_asked.reset();
  watch->pending = Start::Seek;
  watch->start_ms = SteadyMs();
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
  const TolvaneFrameTimes::Shown shown = watch->times.shown();
  if (shown.known) {
    if (shown.generation <= watch->generation_at_seek.load()) return -1;  // decoded before the seek
    const int64_t target_ms = watch->target_ms.load();
    if (target_ms >= 0 && shown.ms < target_ms - kEarlyMs) return -1;
    return shown.ms;
  }
  // The output shows the decoder's own pictures, yet not this one: nothing tells its time.
  if (watch->times.found_any()) return -1;
  const uint64_t reports = watch->reports.load();
  if (SeekSigned(*watch)) {
    // No start overlapped the seek, so this is its own preroll end: the output was emptied
    // and the picture handed over with it is the first at the target.
    uint64_t at_sign = watch->reports_at_sign.load();
    if (at_sign == UINT64_MAX) {
      watch->reports_at_sign.store(reports);
      at_sign = reports;
    }
    return reports > at_sign ? watch->reported_ms.load() : watch->target_ms.load();
  }
  const bool sure = ReportsJudge(*watch);
  const bool settled = watch->sure_at_last_frame.exchange(sure);
  return settled && sure ? watch->reported_ms.load() : -1;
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
