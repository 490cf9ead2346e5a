#include "app/open_media.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <utility>

#include "core/playback_flow_controller.h"
#include "core/playback_history.h"
#include "core/player_state.h"
#include "core/streaming_location.h"
#include "core/text_keys.h"
#include "core/utf8_path.h"
#include "host/text_keys.h"
#include "platform/text_keys.h"
#include "platform/detached_work.h"
#include "platform/utf8_codec.h"
#include "playback/metal_playback.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "settings/text_lookup.h"

namespace tl::app {
namespace {

constexpr size_t kMaxRecentFiles = 10;

// Names from the file system need not be UTF-8. As wide text a path keeps its bytes, so the
// password check, the history, the resume point and the next-file chain reach the same file;
// only what is shown reads U+FFFD for bytes that are no UTF-8.
std::wstring WidePath(const std::string& path) { return tl::platform::NameToWide(path); }

std::wstring Shown(const std::string& text) {
  return tl::platform::Utf8ToWide(text, tl::platform::Utf8Policy::Replace());
}

bool HasScheme(const std::wstring& text) { return text.find(L"://") != std::wstring::npos; }

std::wstring FileName(const std::string& path) {
  return Shown(player_core::PathToUtf8(player_core::PathFromUtf8(path).filename()));
}

// The file access with none of its functions empty: they run later, some on worker threads,
// where an empty one could only fail.
OpenFileAccess Checked(OpenFileAccess files) {
  if (!files.needsPermission || !files.playbackLocation || !files.restoreSelectedPath || !files.selectMediaFolder ||
      !files.restoreDownloadedSubtitle || !files.lookBeside || !files.lookUnderWay || !files.examine ||
      !files.lookIntoFile) {
    throw std::invalid_argument("MediaOpener: an OpenFileAccess function is empty");
  }
  return files;
}

template <class Future>
bool Ready(const Future& future) {
  return future.valid() && future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

MediaOpener::MediaOpener(player_core::PlayerState& state, StoppingRemotePlayers& players,
                         HeadphoneMix& headphoneMix, OpenRoadPorts& ports, RootFeedback& feedback,
                         OpenFileAccess files)
    : state_(state),
      players_(players),
      headphoneMix_(headphoneMix),
      ports_(ports),
      feedback_(feedback),
      files_(Checked(std::move(files))) {}

MediaOpener::~MediaOpener() {
  state_.player = nullptr;
  state_.player_instance = nullptr;
}

MediaAsk MediaOpener::AskOfRequest() const {
  MediaAsk ask = asking_.value_or(MediaAsk());
  if (state_.opening_playlist_row) {
    // A row of the list: chosen, "next", the list going on, or the playing row repeated.
    ask.arrival = MediaArrival::kListRow;
    ask.listRow = ask.repeat ? state_.playlist_playing_row : state_.playlist_selected_row;
  }
  return ask;
}

bool MediaOpener::AskingAs(const MediaAsk& ask, const std::function<bool()>& request) {
  struct Restore {
    std::optional<MediaAsk>& asking;
    std::optional<MediaAsk> before;
    ~Restore() { asking = before; }
  } restore{asking_, std::exchange(asking_, ask)};
  return request();
}

MediaOpened MediaOpener::Opened(const std::string& path, const std::string& location, UnplayableFile examined,
                                uint64_t nowMs) const {
  MediaOpened opened;
  opened.path = path;
  opened.widePath = WidePath(path);
  opened.local = !HasScheme(WidePath(location));
  opened.network = player::core::playback_presentation::IsStreamingLocation(opened.widePath);
  opened.examined = examined;
  opened.ask = request_.ask;
  opened.nowMs = nowMs;
  return opened;
}

bool MediaOpener::RequestOpenMedia(const std::string& request, player_core::ResumeChoice resume,
                                   player_core::History history, Completion completion) {
  ++openRequests_;
  const MediaAsk ask = AskOfRequest();
  const std::string path = tl::platform::PathFromLocalFileURL(request);
  if (path.empty()) {
    if (completion) completion(false);
    return false;
  }
  ports_.hideBufferingNotice();
  CancelPendingOpen();
  if (player_) feedback_.SaveWithStatus();
  ports_.cancelPasswordDialog();
  awaitingPassword_ = false;
  const std::string knownPassword = ports_.pendingPassword();
  if (ports_.hasPendingProtection()) {
    // The file whose password was set during this playback is protected once it is closed,
    // or once the library had the exit watchdog's time to let it go: a reader that never ends
    // holds neither the file's protection nor the interface.
    ReleaseCurrentPlayer(std::wstring());
    players_.settle(kExitWatchdogLimit);
    if (!ports_.protectPending()) {
      if (completion) completion(false);
      return false;
    }
  }
  pendingToken_ = files_.restoreSelectedPath(path);
  probed_.reset();
  request_ = OpenRequest{resume, history, ask};
  if (HasScheme(WidePath(path))) {
    const bool opened = OpenProbedMedia(path, path, resume, history);
    if (completion) completion(opened);
    return opened;
  }
  resumeAsked_ = {};
  resumeAskedFor_ = path;
  if (resume == player_core::ResumeChoice::kResume && state_.settings.auto_resume) {
    resumeAsked_ = ports_.askResumePosition(WidePath(path));
  }
  pendingCompletion_ = std::move(completion);
  probingSinceMs_ = ports_.nowMs();
  pending_ = PendingOpen{path, knownPassword, StartFileProbe(path), false};
  return true;
}

void MediaOpener::CancelPendingOpen() {
  if (!pending_) return;
  pending_.reset();  // a probe still running finishes unheard
  Complete(false);
}

void MediaOpener::Complete(bool opened) {
  Completion completion = std::move(pendingCompletion_);
  pendingCompletion_ = nullptr;
  if (completion) completion(opened);
}

void MediaOpener::CompleteRefused(const std::string& path, const Completion& completion) {
  // What follows it runs as after any failure; should nothing follow after all, the media it
  // took the place of, if it played, ends as it would have.
  CurrentMedia refused = CurrentMedia::Refused(Opened(path, path, UnplayableFile::kCannotRead, ports_.nowMs()),
                                               media_.played() ? state_.media_path : std::wstring());
  if (SomethingFollows(refused.ending())) {
    const MediaPhase before = media_.phase();
    ReleaseCurrentPlayer(std::wstring());
    media_ = std::move(refused);
    state_.media_path = media_.widePath();
    ports_.FollowPhase(before);
  }
  if (completion) completion(false);
}

std::future<MediaOpener::FileProbe> MediaOpener::StartFileProbe(const std::string& path) {
  const std::string codePageFallback = ports_.subtitleCodePageFallback();
  // The task keeps its own copy of the access, so the folder stays open while it runs.
  return tl::platform::RunDetached([path, token = pendingToken_, needsPermission = files_.needsPermission,
                                 playbackLocation = files_.playbackLocation, examine = files_.examine,
                                 lookIntoFile = files_.lookIntoFile, lookBeside = files_.lookBeside,
                                 underWay = files_.lookUnderWay(path, codePageFallback), codePageFallback,
                                 resume = resumeAsked_,
                                 locksDone = files_.filmLocksDone ? files_.filmLocksDone(path)
                                                                  : std::shared_future<void>()]() {
    // The open goes on with its place known: the resume point's file may be slow too.
    if (resume.valid()) resume.wait();
    if (needsPermission(path)) return FileProbe{std::string(), true};
    std::string location = playbackLocation(path);
    // A folder is no media, though it has a location.
    const UnplayableFile why = examine(path);
    if (why == UnplayableFile::kFolder) location.clear();
    // What the player would read of it before the library does is read here, where a slow
    // disk holds no more than the probe.
    ProbedFile file;
    if (location == path) {
      // Beside it on a thread of its own, which the film waits for until it is due only: one
      // taken over from the early open is due as it was there.
      LookBeside beside = underWay.valid() ? underWay : StartLookBeside(lookBeside, path, codePageFallback, token);
      if (locksDone.valid()) locksDone.wait();
      file = lookIntoFile(path);
      beside.WaitUntilDue();
      file.beside = std::move(beside);
    }
    return FileProbe{std::move(location), false, why, std::move(file)};
  });
}

void MediaOpener::TakeProbeResultWithin(std::chrono::milliseconds bound) {
  if (pending_ && pending_->probe.valid()) pending_->probe.wait_for(bound);
  TakeProbeResult();
}

void MediaOpener::TakeProbeResult() {
  if (!pending_ || !Ready(pending_->probe)) return;
  FileProbe probe = pending_->probe.get();
  if (probe.needsPermission && !pending_->permissionAsked) {
    const std::wstring question =
        std::wstring(player_setup::core::Text(&state_.settings, player::platform::text_keys::kPlaylistFolderTitle)) +
        L" \u201C" + FileName(pending_->path) + L"\u201D.";
    pendingToken_ = files_.selectMediaFolder(pending_->path, question);
    if (pendingToken_) {
      pending_->permissionAsked = true;
      pending_->probe = StartFileProbe(pending_->path);
      return;
    }
  }
  PendingOpen open = std::move(*pending_);
  pending_.reset();
  if (probe.location == open.path) {
    // The presenter opens at once or after its dialog and reports to PasswordOpenResult,
    // which runs the completion still held.
    awaitingPassword_ = true;
    const player_core::PasswordOpenLook look = probe.file.lock;
    probed_ = Probed{open.path, probe.why, std::move(probe.file)};
    ports_.beginPasswordOpen(WidePath(open.path), open.knownPassword, look);
    return;
  }
  Completion completion = std::move(pendingCompletion_);
  pendingCompletion_ = nullptr;
  if (probe.location.empty()) {
    if (probe.needsPermission) {
      if (completion) completion(false);
      return;
    }
    feedback_.ShowMessage(player_setup::core::Text(&state_.settings, UnplayableFileText(probe.why)));
    CompleteRefused(open.path, completion);
    return;
  }
  probed_ = Probed{open.path, probe.why, ProbedFile()};
  FinishOpen(open.path, probe.location, completion);
}

void MediaOpener::FinishOpen(const std::string& path, const std::string& location, const Completion& completion) {
  const std::optional<bool> opened = OpenCatchingFailure(path, location);
  if (!opened) {
    CompleteRefused(path, completion);
  } else if (completion) {
    completion(*opened);
  }
}

std::optional<bool> MediaOpener::OpenCatchingFailure(const std::string& path, const std::string& location) {
  const UnplayableFile examined = probed_ && probed_->path == path ? probed_->why : UnplayableFile::kCannotRead;
  try {
    return OpenProbedMedia(path, location, request_.resume, request_.history);
  } catch (const std::exception& failure) {
    // The failing step's words (the playback library's, in English) stay in the log; the
    // user reads the program's own text.
    std::fprintf(stderr, "Tolvane: cannot open %s: %s\n", location.c_str(), failure.what());
    const bool streaming = player::core::playback_presentation::IsStreamingLocation(WidePath(location));
    feedback_.ShowStatus(player_setup::core::Text(
        &state_.settings, streaming ? player_core::text_keys::kUrlOpenError
                                    : UnplayableFileText(WhyNotPlayed(examined, path))));
    return std::nullopt;
  }
}

void MediaOpener::PasswordOpenResult(const std::wstring& path, player_core::PasswordPrepareStatus status) {
  awaitingPassword_ = false;
  Completion completion = std::move(pendingCompletion_);
  pendingCompletion_ = nullptr;
  if (status == player_core::PasswordPrepareStatus::Failed) {
    CompleteRefused(tl::platform::WideToName(path), completion);  // told by the password check: the file cannot be read
    return;
  }
  if (status != player_core::PasswordPrepareStatus::Ready) {
    if (completion) completion(false);
    return;
  }
  const std::string bytes = tl::platform::WideToName(path);
  FinishOpen(bytes, bytes, completion);
}

// What belongs to the media being left goes first (its queued subtitle, the subtitle
// services' state, the narrator); then the drawing queue is waited for, since the frames in
// flight still show the player's and the preview's pictures; only then do the preview and the
// player let go of them. The player stops asynchronously, local files too: the library's stop
// joins its reading and decoding threads, which a broken file or a huge subtitle cue can keep
// busy for long or for ever; the access its location needed goes with it.
void MediaOpener::ReleaseCurrentPlayer(const std::wstring& nextPreview) {
  ports_.cancelPendingSubtitle();
  ports_.resetSubtitleServices();
  ports_.beforeMainPlayerChange();
  ports_.waitForIdle();
  ports_.dropTimelineHover();
  ports_.setPreviewMedia(nextPreview);
  ports_.hideSeekHint();
  if (player_) players_.stop(player_, currentToken_);
  media_ = CurrentMedia();
  state_.player = nullptr;
  state_.player_instance = nullptr;
  currentToken_.reset();
  subtitleToken_.reset();
  restoredSubtitlePath_.clear();
}

bool MediaOpener::OpenProbedMedia(const std::string& path, const std::string& location,
                                  player_core::ResumeChoice resume, player_core::History history) {
  const std::string deviceId = tl::platform::WideToUtf8(state_.settings.audio_out_id, tl::platform::Utf8Policy::Replace());
  if (!ports_.audioOutputAvailable(deviceId)) {
    feedback_.ShowMessage(player_setup::core::Text(&state_.settings, tl::text_keys::kAudioOutputUnavailable));
    return false;
  }
  if (player_) feedback_.SaveWithStatus();
  const std::wstring widePath = WidePath(path);
  const std::wstring wideLocation = WidePath(location);
  if (history == player_core::History::kRemember) playback_history::Remember(state_.settings.playback_history, state_.media_path, widePath);

  // Opened again over itself, a media keeps the subtitle the user chose for it.
  SubtitleChoice chosen;
  if (player_ && widePath == state_.media_path) {
    chosen = {state_.external_subtitle_path, state_.subtitle_track_id, state_.subtitles_disabled};
  }
  tl::platform::AccessToken chosenAccess = chosen.file.empty() ? nullptr : std::move(subtitleToken_);
  ReleaseCurrentPlayer(wideLocation);
  currentToken_ = std::move(pendingToken_);
  pendingToken_.reset();

  ProbedFile probedFile;
  UnplayableFile examined = UnplayableFile::kCannotRead;
  if (probed_ && probed_->path == path) {
    examined = probed_->why;
    if (location == path) probedFile = std::move(probed_->file);
  }
  probed_.reset();
  player_ = ports_.createPlayer(location, deviceId, probedFile);
  state_.player = player_->player();
  state_.player_instance = player_->instance();

  headphoneMix_.Forget();
  headphoneMix_.Apply(state_, ports_.HeadphoneMixSupported());

  state_.audio_output_id = deviceId;
  state_.media_path = widePath;
  const uint64_t now = ports_.nowMs();
  player_core::PlaybackFlowController::ResetMediaPlaybackState(state_, now);
  vlc_lib::SetAudioVolume(state_.player, state_.settings.volume);
  player_core::PlaybackFlowController::CancelCountdown(state_);

  media_ = CurrentMedia(Opened(path, location, examined, now));
  media_.run().chosenSubtitle = std::move(chosen);

  // A file opened by its file URL counts as network media: it may stall like one.
  state_.streaming_media = player::core::playback_presentation::IsStreamingLocation(wideLocation) ||
                           (location != path && HasScheme(wideLocation));

  beside_ = {};
  state_.local_subtitles.clear();
  if (!HasScheme(widePath)) {
    // Looked at by the probe; a file opened by its file URL here.
    beside_ = probedFile.beside.valid()
                  ? probedFile.beside.result
                  : StartLookBeside(files_.lookBeside, path, ports_.subtitleCodePageFallback(), currentToken_).result;
    std::string restored;
    if (tl::platform::AccessToken token = files_.restoreDownloadedSubtitle(path, &restored)) {
      subtitleToken_ = std::move(token);
      restoredSubtitlePath_ = restored;
      ports_.queueRestoredSubtitle(restored);
    }
  }
  if (!subtitleToken_) subtitleToken_ = std::move(chosenAccess);

  ports_.hideBufferingNotice();
  ports_.clearStatus();
  ports_.showTitle(FileName(path));
  ports_.syncForms();

  std::vector<std::wstring>& recent = state_.settings.recent_files;
  if (!widePath.empty() && !HasScheme(widePath)) {
    std::erase(recent, widePath);
    recent.insert(recent.begin(), widePath);
    if (recent.size() > kMaxRecentFiles) recent.resize(kMaxRecentFiles);
  }

  if (resume == player_core::ResumeChoice::kResume && state_.settings.auto_resume && !HasScheme(widePath)) {
    if (const std::optional<int64_t> position = AskedResumePosition(path); position && *position > 0) {
      state_.resume_pending = true;
      state_.resume_ms = *position;
    }
  }
  feedback_.WakePanels();
  return true;
}

std::optional<int64_t> MediaOpener::AskedResumePosition(const std::string& path) const {
  if (path != resumeAskedFor_ || !resumeAsked_.valid() ||
      resumeAsked_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
    return std::nullopt;
  return resumeAsked_.get();
}

void MediaOpener::TakeScanResult() {
  if (!Ready(beside_)) return;
  const SubtitlesBesideMedia beside = beside_.get();
  beside_ = {};
  for (const player_core::LocalSubtitleFile& file : beside.found) {
    const bool listed = std::any_of(state_.local_subtitles.begin(), state_.local_subtitles.end(),
                                    [&](const player_core::LocalSubtitleFile& known) { return known.path == file.path; });
    if (!listed) state_.local_subtitles.push_back(file);
  }
  ports_.subtitlesBesideMediaFound(state_.media_path, beside);
}

void MediaOpener::CloseFailedMedia() {
  if (!player_ && !media_.refused()) return;
  ReleaseCurrentPlayer(std::wstring());
  beside_ = {};
  state_.local_subtitles.clear();
  state_.media_path.clear();
  state_.streaming_media = false;
  state_.audio_tracks.clear();
  state_.subtitle_tracks.clear();
  state_.video_tracks.clear();
  ports_.showTitle(std::wstring());
}

void MediaOpener::CloseAtShutdown() {
  pendingCompletion_ = nullptr;
  ports_.cancelPasswordDialog();
  ReleaseCurrentPlayer(std::wstring());
  if (ports_.hasPendingProtection()) players_.settle(kExitWatchdogLimit);
  ports_.protectPending();
}

}  // namespace tl::app
