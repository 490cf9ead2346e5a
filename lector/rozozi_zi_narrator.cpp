// The narrator: the AI voice played by a second player beside the movie, kept in step with
// it, and its volume, plain or matched to the movie's loudness.
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/player_state.h"
#include "form/main_form_names.h"
#include "form/node_access.h"
#include "lector/rozozi_zi_presenter.h"
#include "lector/voice_insertion_rules.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "playback/vlc_lib/vlc_lib_media_tools.h"
#include "settings/setup_form_names.h"

namespace player_core {

namespace {

constexpr int kStatePlaying = 2;
constexpr int kStatePaused = 3;
constexpr int kStateStopped = 4;
constexpr int kStateError = 6;
// Exactly 250 ms of drift is still tolerated; 251 ms leads to a seek.
constexpr int64_t kDriftLimitMs = 250;
// Floor for the pause between corrections: a host settling time of 300 ms still waits 1000, one of
// 1500 waits 1500.
constexpr int64_t kMinimumSettleMs = 1000;
constexpr uint32_t kSyncIntervalMs = 200;

// A paused player counts as active, so it can be resumed.
bool IsActive(int state) { return state == kStatePlaying || state == kStatePaused; }

}  // namespace

bool RozoziZIPresenter::IsNarratorActive() const {
  return narrator_player_ != nullptr && IsActive(vlc_lib::GetState(narrator_player_));
}

// Wider than IsNarratorActive: every state except stopped and error keeps the timer, so a narrator
// that has yet to reach playing or paused isn't abandoned.
bool RozoziZIPresenter::ShouldRunSyncTimer() const {
  if (narrator_player_ == nullptr) return false;
  const int state = vlc_lib::GetState(narrator_player_);
  return state != kStateStopped && state != kStateError;
}

bool RozoziZIPresenter::IsNarratorMuted() const {
  return narrator_player_ != nullptr && vlc_lib::IsAudioMuted(narrator_player_);
}

void RozoziZIPresenter::SetNarratorMuted(bool muted) {
  if (narrator_player_ != nullptr) vlc_lib::SetAudioMute(narrator_player_, muted);
}

// Without a narrator the default-constructed state is returned.
RozoziZIPresenter::PlaybackState RozoziZIPresenter::GetPlaybackState() const {
  PlaybackState out;
  if (narrator_player_ == nullptr) return out;
  const int state = vlc_lib::GetState(narrator_player_);
  out.active = IsActive(state);
  out.paused = state == kStatePaused;
  out.muted = vlc_lib::IsAudioMuted(narrator_player_);
  out.time_ms = std::max<int64_t>(0, host_.PlaybackTimeMs(narrator_player_));
  // With level matching the player holds a computed volume, so the user's AI volume is reported in
  // its place.
  out.volume = narrator_level_matching_ ? CurrentAiVolume()
                                        : std::clamp(vlc_lib::GetAudioVolume(narrator_player_), 0, 200);
  return out;
}

// The id in the player state wins over the saved setting; an empty result makes the caller pass no
// device.
std::string RozoziZIPresenter::AudioOutputDevice() const {
  if (state_ == nullptr) return {};
  if (!state_->audio_output_id.empty()) return state_->audio_output_id;
  return host_.WideToUtf8(state_->settings.audio_out_id);
}

// Clears the meter and the levels gathered from it together, so that measurements from before a
// seek or track change don't mix with later ones.
void RozoziZIPresenter::ResetMovieVolumeMeter() {
  if (state_ != nullptr && state_->level_meter) state_->level_meter->reset();
  narrator_volume_.resetFilm();
}

// Replaces the current narrator with the given file. The old one is stopped before the new player
// is created, so a false return from that point on leaves no narrator. A false return also leaves
// the new file in place, since it is registered for removal only after a successful open.
bool RozoziZIPresenter::AddAiVoiceToCurrentMedia(const std::wstring& voice_path, int volume, bool remove_on_stop,
                                                 bool level_matching, double voice_level_db) {
  if (state_ == nullptr || state_->player_instance == nullptr || state_->player == nullptr || voice_path.empty()) {
    return false;
  }
  // Remembers the selected subtitle track before subtitles are switched off below; an id already
  // stored is kept.
  if (state_->subtitle_track_id.empty()) {
    for (const auto& track : state_->subtitle_tracks) {
      if (track.selected) {
        state_->subtitle_track_id = track.id;
        break;
      }
    }
  }
  StopAiVoicePlayer();
  narrator_player_ = vlc_lib::CreateMediaPlayer(state_->player_instance);
  if (narrator_player_ == nullptr) return false;
  const auto& settings = state_->settings;
  // Matching needs the movie's decoded sound and volume control, so digital passthrough and
  // audio-only playback fall back to the plain volume.
  narrator_level_matching_ =
      level_matching && !settings.audio_spdif && !settings.audio_hdmi_passthrough && !state_->audio_only;
  if (narrator_level_matching_) narrator_volume_.configure(voice_level_db);

  const std::string output = AudioOutputDevice();
  std::vector<std::string> options{":demux=avformat"};
  // A voice added while the movie isn't playing must open paused, or it would run ahead.
  if (!vlc_lib::IsPlaying(state_->player)) options.emplace_back(":start-paused");
  if (const auto caching = host_.NarratorFileCachingMs()) options.push_back(":file-caching=" + std::to_string(*caching));
  if (!vlc_lib::OpenMediaPath(narrator_player_, voice_path, nullptr, output.empty() ? nullptr : &output, false, false,
                              false, &options)) {
    // Undoes the half-made narrator; a pointer left set would make the other methods treat it as
    // usable.
    narrator_level_matching_ = false;
    vlc_lib::StopAsync(narrator_player_);
    vlc_lib::ReleaseMediaPlayer(narrator_player_);
    narrator_player_ = nullptr;
    return false;
  }
  vlc_lib::DisableSubtitles(state_->player);
  state_->subtitles_disabled = true;
  vlc_lib::SetAudioVolume(narrator_player_, std::clamp(volume, 0, 200));
  // A negative clock means no position is available, so the last stored playback time stands in.
  int64_t main_ms = host_.PlaybackTimeMs(state_->player);
  if (main_ms < 0) main_ms = state_->playback_time_ms;
  ForceSeekAiVoiceToTime(main_ms);
  // Set after the seek and kept until the first settled SyncPlayback, which seeks again if the
  // narrator's clock hasn't left zero.
  force_resync_ = true;
  if (remove_on_stop) voice_file_to_remove_ = voice_path;
  host_.StartSyncTimer(kSyncIntervalMs);
  ApplyVolume();
  return true;
}

// Seeks without looking at the drift, then opens a settling window during which SyncPlayback makes
// no correction. Recording the target as the last movie time lets a paused pair count as unchanged
// afterwards.
void RozoziZIPresenter::ForceSeekAiVoiceToTime(int64_t ms) {
  if (state_ == nullptr || state_->player == nullptr || narrator_player_ == nullptr) return;
  ResetMovieVolumeMeter();
  const int64_t t = std::max<int64_t>(0, ms);
  vlc_lib::SetTime(narrator_player_, t, false);
  last_main_time_ms_ = t;
  has_last_main_time_ = true;
  settle_until_ms_ = host_.MonotonicTimeMs() + std::max<int64_t>(host_.PlaybackClockSettlingMs(), kMinimumSettleMs);
  SyncAiVoicePauseState();
}

// An explicit seek drops the pending forced resync, so later corrections depend on drift alone.
void RozoziZIPresenter::SeekToTime(int64_t ms) {
  force_resync_ = false;
  ForceSeekAiVoiceToTime(ms);
}

void RozoziZIPresenter::SyncAiVoicePauseState() {
  if (state_ == nullptr || state_->player == nullptr || narrator_player_ == nullptr) return;
  const int narrator = vlc_lib::GetState(narrator_player_);
  // States other than playing and paused are left alone; a pause request is meant for a player
  // that is already running.
  if (!IsActive(narrator)) return;
  const bool main_playing = vlc_lib::IsPlaying(state_->player);
  const bool narrator_paused = narrator == kStatePaused;
  // Equal flags mean the players disagree. Movie playing and narrator paused gives true == true,
  // so the narrator resumes; both playing gives false == true and nothing is sent.
  if (narrator_paused == main_playing) vlc_lib::SetPause(narrator_player_, !main_playing);
}

void RozoziZIPresenter::SetPaused(bool paused) {
  if (narrator_player_ == nullptr) return;
  const int narrator = vlc_lib::GetState(narrator_player_);
  if (paused && narrator == kStatePlaying) vlc_lib::SetPause(narrator_player_, true);
  if (!paused && narrator == kStatePaused) vlc_lib::SetPause(narrator_player_, false);
}

// One correction step, with the movie's clock as master. With the movie at 10000 ms and the
// narrator at 9700, the drift of 300 moves the narrator to 10000; at 9800 the drift of 200 is
// left. Pause state and volume are followed on every call, even inside the settling window.
void RozoziZIPresenter::SyncPlayback() {
  if (state_ == nullptr || state_->player == nullptr || narrator_player_ == nullptr) return;
  const int64_t now = host_.MonotonicTimeMs();
  int64_t main = host_.PlaybackTimeMs(state_->player);
  if (main < 0) main = state_->playback_time_ms;
  const int64_t narrator = host_.PlaybackTimeMs(narrator_player_);
  const int64_t e = std::max<int64_t>(0, main);
  SyncAiVoicePauseState();
  // Clocks read just after a seek may lag behind it, and correcting on them would cause seek after
  // seek.
  if (now >= settle_until_ms_) {
    const bool main_playing = vlc_lib::IsPlaying(state_->player);
    const bool narrator_paused = vlc_lib::GetState(narrator_player_) == kStatePaused;
    // With both paused at the same movie position there is nothing to correct, unless a resync was
    // requested.
    const bool unchanged =
        has_last_main_time_ && !main_playing && narrator_paused && e == last_main_time_ms_ && !force_resync_;
    if (!unchanged) {
      const int64_t drift = e - std::max<int64_t>(0, narrator);
      // The first half catches a narrator whose clock still stands at zero, even when the movie is
      // less than 250 ms in.
      if ((main > 0 && force_resync_ && narrator <= 0) || std::llabs(drift) > kDriftLimitMs) {
        ResetMovieVolumeMeter();
        vlc_lib::SetTime(narrator_player_, e, false);
        settle_until_ms_ = now + std::max<int64_t>(host_.PlaybackClockSettlingMs(), kMinimumSettleMs);
      }
      force_resync_ = false;
      // Also spaces out checks that found no drift: the next one comes at least a second later.
      settle_until_ms_ = std::max(settle_until_ms_, now + kMinimumSettleMs);
    }
  }
  last_main_time_ms_ = e;
  has_last_main_time_ = true;
  ApplyVolume();
}

// The common point for volume: works out the narrator's level, gives the demo player the plain AI
// volume and brings the sliders in line. It also starts and stops the loudness meter, so it has to
// run after changes of playback state, not just of volume.
void RozoziZIPresenter::ApplyVolume() {
  if (state_ == nullptr) return;
  const int ai = CurrentAiVolume();
  if (narrator_player_ != nullptr) {
    const auto& settings = state_->settings;
    // The settings are tested again because they can change after the narrator was started.
    const bool matching = narrator_level_matching_ && !settings.audio_spdif && !settings.audio_hdmi_passthrough &&
                          !state_->audio_only;
    const bool meter_runs = matching && state_->player != nullptr && vlc_lib::IsPlaying(state_->player) &&
                            vlc_lib::GetState(narrator_player_) == kStatePlaying;
    if (state_->level_meter) state_->level_meter->enable(meter_runs);
    // Gathered film levels are dropped on a change of meter state only; doing it on each call
    // would leave nothing to match against.
    if (meter_runs != meter_on_) {
      narrator_volume_.resetFilm();
      meter_on_ = meter_runs;
    }
    if (matching) {
      UpdateNarratorMovieReference();
      const PcmLevels levels = state_->level_meter ? state_->level_meter->levels() : PcmLevels{};
      // The clock is clamped to zero before the unsigned cast, which would turn a negative time
      // into a huge one. The last argument tells the calculation that the meter isn't running.
      const int volume = narrator_volume_.volume(levels, CurrentMainVolume(), ai,
                                                 static_cast<uint64_t>(std::max<int64_t>(0, host_.MonotonicTimeMs())),
                                                 !meter_runs);
      vlc_lib::SetNormalizedNarratorVolume(narrator_player_, volume);
    } else {
      vlc_lib::SetAudioVolume(narrator_player_, ai);
    }
  }
  if (demo_player_ != nullptr) vlc_lib::SetAudioVolume(demo_player_, ai);
  SyncAiVolumeControls(ai);
}

void RozoziZIPresenter::SyncVolumeControls() { SyncAiVolumeControls(CurrentAiVolume()); }

// The value is held to 0..200, and a form or popup that doesn't exist at the moment is skipped.
void RozoziZIPresenter::SyncAiVolumeControls(int value) {
  const double v = std::clamp(value, 0, 200);
  // The form's load writes the value of the moment.
  if (ui::fmx::Scene* form = Form()) ui::fmx::set_node_value(form, player_setup::core::setup_form::kSpeechAIVolume, v);
  if (ui::fmx::Scene* popup = VolumePopup()) ui::fmx::set_node_value(popup, ui::fmx::main_form::kSliderVolumeAI, v);
}

void RozoziZIPresenter::SetVolume(int ai_volume) {
  if (state_ == nullptr) return;
  // Stored as the distance from the main volume: main 100 and AI 130 give -30.
  state_->settings.ai_track_volume_div = CurrentMainVolume() - std::clamp(ai_volume, 0, 200);
  ApplyVolume();
}

// Keeps the movie's reference level tied to the selected audio track: a track change discards the
// old level, finished results are collected, and one measuring job is started per track. With no
// track selected no job starts.
void RozoziZIPresenter::UpdateNarratorMovieReference() {
  if (state_ == nullptr) return;
  std::string id;
  int position = -1;
  for (size_t i = 0; i < state_->audio_tracks.size(); ++i) {
    if (state_->audio_tracks[i].selected) {
      id = state_->audio_tracks[i].id;
      position = static_cast<int>(i);
      break;
    }
  }
  if (id != reference_track_id_) {
    // Cancelling comes first, so a job still measuring the old track can't supply the level for
    // the new one.
    narrator_level_controller_.CancelForMediaChange();
    reference_job_started_ = false;
    reference_track_id_ = id;
    narrator_volume_.filmLevelDb.reset();
    ResetMovieVolumeMeter();
  }
  for (const auto& update : narrator_level_controller_.TakePendingUpdates()) {
    // A result counts only for the current generation and movie; others taken from the queue are
    // dropped.
    if (update.media_generation == narrator_level_controller_.CurrentMediaGeneration() &&
        update.media_path == state_->media_path) {
      narrator_volume_.filmLevelDb = update.value;
    }
  }
  if (position >= 0 && !reference_job_started_) {
    RozoziZIController* controller = &narrator_level_controller_;
    const uint64_t generation = controller->CurrentMediaGeneration();
    // The job gets its own copies of path and position and reaches back only through the
    // controller, so it doesn't read presenter state from another thread.
    auto job = [controller, generation, path = state_->media_path, position] {
      RunNarratorMovieLevelWorker(*controller, generation, path, position);
    };
    // If the job can't be started the flag stays false, and the next volume update tries again.
    reference_job_started_ = StartJob(narrator_level_controller_, std::move(job));
  }
}

// Measures the loudness of one audio track and queues it as an update, which
// UpdateNarratorMovieReference picks up. Up to 51.2 s is analysed whole; longer tracks are sampled
// in 16 windows of 1.6 s, 25.6 s in all.
void RozoziZIPresenter::RunNarratorMovieLevelWorker(RozoziZIController& controller, uint64_t generation,
                                                    const std::wstring& movie_path, int track) {
  // The job has no handler above it: what it meets ends it without a result.
  try {
    vlc_lib::AudioInfo info;
    if (controller.IsCancelled(generation) || !vlc_lib::GetAudioInfo(movie_path, track, &info) ||
        info.duration_us < 1 || info.channels < 1) {
      return;
    }
    constexpr int64_t kWholeLimitUs = 51'200'000;
    constexpr int64_t kWindowUs = 1'600'000;
    constexpr int64_t kBlockUs = 400'000;
    constexpr int kWindows = 16;
    std::vector<std::pair<int64_t, int64_t>> windows;
    if (info.duration_us <= kWholeLimitUs) {
      windows.emplace_back(0, info.duration_us);
    } else {
      const int64_t step = info.duration_us / kWindows;
      for (int i = 0; i < kWindows; ++i) {
        // Each window starts in the middle of its sixteenth. For 160 s the step is 10 s, giving 5
        // to 6.6 s first and 155 to 156.6 s last. Above 51.2 s half a step is at least 1.6 s, so
        // the last window stays within the track.
        const int64_t start = step / 2 + step * i;
        windows.emplace_back(start, start + kWindowUs);
      }
    }
    std::vector<vlc_lib::AudioProfileBlock> blocks;
    for (const auto& [start, end] : windows) {
      if (controller.IsCancelled(generation)) return;
      std::vector<vlc_lib::AudioProfileBlock> part;
      // One failed window ends the job without a result, since a level from part of the samples
      // could mislead.
      if (!vlc_lib::AnalyzeAudioProfileSegment(movie_path, track, start, end, kBlockUs, &part, nullptr, nullptr)) {
        return;
      }
      blocks.insert(blocks.end(), part.begin(), part.end());
    }
    vlc_lib::AudioLevel level;
    if (!FinishAudioProfileLevel(blocks, &level) || controller.IsCancelled(generation)) return;
    RozoziZIUpdate update;
    // A measured level of -20 dB is queued as about -22.99 less 0.02, that is roughly -23.01.
    update.value = level.level_db - 3.010299956639812;
    controller.QueueUpdate(movie_path, generation, std::move(update), {});
  } catch (const std::exception&) {
  }
}

// Switches the movie, narrator and demo players together or not at all. Each player's previous
// device is read before its switch; when one refuses, those already switched are put back in
// reverse order and false is returned. Absent players are skipped, so with none the result is
// true.
bool RozoziZIPresenter::SetAudioOutputDevice(const std::string& device_id) {
  struct Switched {
    libvlc_media_player_t* player;
    std::string previous;
  };
  std::vector<Switched> switched;
  libvlc_media_player_t* players[] = {state_ != nullptr ? state_->player : nullptr, narrator_player_, demo_player_};
  for (libvlc_media_player_t* player : players) {
    if (player == nullptr) continue;
    std::string previous;
    vlc_lib::GetAudioOutputDevices(player, nullptr, &previous);
    if (!vlc_lib::SetAudioOutputDevice(player, device_id)) {
      for (auto it = switched.rbegin(); it != switched.rend(); ++it) {
        if (!vlc_lib::SetAudioOutputDevice(it->player, it->previous)) {
          host_.ShowMessage(L"Cannot restore the previous audio output.", RozoziZIMessageKind::Failure);
        }
      }
      return false;
    }
    switched.push_back({player, std::move(previous)});
  }
  return true;
}

// Can be called with no narrator present. It leaves the sync timer and clock fields alone, which
// lets AddAiVoiceToCurrentMedia use it for a replacement.
void RozoziZIPresenter::StopAiVoicePlayer() {
  if (state_ != nullptr && state_->level_meter) state_->level_meter->enable(false);
  if (narrator_player_ != nullptr) {
    vlc_lib::StopAsync(narrator_player_);
    vlc_lib::ReleaseMediaPlayer(narrator_player_);
    narrator_player_ = nullptr;
  }
  narrator_level_matching_ = false;
  meter_on_ = false;
  // Cancels a level measurement still under way and, with the two resets below, lets the next
  // narrator start its own.
  narrator_level_controller_.CancelForMediaChange();
  reference_job_started_ = false;
  reference_track_id_.clear();
  // Comes after the player's release, because the narrator was playing this file. Clearing the
  // path prevents a second removal.
  if (!voice_file_to_remove_.empty()) {
    host_.RemoveFile(voice_file_to_remove_);
    voice_file_to_remove_.clear();
  }
}

void RozoziZIPresenter::StopPlayback() {
  // The timer stops first, so no further sync is scheduled for players about to be released.
  host_.StopSyncTimer();
  StopAiVoicePlayer();
  ReleaseDemoPlayer();
  settle_until_ms_ = 0;
  last_main_time_ms_ = 0;
  has_last_main_time_ = false;
  force_resync_ = false;
}

// Jobs and notices belong to the outgoing movie, so they are cancelled before its playback state
// is cleared.
void RozoziZIPresenter::BeforeMainPlayerChange() {
  main_controller_.CancelForMediaChange();
  notice_controller_.CancelForMediaChange();
  ResetNoticeMembers();
  StopPlayback();
}

}  // namespace player_core
