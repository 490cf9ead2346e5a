// The open media, once per pass: the panels' times, the track lists, the end of the media,
// the window's aspect lock, the decoder check; and the information text of the I key.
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
#include "app/end_of_media.h"
#include "app/media_ending.h"
#include "app/media_show_watch.h"
#include "app/reaching_chain.h"
#include "app/root.h"
#include "app/standing_end_watch.h"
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
// The playback layer's states (vlc_lib::GetState).
constexpr int kOpeningState = 1;
constexpr int kPlayingState = 2;
constexpr int kPausedState = 3;
constexpr int kStoppedState = 4;
constexpr int kStoppingState = 5;
constexpr int64_t kSoundOfNoLengthPlayedMs = 1000;
}  // namespace

void Root::ReportPlaybackFailure() {
  const bool streaming = presentation::IsStreamingLocation(state_.media_path);
  const bool played = mediaRun().played();
  if (!state_.opened_from_radio && !played && !streaming) {
    // A local file of which nothing played: why, as far as the file and its name tell.
    const std::string& path = opener_.currentPath();
    EndMediaWithFailure(Text(UnplayableFileText(WhyNotPlayed(opener_.examined(), path))));
    return;
  }
  EndMediaWithFailure(presentation::PlaybackFailureText(state_.opened_from_radio, played, streaming, TextLookup()));
}

void Root::EnterPhase(MediaPhase phase) {
  MediaRun& run = mediaRun();
  const auto ended = [](MediaPhase p) { return p != MediaPhase::kOpening && p != MediaPhase::kPlaying; };
  if (phase == MediaPhase::kPlaying && run.phase != MediaPhase::kPlaying) {
    MarkStartStep("first picture");
    failedSinceLastPlayed_.clear();
  }
  // A stop asked for while the media opens is the user's, and stays: only an ending sets the
  // flag, and only a media told stalled that starts after all clears it.
  if (ended(phase)) {
    state_.playback_ended = true;
  } else if (ended(run.phase)) {
    state_.playback_ended = false;
  }
  run.phase = phase;
}

void Root::EndMedia(MediaEnding ending, bool keepMedia) {
  mediaRun().ending = ending;
  EnterPhase(PhaseAfter(ending, keepMedia));
  if (!PlayedBefore(ending) || !SomethingFollows(ending)) return;
  // Played to its end: the place kept is its start.
  SaveWithStatus();
  RunChain(StepsAfter(ending));
}

bool Root::RunChain(const player_core::CompletionSteps& steps) {
  ReachingChain chain(playlist_.Playback(), chainReaching_);
  player_core::PlaybackFlowController::HandleCompletion(state_, false, chain, steps);
  return chain.opened();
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

void Root::EndMediaWithFailure(const std::wstring& text, bool keepMedia) {
  EndMediaWithText(text, mediaRun().played() ? MediaEnding::kInterrupted : NotPlayedEnding(), keepMedia);
}

MediaEnding Root::NotPlayedEnding() const {
  return FailureEnding(mediaRun().arrival, state_.playlist_playing_row >= 0, state_.opened_from_radio,
                       presentation::IsStreamingLocation(state_.media_path));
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
  const int64_t durationMs = playback->durationMs();
  // A clip too short to move the clock played all the same once any of its sound came out;
  // not a media of no length whose reader put out a block of silence and ended, whose time
  // the clock carries on for a moment. Sound of no length (a stream) has played once its time
  // passed a second.
  const bool soundPlayed =
      durationMs > 0 ? (state_.audio_only && timeMs > 0) || playback->playedAudioBlocks() > 0
                     : state_.audio_only && timeMs >= kSoundOfNoLengthPlayedMs;
  MediaRun& run = mediaRun();
  const bool playsNow = playback->imported() > 0 || soundPlayed;
  // A media told stalled that starts after all (a slow disk, a machine too busy for the open)
  // plays from then on as any media: its place is kept, its end runs the chain, and what it
  // shows of itself is watched afresh.
  if (run.phase == MediaPhase::kStalled && (playsNow || run.showWatch.time_moved())) {
    run.showWatch = MediaShowWatch();
    run.pictureLook = {};
    EnterPhase(playsNow ? MediaPhase::kPlaying : MediaPhase::kOpening);
  } else if (run.phase == MediaPhase::kOpening && playsNow) {
    EnterPhase(MediaPhase::kPlaying);
  }
  // Come there once the library's own report says so; until then the display time holds at
  // the target, or shows a report from before the seek (the one it sends as it starts), or
  // runs on from a report short of the target while the reader waits for a disk.
  if (run.resumeLandingMs >= 0 && vlc_lib::ReportedTimeMs(state_.player) >= run.resumeLandingMs &&
      !vlc_lib::DisplayTimeHeldAtSeek(state_.player)) {
    run.resumeLandingMs = -1;
  }
  state_.playback_time_ms = timeMs;
  state_.media_length_ms = durationMs;
  // A media that failed or ended plays no more, whatever state the library is left in, and a
  // player stopped (a stream stopped while it was opening) is not playing either.
  const bool stopped = playerState == kStoppedState || playerState == kStoppingState;
  ShowPlaybackTimes(HeldAtResume(timeMs), durationMs, !state_.playback_ended && !playback->paused() && !stopped);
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
  facts.media = MediaFactsNow();
  facts.end_signalled = playback->takeEndOfStream() || ClockStandsAtEnd();
  facts.radio_station = state_.opened_from_radio;
  facts.duration_ms = playback->durationMs();
  switch (ClassifyEndOfMedia(facts)) {
    case EndOfMedia::kIgnored:
      return;
    case EndOfMedia::kFailure:
      ReportPlaybackFailure();
      return;
    case EndOfMedia::kPictureFailure:
      if (state_.media_path == shownWholePath_) {
        // The reopen that stops on the first picture of a film just shown whole: a reader that
        // cannot seek back to it (VC-2 or RPZA in NUT) plays on without pictures to the end.
        // Nothing is wrong with the film; its chain is not run again.
        shownWholePath_.clear();
        EnterPhase(MediaPhase::kEnded);
        ui_.setPlaybackPausedOrStopped(true);
        return;
      }
      EndWithoutPicture(PictureFailureText(), facts.media.playback_started);
      return;
    case EndOfMedia::kCompletion:
      shownWholePath_ = facts.media.picture ? state_.media_path : std::wstring();
      EndMedia(MediaEnding::kPlayedToEnd, true);
      return;
  }
}

bool Root::ClockStandsAtEnd() {
  tl::platform::MetalPlayback* const playback = currentPlayback();
  StandingEndFacts facts;
  facts.now_ms = sdlcompat::TicksMs();
  facts.local = opener_.currentIsLocal();
  facts.playing = vlc_lib::GetState(state_.player) == kPlayingState && !playback->paused();
  facts.time_ms = playback->timeMs();
  facts.length_ms = playback->durationMs();
  facts.output = playback->playedAudioBlocks() + playback->imported();
  return mediaRun().standingEnd.Next(facts);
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

// The decoder check (media_show_watch.h): a local media that shows nothing of itself is told,
// in words that name what is missing. A late first picture (a busy machine, a video that
// begins after its sound) is waited for as long as it takes; a picture that cannot come is
// told while the sound plays on; a media of which nothing comes stops. An address of which
// nothing comes within the same bound is told as one that cannot be opened, and plays once it
// comes. A media never ends the program.
void Root::CheckDecoder() {
  tl::platform::MetalPlayback* const playback = currentPlayback();
  MediaRun& run = mediaRun();
  if (run.pictureLook.valid() && run.pictureLook.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    run.showWatch.TakePictureStart(run.pictureLook.get());
  }
  const int playerState = vlc_lib::GetState(state_.player);
  MediaShowFacts facts;
  facts.media = MediaFactsNow();
  facts.now_ms = sdlcompat::TicksMs();
  facts.local = opener_.currentIsLocal();
  // A pause counts only when this program asked for it: a media opened ahead of its window
  // starts paused by its options, and the library may keep a stream that never came paused
  // after the resume.
  facts.running = playerState == kOpeningState || playerState == kPlayingState ||
                  (playerState == kPausedState && !vlc_lib::IsPauseAsked(state_.player));
  facts.resuming = ResumeUnderWay();
  facts.hardware_required = commandLine_.require_hardware;
  facts.hardware_verified = playback->hardwareVerified();
  facts.time_ms = state_.playback_time_ms;
  switch (run.showWatch.Next(facts)) {
    case MediaShowVerdict::kWait:
      return;
    case MediaShowVerdict::kLookForPictures:
      LookForPictures();
      return;
    case MediaShowVerdict::kNoDecoder:
      // The library says so when it makes the decoders; the sound's track may come later.
      ShowStatus(PictureFailureText());
      return;
    case MediaShowVerdict::kNoPicture:
      TellNoPicture(PictureFailureText());
      return;
    case MediaShowVerdict::kHardwareUnconfirmed:
      TellNoPicture(Text(text_keys::kDecoderNoPicture));
      return;
    case MediaShowVerdict::kStalled:
      // A reader spinning in place, or an address inside the file that never answers. Its
      // player is not stopped here: a stop waits for the reader under the player's lock, which
      // every later call on the player would wait for too. Replaced or closed, it is stopped
      // apart, as any replaced player is. An HLS list on the disk stalls where the addresses it
      // names do not answer: it is told as they are.
      EndMediaWithText(player_core::HasLocationExtension(state_.media_path, L".m3u8")
                           ? Text(core_keys::kUrlOpenError)
                           : Text(text_keys::kPlaybackStalled),
                       MediaEnding::kStalled, true);
      return;
    case MediaShowVerdict::kUnreached:
      // Told as any address that cannot be opened, and kept as a local media told stalled is:
      // a slow server's stream that starts after all plays on.
      EndMediaWithText(presentation::PlaybackFailureText(state_.opened_from_radio, false, true, TextLookup()),
                       MediaEnding::kStalled, true);
      return;
  }
}

void Root::TellNoPicture(const std::wstring& text) {
  if (currentPlayback()->imported() == 0) {
    // As listed now: a sound that plays may not be listed yet.
    mediaRun().trackRefreshDeadlineMs = 0;
    RefreshTracks();
  }
  if (currentPlayback()->imported() == 0 && state_.audio_tracks.empty()) {
    vlc_lib::StopAsync(state_.player);
    EndWithoutPicture(text, false);
    return;
  }
  ShowStatus(text);
}

void Root::EndWithoutPicture(const std::wstring& text, bool soundPlayed) {
  if (soundPlayed) {
    EndMediaWithText(text, MediaEnding::kSoundWithoutPicture, true);
    return;
  }
  EndMediaWithText(text, NotPlayedEnding(), true);
}

// Once its failure is said, a media that failed before it played hands on to what follows its
// ending: the list's next row past a broken row, the chain past a broken file it found, so that
// neither ends the user's list; a media the user opened hands on to nothing. Never back to a
// media that failed since the last one played: a list of broken rows, or a broken row
// repeated, ends after one round.
void Root::GoOnPastFailedMedia() {
  const tl::platform::MetalPlayback* const failed = currentPlayback();
  const bool close = mediaRun().phase == MediaPhase::kFailedThenClosed;
  EnterPhase(MediaPhase::kEnded);
  const MediaEnding ending = mediaRun().ending;
  if (SomethingFollows(ending) && failedSinceLastPlayed_.insert(state_.media_path).second) {
    RunChain(StepsAfter(ending));
  }
  if (close && currentPlayback() == failed) opener_.CloseFailedMedia();
}

void Root::GoOnPastRefusedRow(int32_t row, const std::wstring& location) {
  if (row < 0 || static_cast<size_t>(row) >= state_.file_playlist.size() ||
      state_.file_playlist[static_cast<size_t>(row)].location != location) {
    return;
  }
  if (!failedSinceLastPlayed_.insert(location).second) return;
  // The next row is the one after the refused row, not after the one that played before it.
  const int32_t playing = state_.playlist_playing_row;
  state_.playlist_playing_row = row;
  if (!playlist_.Playback().TryPlayNextPlaylistItem(true)) state_.playlist_playing_row = playing;
}

void Root::GoOnPastRefusedFile(const std::wstring& location) {
  if (!failedSinceLastPlayed_.insert(location).second) return;
  // The refused file never became the media: the chain goes on from its place in the folder,
  // and the media that played stays the one to come back to.
  const std::wstring played = state_.media_path;
  state_.media_path = location;
  const bool opened = RunChain(StepsAfter(MediaEnding::kFailedReachedByChain));
  if (state_.media_path == location) state_.media_path = played;
  if (opened || !mediaRun().played()) return;
  // Of the chain's steps only its last resort: the first picture, paused.
  RunChain(player_core::CompletionSteps{false, false, false, false, false, true});
}

bool Root::ResumeUnderWay() const { return state_.resume_pending || mediaRun().resumeLandingMs >= 0; }

// A resume seek under way shows its target: until the player comes there, the library may
// report the time from before the seek, and the label would step back.
int64_t Root::HeldAtResume(int64_t timeMs) const {
  return mediaRun().resumeLandingMs >= 0 ? std::max(timeMs, mediaRun().resumeLandingMs) : timeMs;
}

MediaFacts Root::MediaFactsNow() {
  const tl::platform::MetalPlayback* const playback = currentPlayback();
  MediaRun& run = mediaRun();
  for (const auto& track : state_.video_tracks) {
    if (!run.videoTrackSeen || track.selected) run.videoCodec = track.codec;
    run.videoTrackSeen = true;
    if (playback->undecodable(track.codec)) {
      run.videoNoDecoder = true;
      run.videoCodec = track.codec;
    }
    if (vlc_lib::PictureNeverShown(track.codec)) {
      run.videoNeverShown = true;
      run.videoCodec = track.codec;
    }
  }
  MediaFacts facts;
  facts.ended = state_.playback_ended;
  facts.playback_started = run.played();
  facts.video_track = run.videoTrackSeen;
  facts.picture = playback->imported() > 0;
  facts.no_decoder = run.videoNoDecoder;
  facts.picture_never = run.videoNeverShown;
  return facts;
}

// Where the file's pictures begin, looked up on a thread of its own: a look reads the file, and
// a new media drops the answer of the old one's look.
void Root::LookForPictures() {
  std::packaged_task<PictureStart()> look([path = opener_.currentPath(), limitMs = mediaRun().showWatch.look_limit_ms()] {
    const vlc_lib::VideoStart start = vlc_lib::FindVideoStart(path, limitMs);
    switch (start.kind) {
      case vlc_lib::VideoStart::Kind::kAt:
        return PictureStart{PictureStart::Kind::kAt, start.ms};
      case vlc_lib::VideoStart::Kind::kNotBefore:
        return PictureStart{PictureStart::Kind::kNotBefore, start.ms};
      case vlc_lib::VideoStart::Kind::kNone:
      case vlc_lib::VideoStart::Kind::kUnreadable:
        break;
    }
    // A file no look can read is not known to hold pictures still to come.
    return PictureStart{PictureStart::Kind::kNone, 0};
  });
  mediaRun().pictureLook = look.get_future();
  try {
    std::thread(std::move(look)).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the picture is taken as due.
    mediaRun().pictureLook = {};
    mediaRun().showWatch.TakePictureStart(PictureStart{PictureStart::Kind::kNone, 0});
  }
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
  if (!state_.playback_ended) player_core::MaybeStartAutomaticSubtitleTasks(&state_, subtitleHost_);
  mediaRun().trackRefreshDeadlineMs = sdlcompat::TicksMs() + 500;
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
