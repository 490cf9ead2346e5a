// Playback controls. libvlc 3 speaks milliseconds for time and length and has no
// asynchronous stop, A-B loop, per-call fast seek or seek event: the layer converts and
// emulates them (the event state keeps the stop, the loop and the seek).
#include <vlc/vlc.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "playback/vlc_lib/vlc3_core_objects.h"
#include "playback/vlc_lib/vlc_lib_private.h"

namespace vlc_lib {
namespace {

// A paused player of this library shows the picture at the new time by itself after a
// seek; the newer library needs a frame step for that. Stepping here as well would show
// a second picture (and make the library lose its time), so the step is left out.
void StepIfPausedWithVideo(libvlc_media_player_t*) {}

// Tells our subtitle decoder (the player's descendant, reading these by inheritance) where
// a seek goes, so that it hands the cue shown there over again: this library reads a
// Matroska file again only from the video key frame before that time.
void AnnounceSeek(libvlc_media_player_t* player, int64_t target_ms) {
  int64_t serial = 0;
  core::GetPlayerInteger(player, "tl-seek-serial", &serial);
  core::SetPlayerInteger(player, "tl-seek-time", target_ms * 1000);
  core::SetPlayerInteger(player, "tl-seek-serial", serial + 1);
}

double SelectedFrameRate(libvlc_media_player_t* player) {
  std::vector<TrackInfo> tracks;
  GetVideoTracks(player, &tracks);
  for (const TrackInfo& track : tracks) {
    if (track.selected) return track.frame_rate;
  }
  return 0.0;
}

// The last volume and mute asked of the player, kept on it: an output that cannot apply
// them (the silent one) answers with them instead of the library's 0 and "not muted".
constexpr const char* kKeptVolume = "tolvane-kept-volume";
constexpr const char* kKeptMute = "tolvane-kept-mute";

void SetVolumeKept(libvlc_media_player_t* player, int percent) {
  libvlc_audio_set_volume(player, percent);
  core::SetPlayerInteger(player, kKeptVolume, percent);
}

}  // namespace

int64_t SeekTargetBeforeEnd(int64_t target_ms, int64_t length_ms, double frame_rate) {
  if (length_ms <= 0) return target_ms;
  const double frame_ms = frame_rate > 0.0 ? 1000.0 / frame_rate : 40.0;
  const auto last_ms = static_cast<int64_t>(std::floor(static_cast<double>(length_ms) - 1.5 * frame_ms));
  return target_ms < last_ms ? target_ms : std::max<int64_t>(0, last_ms);
}

int StateFromVlc3(int vlc3_state) {
  switch (vlc3_state) {
    case libvlc_NothingSpecial: return kStateNothing;
    case libvlc_Opening: return kStateOpening;
    case libvlc_Buffering: return kStatePlaying;  // deprecated in this library: playing
    case libvlc_Playing: return kStatePlaying;
    case libvlc_Paused: return kStatePaused;
    case libvlc_Stopped: return kStateStopped;
    case libvlc_Ended: return kStateStopped;
    case libvlc_Error: return kStateError;
    default: return kStateNothing;
  }
}

bool HasRunningInput(libvlc_media_player_t* player) {
  if (player == nullptr) return false;
  switch (libvlc_media_player_get_state(player)) {
    case libvlc_Opening:
    case libvlc_Buffering:
    case libvlc_Playing:
    case libvlc_Paused:
      return true;
    default:
      return false;
  }
}

bool Play(libvlc_media_player_t* player) {
  if (player == nullptr) return false;
  if (DeferPlayWhileStopping(player)) return true;
  return libvlc_media_player_play(player) == 0;
}

void StopAsync(libvlc_media_player_t* player) {
  if (player == nullptr) return;
  if (!BeginAsyncStop(player)) libvlc_media_player_stop(player);  // a player of no state: at once
}

void SetPause(libvlc_media_player_t* player, bool pause) {
  if (player == nullptr) return;
  NotePauseAsked(player, pause);
  if (PauseHeldEnd(player, pause)) return;
  if (!pause) CancelDeferredPause(player);
  if (pause && DeferPauseUntilVideoOutput(player)) return;
  libvlc_media_player_set_pause(player, pause ? 1 : 0);
}

bool IsPlaying(libvlc_media_player_t* player) {
  if (player == nullptr) return false;
  if (const int held = HeldEndState(player); held >= 0) return held == kStatePlaying;
  return libvlc_media_player_is_playing(player) != 0 && !IsPauseDeferred(player);
}

int GetState(libvlc_media_player_t* player) {
  if (player == nullptr) return kStateNothing;
  if (IsStopping(player)) return kStateStopping;
  if (const int held = HeldEndState(player); held >= 0) return held;
  const int vlc3 = libvlc_media_player_get_state(player);
  if ((vlc3 == libvlc_Playing || vlc3 == libvlc_Buffering) && IsPauseDeferred(player)) return kStatePaused;
  // This library ends a failed media as if it had played to the end.
  if ((vlc3 == libvlc_Ended || vlc3 == libvlc_Error) && HasCurrentError(player)) return kStateError;
  return StateFromVlc3(vlc3);
}

int GetAudioVolume(libvlc_media_player_t* player) {
  if (player == nullptr) return -1;
  int64_t kept = 0;
  if (!core::AudioOutputControlsOf(player).volume && core::GetPlayerInteger(player, kKeptVolume, &kept)) {
    return static_cast<int>(kept);
  }
  return libvlc_audio_get_volume(player);
}

void SetAudioVolume(libvlc_media_player_t* player, int percent) {
  if (player != nullptr) SetVolumeKept(player, std::clamp(percent, 0, 200));
}

void SetNormalizedNarratorVolume(libvlc_media_player_t* player, int percent) {
  if (player != nullptr) SetVolumeKept(player, std::clamp(percent, 0, 1000));
}

void SetAudioMute(libvlc_media_player_t* player, bool mute) {
  if (player == nullptr) return;
  libvlc_audio_set_mute(player, mute ? 1 : 0);
  core::SetPlayerBool(player, kKeptMute, mute);
}

void ToggleAudioMute(libvlc_media_player_t* player) { SetAudioMute(player, !IsAudioMuted(player)); }

bool IsAudioMuted(libvlc_media_player_t* player) {
  if (player == nullptr) return false;
  bool kept = false;
  if (!core::AudioOutputControlsOf(player).mute && core::GetPlayerBool(player, kKeptMute, &kept)) return kept;
  return libvlc_audio_get_mute(player) != 0;
}

int64_t GetAudioDelay(libvlc_media_player_t* player) {
  return player != nullptr ? libvlc_audio_get_delay(player) : 0;
}

void SetAudioDelay(libvlc_media_player_t* player, int64_t delay_us) {
  if (player != nullptr) libvlc_audio_set_delay(player, delay_us);
}

bool SetAudioMixMode(libvlc_media_player_t* player, int32_t mode) {
  if (player == nullptr) return false;
  // This library has stereo modes, not mix modes: unset 0, stereo 1, headphones 6.
  int channel = 0;
  switch (mode) {
    case MixUnset: channel = 0; break;
    case MixStereo: channel = 1; break;
    case MixBinaural: channel = 6; break;
    default: return false;  // no multichannel mix here
  }
  return libvlc_audio_set_channel(player, channel) == 0;  // false without an audio output
}

float GetRate(libvlc_media_player_t* player) { return player != nullptr ? libvlc_media_player_get_rate(player) : 1.0f; }

void SetRate(libvlc_media_player_t* player, float rate) {
  if (player != nullptr) libvlc_media_player_set_rate(player, rate);
}

int64_t GetTime(libvlc_media_player_t* player) {
  if (player == nullptr) return 0;
  const int64_t ms = libvlc_media_player_get_time(player);  // this library: milliseconds
  return ms < 0 ? -1 : ms;
}

int64_t GetLength(libvlc_media_player_t* player) {
  if (player == nullptr) return 0;
  const int64_t ms = libvlc_media_player_get_length(player);
  return ms < 0 ? -1 : ms;
}

void SetTime(libvlc_media_player_t* player, int64_t time_ms, bool) {
  if (player == nullptr) return;
  // No per-call fast seek here: every seek is precise.
  const int64_t length_ms = libvlc_media_player_get_length(player);
  const int64_t target_ms =
      time_ms < 0 ? -1 : SeekTargetBeforeEnd(time_ms, length_ms, length_ms > 0 ? SelectedFrameRate(player) : 0.0);
  if (target_ms >= 0) AnnounceSeek(player, target_ms);
  libvlc_media_player_set_time(player, target_ms);
  const double position = length_ms > 0 && target_ms >= 0 ? static_cast<double>(target_ms) / length_ms : 0.0;
  NotifySeek(player, target_ms < 0 ? -1 : target_ms * 1000, position);
  StepIfPausedWithVideo(player);
}

float GetPosition(libvlc_media_player_t* player) {
  return player != nullptr ? libvlc_media_player_get_position(player) : 0.0f;
}

void SetPosition(libvlc_media_player_t* player, float position, bool) {
  if (player == nullptr) return;
  const int64_t length_ms = libvlc_media_player_get_length(player);
  if (length_ms > 0) AnnounceSeek(player, static_cast<int64_t>(static_cast<double>(position) * length_ms));
  libvlc_media_player_set_position(player, position);
  const int64_t target_us = length_ms > 0 ? static_cast<int64_t>(static_cast<double>(position) * length_ms * 1000.0) : 0;
  NotifySeek(player, target_us, static_cast<double>(position));
  StepIfPausedWithVideo(player);
}

bool IsSeekable(libvlc_media_player_t* player) {
  return player != nullptr && libvlc_media_player_is_seekable(player) != 0;
}

bool SetRepeatFragment(libvlc_media_player_t* player, int64_t a_ms, int64_t b_ms) {
  if (player == nullptr || a_ms < 0 || a_ms >= b_ms) return false;
  return StartRepeatWatch(player, a_ms, b_ms);
}

bool ClearRepeatFragment(libvlc_media_player_t* player) {
  if (player == nullptr) return false;
  return StopRepeatWatch(player);
}

void NextFrame(libvlc_media_player_t* player) {
  if (player != nullptr) libvlc_media_player_next_frame(player);
}

void SetVideoAspectRatio(libvlc_media_player_t* player, const char* aspect) {
  if (player != nullptr) libvlc_video_set_aspect_ratio(player, aspect);
}

void EnableVideoAdjustments(libvlc_media_player_t* player, bool enabled) {
  if (player != nullptr) libvlc_video_set_adjust_int(player, libvlc_adjust_Enable, enabled ? 1 : 0);
}

void SetVideoAdjustmentValues(libvlc_media_player_t* player, float brightness, float contrast, float saturation) {
  if (player == nullptr) return;
  libvlc_video_set_adjust_float(player, libvlc_adjust_Brightness, brightness);
  libvlc_video_set_adjust_float(player, libvlc_adjust_Contrast, contrast);
  libvlc_video_set_adjust_float(player, libvlc_adjust_Saturation, saturation);
}

bool GetVideoSize(libvlc_media_player_t* player, unsigned* width, unsigned* height) {
  if (width != nullptr) *width = 0;
  if (height != nullptr) *height = 0;
  if (player == nullptr || width == nullptr || height == nullptr) return false;
  if (libvlc_video_get_size(player, 0, width, height) != 0) return false;
  return *width != 0 && *height != 0;
}

bool SetVideoTransform(libvlc_media_player_t* player, const char* transform) {
  if (player == nullptr) return false;
  const std::string text = transform != nullptr ? transform : "";
  const std::string chain = BuildVideoFilterChain(core::GetPlayerString(player, "video-filter"), text);
  bool ok = core::SetPlayerString(player, "video-filter", chain);
  core::ForEachChild(player, "video output", [&](void* vout) {
    const std::string vout_chain = BuildVideoFilterChain(core::GetObjectString(vout, "video-filter"), text);
    ok = core::SetObjectString(vout, "video-filter", vout_chain) && ok;
  });
  return ok;
}

std::string BuildVideoFilterChain(std::string_view current, std::string_view transform) {
  std::vector<std::string_view> pieces;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i <= current.size(); ++i) {
    const char c = i < current.size() ? current[i] : ':';
    if (c == '{') ++depth;
    if (c == '}' && depth > 0) --depth;
    if (c == ':' && depth == 0) {
      pieces.push_back(current.substr(start, i - start));
      start = i + 1;
    }
  }
  std::string out;
  auto append = [&out](std::string_view piece) {
    if (!out.empty()) out.push_back(':');
    out.append(piece);
  };
  for (const auto piece : pieces) {
    if (piece.empty()) continue;
    const size_t first = piece.find_first_not_of(" \t\n\r");
    if (first != std::string_view::npos) {
      const std::string_view rest = piece.substr(first);
      constexpr std::string_view kWord = "transform";
      if (rest.substr(0, kWord.size()) == kWord &&
          (rest.size() == kWord.size() || rest[kWord.size()] == ' ' || rest[kWord.size()] == '\t' ||
           rest[kWord.size()] == '{')) {
        continue;
      }
    }
    append(piece);
  }
  if (!transform.empty()) append("transform{type=" + std::string(transform) + "}");
  return out;
}

}  // namespace vlc_lib
