// The one road by which every request to play a media reaches a player: menu and dialog
// choices, dropped files, playlist rows, the end-of-media chain, the URL dialog, the
// start-up media, recent files and the reopen requests of the hosts. A network address
// opens at once; a local file is probed on a worker thread and the frame loop takes the
// result, hands the file to the password check or opens it by its file URL, and reports an
// unreadable one. The open then replaces the player: what belongs to the old media is saved,
// the old player is stopped asynchronously (the frame loop lets it go once stopped), the new
// playback is created and the open media (current_media.h) is made afresh. A file refused
// before a player could be made of it becomes the open media too, failed, when the table says
// something follows its failure. Main thread, except the probe and the look beside the media.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/headphone_mix.h"
#include "app/look_beside.h"
#include "app/media_header_look.h"
#include "app/current_media/current_media.h"
#include "app/root_feedback.h"
#include "app/unplayable_file.h"
#include "app/stopping_remote_players.h"
#include "core/open_choices.h"
#include "core/password_controller.h"
#include "platform/sandbox_access.h"
#include "subtitles/records/local_subtitle_file.h"
#include "subtitles/subtitles_beside_media.h"

namespace player_core {
struct PlayerState;
}

namespace tl::platform {
class MetalPlayback;
}

namespace tl::app {

// What the probe and the look beside the media need of the file system. They run on worker
// threads, so each must be safe on any thread. Each defaults to the platform's own function, which tests
// replace; the opener refuses one left empty.
struct OpenFileAccess {
  std::function<bool(const std::string& path)> needsPermission = tl::platform::NeedsFilePermission;
  std::function<std::string(const std::string& path)> playbackLocation = tl::platform::PlaybackLocationForFile;
  // Main thread only from here on.
  std::function<tl::platform::AccessToken(const std::string& path)> restoreSelectedPath =
      tl::platform::RestoreSelectedPath;
  std::function<tl::platform::AccessToken(const std::string& path, const std::wstring& question)> selectMediaFolder =
      tl::platform::SelectMediaFolder;
  std::function<tl::platform::AccessToken(const std::string& mediaPath, std::string* subtitlePath)>
      restoreDownloadedSubtitle = tl::platform::RestoreDownloadedSubtitle;
  // What the file system says of a file that cannot be opened (a missing one, a folder);
  // runs on a worker thread.
  std::function<UnplayableFile(const std::string& path)> examine = ExamineLocalFile;
  // The subtitle files beside the media and the looks into them, given the UI language's code
  // page; runs on a worker thread of its own (StartLookBeside), started by the probe.
  LookBesideFunction lookBeside = LookBesideOnDisk;
  // The same look already under way for this file and code page (the early open's at the
  // start), taken over by the probe with its deadline; not valid when there is none. Main thread.
  std::function<LookBeside(const std::string& path, const std::string& codePageFallback)> lookUnderWay =
      [](const std::string&, const std::string&) { return LookBeside(); };
  // What making the player reads of an ordinary local file (LookIntoLocalFile); runs on a
  // worker thread.
  std::function<ProbedFile(const std::string& path)> lookIntoFile;
  // Ready once the locks and unlocks of the file asked so far are done, which the look into it
  // waits for; none to wait for when empty or not valid. Main thread.
  std::function<std::shared_future<void>(const std::string& path)> filmLocksDone;
};

// What the open road asks of the rest of the program. Main thread.
class OpenRoadPorts {
 public:
  virtual ~OpenRoadPorts() = default;

  virtual void clearStatus() = 0;          // no status text, no expiry
  virtual void hideBufferingNotice() = 0;  // updateBufferingNotice (false, true)

  // The password presenter.
  virtual void cancelPasswordDialog() = 0;
  virtual std::string pendingPassword() = 0;  // set during the current playback; Windows-1250
  virtual bool hasPendingProtection() = 0;
  virtual bool protectPending() = 0;
  // `look`: what the probe found for the check (PasswordController::LookBeforeOpen).
  virtual void beginPasswordOpen(const std::wstring& path, const std::string& knownPassword,
                                 const player_core::PasswordOpenLook& look) = 0;

  // What belongs to the media being replaced.
  virtual void cancelPendingSubtitle() = 0;   // tl::SdlMediaMenu::CancelPendingSubtitle
  virtual void resetSubtitleServices() = 0;   // player_core::ResetSubtitleServiceMediaState
  virtual void beforeMainPlayerChange() = 0;  // the voice-over presenter
  virtual void setPreviewMedia(const std::wstring& location) = 0;  // empty: none
  virtual void waitForIdle() = 0;
  virtual void hideSeekHint() = 0;
  // The pointer is taken off the timeline and the hover frames asked for so far go stale.
  virtual void dropTimelineHover() = 0;

  // The new media.
  virtual bool audioOutputAvailable(const std::string& deviceId) = 0;  // vlc_lib::HasSystemAudioOutputId
  virtual bool HeadphoneMixSupported() const = 0;
  // `probed`: what the probe read of the local file at `location` (nothing for any other).
  virtual std::unique_ptr<tl::platform::MetalPlayback> createPlayer(const std::string& location,
                                                                    const std::string& deviceId,
                                                                    const ProbedFile& probed) = 0;
  // The UI language's code page, for the subtitles beside a local media (UiLanguageCodePage).
  virtual std::string subtitleCodePageFallback() = 0;
  virtual void queueRestoredSubtitle(const std::string& path) = 0;  // OpenSubtitle, source 2
  // The look at the subtitle files beside the local media is done: the one named as the media
  // is queued, or told when the library would show nothing of it.
  virtual void subtitlesBesideMediaFound(const std::wstring& mediaPath, const SubtitlesBesideMedia& beside) = 0;
  virtual void showTitle(const std::wstring& fileName) = 0;         // ApplyTopPlaybackState
  // The open media's phase moved from `before`: a file refused took the place of the media
  // before it, failed. The player state follows it as it follows every move of the phase.
  virtual void FollowPhase(MediaPhase before) = 0;
  virtual void syncForms() = 0;  // the forms read back into the settings, subtitle looks applied
  // The remembered resume position of the path in ms, none when there is none: read off the
  // window's thread, in turn with the saves, and there once the future is ready.
  virtual std::shared_future<std::optional<int64_t>> askResumePosition(const std::wstring& path) = 0;
  virtual uint64_t nowMs() = 0;  // the SDL tick count
};

class MediaOpener {
 public:
  using Completion = std::function<void(bool opened)>;

  // Every reference outlives the opener; `players` takes the replaced players. Throws
  // std::invalid_argument when a function of `files` is empty.
  MediaOpener(player_core::PlayerState& state, StoppingRemotePlayers& players, HeadphoneMix& headphoneMix,
              OpenRoadPorts& ports, RootFeedback& feedback, OpenFileAccess files);
  ~MediaOpener();
  MediaOpener(const MediaOpener&) = delete;
  MediaOpener& operator=(const MediaOpener&) = delete;

  // `path` is UTF-8: a file path, a "file:" URL or a network address. False when refused at
  // once (the completion already ran with false); true when a probe started (the completion
  // runs later); for a network address what the open gave (the completion already ran).
  // The completion runs exactly once, except when the shutdown drops a waiting one.
  // How the media came to be asked for (what follows it should it fail) is taken here, once,
  // and carried by the request to the media it opens: as `AskingAs` says while it runs, a
  // row of the list while the list opens one (the player state's `opening_playlist_row`),
  // else as one the user named.
  bool RequestOpenMedia(const std::string& path, player_core::ResumeChoice resume, player_core::History history,
                        Completion completion);
  // Runs `request`, whose opens are asked so: the end-of-media chain's file and the media's
  // repeat, which reach the open through the playlist's services, whose calls carry no ask.
  bool AskingAs(const MediaAsk& ask, const std::function<bool()>& request);
  // A probing or password-waiting request ends with false.
  void CancelPendingOpen();
  // `path` names the media (history, recent files, title, resume, subtitles); `location` is
  // what the player opens. Throws what the new playback's constructor throws.
  bool OpenProbedMedia(const std::string& path, const std::string& location, player_core::ResumeChoice resume,
                       player_core::History history);

  // ---- Frame loop, once per pass ----
  // A finished probe: the folder question, the password check, the open by file URL, or the
  // unreadable-file message. Rethrows what the probe threw.
  void TakeProbeResult();
  // The same after waiting at most `bound` for the probe: at start-up the media then begins
  // to open before the first window is drawn, and a probe held up by a slow file system
  // still cannot hold the start.
  void TakeProbeResultWithin(std::chrono::milliseconds bound);
  // A finished look beside the media: new files appended to the local subtitle list in scan
  // order, and the look handed on.
  void TakeScanResult();

  // The password presenter's open-result callback.
  void PasswordOpenResult(const std::wstring& path, player_core::PasswordPrepareStatus status);
  // Closes a media that failed before it played (a refused one too): the window shows no
  // media, as before an open, instead of a blank picture under the failed name.
  void CloseFailedMedia();
  // The shutdown's password clean-up: a waiting completion is dropped uncalled, the dialog
  // cancelled, the media closed (its player left stopping, for the exit watchdog to bound)
  // and a file whose password was set meanwhile protected, once that player went or had the
  // watchdog's time.
  void CloseAtShutdown();

  // ---- The current media ----
  tl::platform::MetalPlayback* player() const { return player_.get(); }
  // The open media (its name, what the file system said of it, its run); one of no media
  // when none is open.
  CurrentMedia& media() { return media_; }
  const CurrentMedia& media() const { return media_; }
  bool probing() const { return pending_.has_value(); }
  // How many opens were asked for so far (RequestOpenMedia): one asked for since moved it on.
  uint64_t openRequests() const { return openRequests_; }
  // Since when (nowMs) the probe under way has been looking.
  uint64_t probingSinceMs() const { return probingSinceMs_; }
  // A request on its way to a player: probed, or waiting for its password.
  bool opening() const { return pending_.has_value() || awaitingPassword_; }
  // The subtitle file outside the media's own access (restored download, dropped file,
  // service download).
  tl::platform::AccessToken& subtitleToken() { return subtitleToken_; }
  // A downloaded subtitle restored for this media; empty when none.
  std::string& restoredSubtitlePath() { return restoredSubtitlePath_; }

 private:
  struct FileProbe {
    std::string location;  // empty: unreadable, or access refused
    bool needsPermission = false;
    UnplayableFile why = UnplayableFile::kCannotRead;  // with no location: why
    ProbedFile file;  // of an ordinary file
  };
  // What the last probe found of the file it let through to an open.
  struct Probed {
    std::string path;
    UnplayableFile why = UnplayableFile::kCannotRead;
    ProbedFile file;
  };
  struct PendingOpen {
    std::string path;
    std::string knownPassword;
    std::future<FileProbe> probe;
    bool permissionAsked = false;
  };

  std::future<FileProbe> StartFileProbe(const std::string& path);
  // An open as it was asked for: the open flags, and how it came, which the media it opens
  // carries.
  struct OpenRequest {
    player_core::ResumeChoice resume = player_core::ResumeChoice::kResume;
    player_core::History history = player_core::History::kRemember;
    MediaAsk ask;
  };

  // How the open requested now was asked for.
  MediaAsk AskOfRequest() const;
  // What the opener knows of the media at `path` that it opens from `location` (or refuses:
  // the same), as the request asked for it.
  MediaOpened Opened(const std::string& path, const std::string& location, UnplayableFile examined,
                     uint64_t nowMs) const;
  // Runs the completion held for the waiting open, if any.
  void Complete(bool opened);
  // The file at `path` could not be opened at all, told already: when something follows its
  // failure, it becomes the open media, failed, in place of the one before; then `completion`
  // runs with false.
  void CompleteRefused(const std::string& path, const Completion& completion);
  // What the open gave; none when it threw, which is told.
  std::optional<bool> OpenCatchingFailure(const std::string& path, const std::string& location);
  // Opens the probed file and runs `completion` with the outcome.
  void FinishOpen(const std::string& path, const std::string& location, const Completion& completion);
  // Lets the current player (if any) and what belongs to its media go; the preview takes
  // `nextPreview` (empty: none).
  void ReleaseCurrentPlayer(const std::wstring& nextPreview);
  // The resume position asked for `path` with its open, when it is read; none otherwise.
  std::optional<int64_t> AskedResumePosition(const std::string& path) const;

  player_core::PlayerState& state_;
  StoppingRemotePlayers& players_;
  HeadphoneMix& headphoneMix_;
  OpenRoadPorts& ports_;
  RootFeedback& feedback_;
  OpenFileAccess files_;

  std::optional<PendingOpen> pending_;
  std::optional<Probed> probed_;
  Completion pendingCompletion_;
  OpenRequest request_;
  // Set by AskingAs while its request runs.
  std::optional<MediaAsk> asking_;
  // Asked as a local file's open is requested; its probe ends only once it is read.
  std::shared_future<std::optional<int64_t>> resumeAsked_;
  std::string resumeAskedFor_;
  uint64_t probingSinceMs_ = 0;
  uint64_t openRequests_ = 0;
  tl::platform::AccessToken pendingToken_;
  tl::platform::AccessToken currentToken_;
  tl::platform::AccessToken subtitleToken_;
  std::string restoredSubtitlePath_;
  // Declared after the tokens: the player goes before the access its location needed.
  std::unique_ptr<tl::platform::MetalPlayback> player_;
  bool awaitingPassword_ = false;  // handed to the password presenter, no answer yet
  CurrentMedia media_;
  std::shared_future<SubtitlesBesideMedia> beside_;  // the look beside the current media
};

}  // namespace tl::app
