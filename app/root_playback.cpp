// The open media, once per pass: the panels' times, the track lists, the end of the media,
// the window's aspect lock, the decoder check; and the information text of the I key.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/root_text.h"
#include "app/buffering_notice.h"
#include "app/end_of_media.h"
#include "app/root.h"
#include "app/text_keys.h"
#include "core/aspect_ratios.h"
#include "core/panel_presentation.h"
#include "core/playback_flow_controller.h"
#include "core/playback_info_text.h"
#include "core/streaming_location.h"
#include "core/text_keys.h"
#include "core/time_presentation.h"
#include "core/utf8_path.h"
#include "platform/read_file.h"
#include "platform/utf8_codec.h"
#include "platform/sdl_compat.h"
#include "subtitles/subtitle_coordination.h"

namespace tl::app {
namespace {
namespace presentation = player::core::playback_presentation;
namespace core_keys = player_core::text_keys;
// The playback layer's states (vlc_lib::GetState).
constexpr int kStoppedState = 4;
constexpr int kStoppingState = 5;
}  // namespace

void Root::ReportPlaybackFailure() {
  EndMediaWithFailure(presentation::PlaybackFailureText(state_.opened_from_radio, loop_.playbackStarted,
                                                        presentation::IsStreamingLocation(state_.media_path),
                                                        TextLookup()));
}

void Root::EndMediaWithFailure(const std::wstring& text) {
  ui_.updateBufferingNotice(false, true);
  state_.playback_ended = true;
  ui_.setPlaybackPausedOrStopped(true);
  // A media that fails before its first refresh would otherwise leave the previous media's
  // time and length on the panels.
  ShowPlaybackTimes(state_.playback_time_ms, state_.media_length_ms, false);
  ShowStatus(text);
  loop_.closeWhenSaid = !loop_.playbackStarted;
}

void Root::ShowPlaybackTimes(int64_t timeMs, int64_t durationMs, bool playing) {
  const presentation::TimeState time = presentation::QueryLabelTimeState(state_, timeMs, durationMs);
  const double position = time.length > 0 ? static_cast<double>(time.time) / static_cast<double>(time.length) : 0;
  const std::wstring& clock = clock_.Now();
  playbackPanels_.ShowBottom(ui_.bottomMenuScene(), true, playing, position, state_.osd.label_time_mode, time, clock);
  playbackPanels_.ShowOsdTime(ui_.osdTimeScene(), time, state_.osd.osd_time_mode, clock);
}

void Root::RefreshPlaybackUi() {
  tl::platform::MetalPlayback* const playback = currentPlayback();
  const uint64_t importedBefore = playback->imported();
  const double started = ThreadCpuMs();
  const bool prepared = playback->prepare(mainHost_.backend());
  pictureCpuMs_ += ThreadCpuMs() - started;
  if (!prepared) {
    if (!state_.playback_ended) ReportPlaybackFailure();
    return;
  }
  mainHost_.setVideoDisplayMetadata(playback->displayMetadata());
  const int playerState = vlc_lib::GetState(state_.player);
  BufferingFacts buffering;
  buffering.open_pending = opener_.probing();
  buffering.end_handled = state_.playback_ended;
  buffering.network_media = state_.streaming_media || state_.opened_from_radio;
  buffering.new_frame = playback->imported() != importedBefore;
  buffering.library_waits = vlc_lib::IsWaitingForData(state_.player, playerState);
  ui_.updateBufferingNotice(BufferingNoticeWaits(buffering),
                            statusExpiryMs_ == 0 && !state_.osd.osd_text_settings_open);
  const int64_t timeMs = playback->timeMs();
  // A clip too short to move the clock played all the same once any of its sound came out.
  if (playback->imported() > 0 || (state_.audio_only && timeMs > 0) || playback->playedAudioBlocks() > 0) {
    if (!loop_.playbackStarted) MarkStartStep("first picture");
    loop_.playbackStarted = true;
  }
  // Come there once the library's own report says so; until then the display time holds at
  // the target, or shows a report from before the seek (the one it sends as it starts).
  if (loop_.resumeLandingMs >= 0 && timeMs >= loop_.resumeLandingMs &&
      !vlc_lib::DisplayTimeHeldAtSeek(state_.player)) {
    loop_.resumeLandingMs = -1;
  }
  const int64_t durationMs = playback->durationMs();
  state_.playback_time_ms = timeMs;
  state_.media_length_ms = durationMs;
  // A media that failed or ended plays no more, whatever state the library is left in, and a
  // player stopped (a stream stopped while it was opening) is not playing either.
  const bool stopped = playerState == kStoppedState || playerState == kStoppingState;
  ShowPlaybackTimes(timeMs, durationMs, !state_.playback_ended && !playback->paused() && !stopped);
  ShowVolume();
  ui_.setPlaybackPausedOrStopped(state_.playback_ended || !vlc_lib::IsPlaying(state_.player));
}

void Root::ShowVolume() {
  if (const std::optional<int> shown =
          volume_.Due(state_.player, state_.settings.volume, passView_.events, sdlcompat::TicksMs())) {
    playbackPanels_.ShowVolume(ui_.volumeScene(), *shown);
  }
}

void Root::HandleEndOfMedia() {
  tl::platform::MetalPlayback* const playback = currentPlayback();
  EndOfMediaFacts facts;
  facts.end_signalled = playback->takeEndOfStream();
  facts.already_handled = state_.playback_ended;
  facts.radio_station = state_.opened_from_radio;
  facts.duration_ms = playback->durationMs();
  facts.playback_started = loop_.playbackStarted;
  switch (ClassifyEndOfMedia(facts)) {
    case EndOfMedia::kIgnored:
      return;
    case EndOfMedia::kFailure:
      ReportPlaybackFailure();
      return;
    case EndOfMedia::kCompletion:
      state_.playback_ended = true;
      SaveWithStatus();
      player_core::PlaybackFlowController::HandleCompletion(state_, false, playlist_.Playback());
      return;
  }
}

void Root::LockAspect() {
  tl::platform::MetalPlayback* const playback = currentPlayback();
  if (playback->imported() == 0) return;
  // The chosen aspect applies at once; the media's own only once its frames keep it.
  const float source = loop_.sourceAspect.Next(playback->imported(), playback->sourceAspect(), sdlcompat::TicksMs());
  float aspect = static_cast<float>(player_core::AspectRatioValue(state_.aspect_ratio));
  if (!(aspect > 0)) aspect = source;
  if (state_.rotate_90 && aspect > 0) aspect = 1.0f / aspect;
  if (aspect > 0) windowBehavior_.setVideoAspect(aspect);
  if (state_.fullscreen_on_first_frame) {
    if (!sdlcompat::IsFullscreen(mainWindow_)) ToggleMainFullscreen();
    state_.fullscreen_on_first_frame = false;
  }
}

// A late first picture (a busy machine, a video that begins after its sound) is waited for
// as long as it takes. What is told, once, 10 s after the open of a local video: a video the
// library said it has no decoder for, while no picture came, and a picture that no hardware
// decoder confirmed when hardware decoding was asked for. The sound plays on; a media with
// neither picture nor sound stops. A media never ends the program.
void Root::CheckDecoder() {
  tl::platform::MetalPlayback* const playback = currentPlayback();
  if (loop_.videoFailureTold || !opener_.currentIsLocal() || state_.playback_ended ||
      sdlcompat::TicksMs() - loop_.openTimeMs < 10001 || state_.video_tracks.empty()) {
    return;
  }
  const bool pictureless = playback->imported() == 0;
  const bool undecodable =
      pictureless && std::any_of(state_.video_tracks.begin(), state_.video_tracks.end(),
                                 [playback](const auto& track) { return playback->undecodable(track.codec); });
  const bool unconfirmed = commandLine_.require_hardware && !playback->hardwareVerified();
  if (!undecodable && !unconfirmed) return;
  loop_.videoFailureTold = true;
  std::fprintf(stderr, "Tolvane: %s\n",
               undecodable ? "no decoder for the video" : "no hardware decoder confirmed the video");
  const std::wstring text = Text(text_keys::kDecoderNoPicture);
  if (pictureless && state_.audio_tracks.empty()) {
    vlc_lib::StopAsync(state_.player);
    EndMediaWithFailure(text);
    return;
  }
  ShowStatus(text);
}

void Root::RefreshTracks() {
  if (sdlcompat::TicksMs() < loop_.trackRefreshDeadlineMs) return;
  if (headphoneMix_.applied() || state_.settings.audio_headphone_mode != 0) {
    headphoneMix_.Apply(state_, HeadphoneMixSupported());
  }
  vlc_lib::GetAudioTracks(state_.player, &state_.audio_tracks);
  vlc_lib::GetSubtitleTracks(state_.player, &state_.subtitle_tracks);
  vlc_lib::GetVideoTracks(state_.player, &state_.video_tracks);
  if (!state_.audio_tracks.empty() || !state_.video_tracks.empty()) {
    state_.tracks_known = true;
    state_.audio_only = state_.video_tracks.empty();
  }
  for (const auto& track : state_.video_tracks) {
    if (track.selected) state_.video_size = {static_cast<int32_t>(track.width), static_cast<int32_t>(track.height)};
  }
  if (!state_.playback_ended) player_core::MaybeStartAutomaticSubtitleTasks(&state_, subtitleHost_);
  loop_.trackRefreshDeadlineMs = sdlcompat::TicksMs() + 500;
}

std::wstring Root::PlaybackInfoText() const {
  player_core::PlaybackInfoInput in;
  in.labels.info_label = Text(core_keys::kInfoLabel);
  in.labels.video_label = Text(core_keys::kScreenMenuScreenMode);
  in.labels.audio_label = Text(core_keys::kScreenMenuSoundMode);
  in.labels.no_audio_text = Text(core_keys::kNoAudioTrack);
  in.labels.title_label = Text(core_keys::kTitleLabel);
  in.labels.subtitle_label = Text(core_keys::kSubtitleLabel);
  // Through the program's own UTF-8 codec: the path's wide form follows the C locale and throws
  // on any letter beyond ASCII. The path keeps the bytes of a name that is no UTF-8; what is
  // shown of them reads U+FFFD.
  const std::filesystem::path media = player_core::PathFromUtf8(tl::platform::WideToName(state_.media_path));
  in.file_name = tl::platform::ShownText(tl::platform::NameToWide(player_core::PathToUtf8(media.filename())));
  in.title = state_.media_title;
  in.time_ms = state_.playback_time_ms;
  in.length_ms = state_.media_length_ms;
  in.audio_only = state_.audio_only;
  if (!state_.audio_only) {
    in.file_size = static_cast<uint64_t>(std::max<int64_t>(0, player::platform::LocalFileSize(state_.media_path)));
  }
  for (const auto& track : state_.video_tracks) {
    if (!track.selected) continue;
    in.has_video = true;
    in.video_width = track.width;
    in.video_height = track.height;
    in.video_fourcc = track.codec;
    in.video_fps = track.frame_rate;
    in.video_bitrate = track.bitrate;
  }
  for (const auto& track : state_.audio_tracks) {
    if (!track.selected) continue;
    in.has_audio = true;
    in.audio_fourcc = track.codec;
    in.audio_channels = track.channels;
    in.audio_sample_rate = track.sample_rate;
  }
  in.audio_track_count = state_.audio_tracks.size();
  in.audio_track_count_text = std::to_wstring(state_.audio_tracks.size());
  in.subtitle_track_count = state_.subtitle_tracks.size();
  in.subtitle_track_count_text = std::to_wstring(state_.subtitle_tracks.size());
  in.subtitle_text = Text(core_keys::kDisabled);
  for (const auto& track : state_.subtitle_tracks) {
    if (track.selected) in.subtitle_text = track.name;
  }
  return player_core::BuildPlaybackInfoText(in);
}

}  // namespace tl::app
