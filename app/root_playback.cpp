// The open media, once per pass: the panels' times, the track lists, the reading of the player
// that the open media judges (current_media.h) and the one place that carries out what it
// decided, what follows a failure, the window's aspect lock; and the information text of the
// I key.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "app/root_text.h"
#include "app/buffering_notice.h"
#include "app/current_media/end_of_media.h"
#include "app/current_media/media_ending.h"
#include "app/current_media/media_show_watch.h"
#include "app/reaching_chain.h"
#include "app/root.h"
#include "app/text_keys.h"
#include "app/unplayable_file.h"
#include "core/aspect_ratios.h"
#include "core/panel_presentation.h"
#include "core/playback_flow_controller.h"
#include "core/playback_info_text.h"
#include "core/playlist_documents.h"
#include "core/streaming_location.h"
#include "core/text_keys.h"
#include "core/time_presentation.h"
#include "core/utf8_path.h"
#include "platform/read_file.h"
#include "platform/utf8_codec.h"
#include "platform/sdl_compat.h"
#include "playback/vlc_lib/vlc_lib_media_tools.h"
#include "subtitles/subtitle_coordination.h"
#include "subtitles/text_keys.h"

namespace tl::app {
namespace {
namespace presentation = player::core::playback_presentation;
namespace core_keys = player_core::text_keys;
}  // namespace

void Root::ReportPlaybackFailure() { Carry(currentMedia().Failure(state_.opened_from_radio)); }

// The open media's phase moved (current_media.h): the player state's end-handled flag follows
// it into and out of an ended phase. A stop asked for while the media opens is the user's, and
// stays: only an ending sets the flag, and only a media told stalled that starts after all
// clears it.
void Root::FollowPhase(MediaPhase before) {
  const MediaPhase phase = currentMedia().phase();
  const auto ended = [](MediaPhase p) { return p != MediaPhase::kOpening && p != MediaPhase::kPlaying; };
  if (phase == MediaPhase::kPlaying && before != MediaPhase::kPlaying) {
    MarkStartStep("first picture");
    failedSinceLastPlayed_.clear();
  }
  if (ended(phase)) {
    state_.playback_ended = true;
  } else if (ended(before)) {
    state_.playback_ended = false;
  }
}

void Root::EndMedia(MediaEnding ending, bool keepMedia) {
  CurrentMedia& media = currentMedia();
  const MediaPhase before = media.phase();
  media.End(ending, keepMedia, sdlcompat::TicksMs() + kStatusTextMs);  // told as long as the status line shows it
  FollowPhase(before);
  if (!PlayedBefore(ending) || !SomethingFollows(ending)) return;
  // Played to its end: the place kept is its start.
  SaveWithStatus();
  RunChain(media.StepsAfterEnd());
}

void Root::RunChain(const player_core::CompletionSteps& steps, const std::wstring& before) {
  OnChain([&](player_core::PlaybackFlowServices& chain) {
    player_core::PlaybackFlowController::HandleCompletion(state_, false, chain, steps);
  }, before);
}

void Root::OnChain(const std::function<void(player_core::PlaybackFlowServices&)>& part, const std::wstring& before) {
  ReachingChain chain(playlist_.Playback(), opener_);
  part(chain);
  if (chain.handedAway()) {
    nextFileLookout_.Start({*chain.handedAway(), true, before, opener_.openRequests()}, sdlcompat::TicksMs());
    return;
  }
  if (chain.opened() || before.empty()) return;
  // Of the chain's steps only its last resort: the first picture, paused.
  state_.media_path = before;
  ReachingChain last(playlist_.Playback(), opener_);
  player_core::PlaybackFlowController::HandleCompletion(state_, false, last,
                                                        player_core::CompletionSteps{false, false, false, false, false, true});
}

bool Root::LookForNextFile(const player_core::NextFileLook& look) {
  nextFileLookout_.Start({look, false, {}, opener_.openRequests()}, sdlcompat::TicksMs());
  return true;
}

void Root::TakeNextFileLook() {
  std::optional<NextFileLookout::Answer> answer = nextFileLookout_.Take(opener_.openRequests());
  if (!answer) return;
  const auto goOn = [&](player_core::PlaybackFlowServices& chain) {
    player_core::PlaybackFlowController::ContinueCompletion(state_, chain, answer->asked.look, answer->found);
  };
  if (answer->asked.reachedByChain) {
    OnChain(goOn, answer->asked.before);
  } else {
    goOn(playlist_.Playback());
  }
}

void Root::EndMediaWithText(const std::wstring& text, MediaEnding ending, bool keepMedia) {
  ui_.updateBufferingNotice(false, true);
  ui_.setPlaybackPausedOrStopped(true);
  // A media that fails before its first refresh would otherwise leave the previous media's
  // time and length on the panels.
  ShowPlaybackTimes(state_.playback_time_ms, state_.media_length_ms, false);
  ShowStatus(text);
  EndMedia(ending, keepMedia);
}

// The one place where what the open media's pass decided is carried out.
void Root::Carry(const PassOutcome& outcome) {
  const std::wstring text = outcome.said == MediaSaid::kNothing ? std::wstring() : SaidText(outcome.said);
  switch (outcome.kind) {
    case PassOutcome::Kind::kNothing:
      return;
    case PassOutcome::Kind::kTell:
      ShowStatus(text);
      return;
    case PassOutcome::Kind::kTellAndStop:
      vlc_lib::StopAsync(state_.player);
      EndMediaWithText(text, outcome.ending, outcome.keep);
      return;
    case PassOutcome::Kind::kEnded:
      if (outcome.ending == MediaEnding::kPlayedToEnd) {
        const tl::platform::MetalPlayback* const playback = currentPlayback();
        shownWholePath_ = playback && playback->imported() > 0 ? state_.media_path : std::wstring();
      } else if (outcome.ending == MediaEnding::kRestsAtEnd) {
        shownWholePath_.clear();
      }
      if (text.empty()) {
        EndMedia(outcome.ending, outcome.keep);
      } else {
        EndMediaWithText(text, outcome.ending, outcome.keep);
      }
      return;
    case PassOutcome::Kind::kStalled:
      // Its player is not stopped here: a stop waits for the reader under the player's lock,
      // which every later call on the player would wait for too. Replaced or closed, it is
      // stopped apart, as any replaced player is.
      EndMediaWithText(text, outcome.ending, outcome.keep);
      return;
  }
}

std::wstring Root::SaidText(MediaSaid said) {
  switch (said) {
    case MediaSaid::kNothing:
      break;
    case MediaSaid::kPictureFailure:
      return PictureFailureText();
    case MediaSaid::kSoundFailure:
      return SoundFailureText();
    case MediaSaid::kWhyNotPlayed:
      // A local file of which nothing played: why, as far as the file and its name tell.
      return Text(UnplayableFileText(WhyNotPlayed(currentMedia().examined(), currentMedia().path())));
    case MediaSaid::kPlaybackFailure:
      return presentation::PlaybackFailureText(state_.opened_from_radio, currentMedia().played(),
                                               presentation::IsStreamingLocation(state_.media_path), TextLookup());
    case MediaSaid::kStalled:
      return Text(text_keys::kPlaybackStalled);
    case MediaSaid::kUnreached:
      return presentation::PlaybackFailureText(state_.opened_from_radio, false, true, TextLookup());
    case MediaSaid::kDecoderNoPicture:
      return Text(text_keys::kDecoderNoPicture);
    case MediaSaid::kDamaged:
      return Text(text_keys::kMediaDamaged);
  }
  return std::wstring();
}

void Root::ShowPlaybackTimes(int64_t timeMs, int64_t durationMs, bool playing) {
  const presentation::TimeState time = presentation::QueryLabelTimeState(state_, timeMs, durationMs);
  const double position = time.length > 0 ? static_cast<double>(time.time) / static_cast<double>(time.length) : 0;
  const std::wstring& clock = clock_.Now();
  playbackPanels_.ShowBottom(ui_.bottomMenuScene(), true, playing, position, state_.osd.label_time_mode, time, clock);
  playbackPanels_.ShowOsdTime(ui_.osdTimeScene(), time, state_.osd.osd_time_mode, clock);
}

void Root::RefreshPlaybackUi() { RefreshPanels(false); }

std::optional<PlayerReading> Root::RefreshPanels(bool takeEnd) {
  tl::platform::MetalPlayback* const playback = currentPlayback();
  const uint64_t importedBefore = playback->imported();
  const double started = ThreadCpuMs();
  const bool prepared = playback->prepare(mainHost_.backend());
  pictureCpuMs_ += ThreadCpuMs() - started;
  if (!prepared) {
    if (!state_.playback_ended) ReportPlaybackFailure();
    return std::nullopt;
  }
  mainHost_.setVideoDisplayMetadata(playback->displayMetadata());
  PlayerReading reading = ReadPlayer(takeEnd);
  BufferingFacts buffering;
  buffering.open_pending = opener_.probing();
  buffering.end_handled = state_.playback_ended;
  buffering.network_media = state_.streaming_media || state_.opened_from_radio;
  buffering.new_frame = reading.pictures != importedBefore;
  buffering.library_waits = vlc_lib::IsWaitingForData(state_.player, reading.state);
  ui_.updateBufferingNotice(BufferingNoticeWaits(buffering) || OpenWaitsOnItsDisk(),
                            statusExpiryMs_ == 0 && !state_.osd.osd_text_settings_open);
  state_.playback_time_ms = reading.timeMs;
  state_.media_length_ms = reading.lengthMs;
  // A media that failed or ended plays no more, whatever state the library is left in, and a
  // player stopped (a stream stopped while it was opening) is not playing either.
  const bool stopped = reading.state == vlc_lib::kStateStopped || reading.state == vlc_lib::kStateStopping;
  ShowPlaybackTimes(vlc_lib::ShownTimeMs(state_.player), reading.lengthMs, !state_.playback_ended && !reading.paused && !stopped);
  ShowVolume();
  ui_.setPlaybackPausedOrStopped(state_.playback_ended || !vlc_lib::IsPlaying(state_.player));
  return reading;
}

// The player, once a pass, as the open media judges it.
PlayerReading Root::ReadPlayer(bool takeEnd) {
  tl::platform::MetalPlayback* const playback = currentPlayback();
  PlayerReading reading;
  // The end first: what the player said of the media before it ended is then read with it.
  reading.endOfStream = takeEnd && playback->takeEndOfStream();
  reading.fileCut = playback->fileCut();
  reading.nowMs = sdlcompat::TicksMs();
  reading.state = vlc_lib::GetState(state_.player);
  reading.pauseAsked = vlc_lib::IsPauseAsked(state_.player);
  reading.paused = playback->paused();
  reading.pictures = playback->imported();
  reading.soundBlocks = playback->playedAudioBlocks();
  reading.soundOutMs = playback->playedAudioMs();
  // What went out so far runs the time on where the library's clock stands, and ends a local
  // media whose clock stands at its length while nothing more goes out.
  vlc_lib::NoteOutput(state_.player, reading.soundBlocks, reading.pictures, currentMedia().local());
  reading.timeMs = playback->timeMs();
  reading.lengthMs = playback->durationMs();
  reading.soundUndecodable = playback->soundUndecodable();
  reading.hardwareRequired = commandLine_.require_hardware;
  reading.hardwareVerified = playback->hardwareVerified();
  reading.audioOnly = state_.audio_only;
  reading.endHandled = state_.playback_ended;
  reading.resumePending = ResumeUnderWay();
  reading.radioStation = state_.opened_from_radio;
  reading.shownWholeBefore = state_.media_path == shownWholePath_;
  for (const auto& track : state_.video_tracks) {
    reading.videoTracks.push_back(
        {track.codec, track.selected, playback->undecodable(track.codec), vlc_lib::PictureNeverShown(track.codec)});
  }
  return reading;
}

void Root::ShowVolume() {
  if (const std::optional<int> shown =
          volume_.Due(state_.player, state_.settings.volume, passView_.events, sdlcompat::TicksMs())) {
    playbackPanels_.ShowVolume(ui_.volumeScene(), *shown);
  }
}

void Root::LockAspect() {
  tl::platform::MetalPlayback* const playback = currentPlayback();
  if (playback->imported() == 0) return;
  // The chosen aspect applies at once; the media's own only once its frames keep it.
  const float source = mediaRun().sourceAspect.Next(playback->imported(), playback->sourceAspect(), sdlcompat::TicksMs());
  float aspect = static_cast<float>(player_core::AspectRatioValue(state_.aspect_ratio));
  if (!(aspect > 0)) aspect = source;
  if (state_.rotate_90 && aspect > 0) aspect = 1.0f / aspect;
  if (aspect > 0) windowBehavior_.setVideoAspect(aspect);
  if (state_.fullscreen_on_first_frame) {
    if (!sdlcompat::IsFullscreen(mainWindow_)) ToggleMainFullscreen();
    state_.fullscreen_on_first_frame = false;
  }
}

// Once its failure is said, a media that failed before it played hands on to what follows its
// ending: the list's next row past a broken row, the chain past a broken file it found, so that
// neither ends the user's list; a media the user opened hands on to nothing. Never back to a
// media that failed since the last one played: a list of broken rows, or a broken row
// repeated, ends after one round. A file refused before any player took the place of the media
// before it: the list goes on from its row, the chain from its place in the folder, and should
// nothing follow, the media before it, if it played, ends as it would have, on its first
// picture.
void Root::GoOnPastFailedMedia() {
  CurrentMedia& media = currentMedia();
  const uint64_t failed = media.id();
  const bool refused = media.refused();
  const bool close = media.phase() == MediaPhase::kFailedThenClosed;
  const MediaEnding ending = media.ending();
  const player_core::CompletionSteps steps = media.StepsAfterEnd();
  const int32_t row = media.ask().listRow;
  const std::wstring before = media.playedBefore();
  const MediaPhase phase = media.phase();
  media.Settle();
  FollowPhase(phase);
  // A refused row goes on from where it stood, while it still stands there.
  const bool rowStands = row >= 0 && static_cast<size_t>(row) < state_.file_playlist.size() &&
                         state_.file_playlist[static_cast<size_t>(row)].location == state_.media_path;
  if (SomethingFollows(ending) && failedSinceLastPlayed_.insert(state_.media_path).second &&
      (!refused || ending != MediaEnding::kFailedInList || rowStands)) {
    if (refused && ending == MediaEnding::kFailedInList) state_.playlist_playing_row = row;
    RunChain(steps, refused ? before : std::wstring());
  }
  if (close && currentMedia().id() == failed) opener_.CloseFailedMedia();
}

bool Root::ResumeUnderWay() const {
  return state_.resume_pending || vlc_lib::ResumeLandingMs(state_.player) >= 0;
}

void Root::RefreshTracks() {
  if (sdlcompat::TicksMs() < mediaRun().trackRefreshDeadlineMs) return;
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
  GiveBackChosenSubtitle();
  if (!state_.playback_ended) player_core::MaybeStartAutomaticSubtitleTasks(&state_, subtitleHost_);
  mediaRun().trackRefreshDeadlineMs = sdlcompat::TicksMs() + 500;
}

// A file is queued again as it was at first; a track, or none, is chosen again once the
// library lists its tracks, over the one it takes by itself.
void Root::GiveBackChosenSubtitle() {
  SubtitleChoice& chosen = mediaRun().chosenSubtitle;
  if (chosen.empty()) return;
  if (!chosen.file.empty()) {
    const std::wstring file = std::exchange(chosen, {}).file;
    // A downloaded subtitle restored for the media is on its way already.
    if (file != tl::platform::NameToWide(opener_.restoredSubtitlePath())) {
      mediaMenu_.OpenSubtitle(tl::platform::WideToName(file), tl::SubtitleFileSource::kUser);
    }
    return;
  }
  if (!state_.tracks_known) return;
  const int playerState = vlc_lib::GetState(state_.player);
  if (playerState != vlc_lib::kStatePlaying && playerState != vlc_lib::kStatePaused) return;
  const SubtitleChoice given = std::exchange(chosen, {});
  if (given.none) {
    vlc_lib::DisableSubtitles(state_.player);
    player_core::SelectSubtitleTrackState(state_, "none");
  } else if (std::any_of(state_.subtitle_tracks.begin(), state_.subtitle_tracks.end(),
                         [&](const auto& track) { return track.id == given.track; })) {
    vlc_lib::SelectSubtitleTrack(state_.player, given.track);
    player_core::SelectSubtitleTrackState(state_, given.track);
  }
  vlc_lib::GetSubtitleTracks(state_.player, &state_.subtitle_tracks);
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
