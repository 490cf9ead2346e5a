// The application root: every long-lived object of the program as a member, built in the
// order the start-up needs (a member may use those declared above it) and let go in reverse.
// The frame pass, the event routing, the user commands and the draw pass are members too, each
// in a file of its own. It answers what the routines it wires ask of the program through the
// port interfaces it implements (root_ports.cpp). Main thread only.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/after_playback_countdown.h"
#include "app/bundle_folders.h"
#include "app/command_table.h"
#include "app/command_line.h"
#include "app/cue_redraw.h"
#include "app/dialog_results.h"
#include "app/drag_double_click.h"
#include "app/dropped_files.h"
#include "app/early_open.h"
#include "app/form_window.h"
#include "app/headphone_mix.h"
#include "app/current_media/current_media.h"
#include "app/host_action_services.h"
#include "app/host_menu_commands.h"
#include "app/menu_bar_sections.h"
#include "app/new_instance.h"
#include "app/next_file_lookout.h"
#include "app/open_media.h"
#include "app/pass_pacing.h"
#include "app/password_cleanup.h"
#include "app/redraw_gate.h"
#include "app/root_callbacks.h"
#include "app/root_feedback.h"
#include "app/film_locks.h"
#include "app/settings_disk.h"
#include "app/snapshot.h"
#include "app/start_trace.h"
#include "app/startup_media.h"
#include "app/stopping_remote_players.h"
#include "app/test_probe.h"
#include "app/ui_language_command.h"
#include "app/volume_reading.h"
#include "app/wall_clock_text.h"
#include "core/fmx_action_controller.h"
#include "core/open_url_controller.h"
#include "core/panel_presentation.h"
#include "core/password_presenter.h"
#include "core/playback_commands.h"
#include "core/playback_feedback.h"
#include "core/player_state.h"
#include "host/display_scale.h"
#include "host/filesystem_radio_services.h"
#include "host/filesystem_url_host.h"
#include "host/lector_question_box.h"
#include "host/lector_shell.h"
#include "host/media_menu_shell.h"
#include "host/playback_host.h"
#include "host/playback_shell.h"
#include "host/playlist_opener.h"
#include "host/playlist_shell.h"
#include "host/posix_lector_host.h"
#include "host/sdl_media_menu.h"
#include "host/sdl_playlist.h"
#include "host/sdl_radio.h"
#include "host/sdl_window_behavior.h"
#include "host/shared_fmx_ui.h"
#include "host/timeline_preview_layout.h"
#include "lector/rozozi_zi_presenter.h"
#include "platform/desktop/mac_menu_bar.h"
#include "platform/desktop/sdl_playback_inhibition.h"
#include "platform/desktop/system_fonts.h"
#include "platform/posix_next_file_services.h"
#include "platform/posix_password_file_services.h"
#include "platform/posix_settings_services.h"
#include "playback/metal_playback.h"
#include "playback/metal_preview.h"
#include "playback/vlc_lib/plugin_warm_up.h"
#include "playback/window/metal_host.h"
#include "platform/sdl_compat.h"
#include "render/shared_fmx_renderer.h"
#include "settings/settings_store.h"
#include "subtitles/posix_subtitle_host.h"

namespace tl::app {

class Root : private RootFeedback,
             private OpenRoadPorts,
             private SnapshotPorts,
             private DropTargets,
             private PlaylistDialogPorts,
             private RootDialogPorts,
             private CountdownActions,
             private LanguagePorts,
             private InstanceLauncher,
             private MenuBarPorts,
             private MenuBarTrackingPorts,
             private MenuBarRedrawPorts,
             private tl::PlaybackShell,
             private tl::LectorShell,
             private tl::MediaMenuShell,
             private tl::MediaMenuAudio,
             private tl::PlaylistShell,
             private HostMenuPorts {
 public:
  // The whole start-up: SDL, the windows and forms, the settings, every host and service, and
  // the start-up media's open request. Throws a std::exception on a failed step.
  explicit Root(const CommandLine& commandLine);
  ~Root();
  Root(const Root&) = delete;
  Root& operator=(const Root&) = delete;

  // Passes until the program is asked to end, resting between passes. An exception that ends
  // a pass saves what was loaded (unless it came from a save) and goes on to the caller.
  void RunLoop();
  // The shutdown's own steps; the rest goes with the members, in reverse.
  void Shutdown();

  // One pass of the frame loop, without the rest that follows it.
  void FramePass();
  // One user command, by its row of the command table, as a key, a click or a menu item
  // carries it out. False for a command of no row (None and the uncarried ones), with nothing
  // done.
  bool RunCommand(const player_core::DecodedMenuCommand& command) override;
  bool running() const { return running_; }

  // What tests and benchmarks look at.
  const player_core::PlayerState& state() const { return state_; }
  SDL_Window* mainWindow() const { return mainWindow_; }
  tl::platform::MetalPlayback* currentPlayback() const;
  const tl::SharedFmxUi& ui() const { return ui_; }
  // A panel left to its first use is loaded through it.
  tl::SharedFmxUi& ui() { return ui_; }
  // Passes that drew the main window.
  uint64_t drawnPasses() const { return drawnPasses_; }
  // Frames drawn in the form window of panel 0, 5 or 16; 0 for any other panel.
  uint64_t formFramesDrawn(SharedUiPanel panel) const;
  // What the rest after a pass would wait for now.
  PassDue due() const { return Due(sdlcompat::TicksMs()); }
  const tl::platform::MetalPreview& preview() const { return preview_; }
  // The main thread's processor time so far in the picture's conversion (a new frame taken
  // from the video output) and presentation (drawing the windows), milliseconds: what the
  // frame pass costs beside it is the interface's own work.
  double pictureCpuMs() const { return pictureCpuMs_; }

 private:
  // SDL's video for the life of the root: made before every window, quit after the last one.
  struct SdlVideo {
    SdlVideo();
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
  };
  // After everything else, the screen saver is allowed again unless it is known to be.
  struct ScreenSaverAllowed {
    player::platform::SdlPlaybackInhibition& adapter;
    const bool& known;
    const bool& on;
    ~ScreenSaverAllowed();
  };
  // Let go right after the password clean-up: the rest of the releases run under the exit
  // watchdog, so that a library thread that hangs (a timeline preview's reader on a broken
  // file) cannot keep the process once everything is saved.
  struct ShutdownTail {
    std::optional<ExitWatchdog>& watchdog;
    ~ShutdownTail();
  };
  // While it lives, a display lost under the program saves what the program holds before the
  // process ends.
  struct LostDisplaySave {
    explicit LostDisplaySave(Root& root);
    ~LostDisplaySave();
    LostDisplaySave(const LostDisplaySave&) = delete;
    LostDisplaySave& operator=(const LostDisplaySave&) = delete;
  };
  // The subtitle services' jobs stop at the shutdown; on an exception's way out, here.
  struct SubtitleServicesStop {
    player::platform::PosixSubtitleHost& host;
    ~SubtitleServicesStop();
  };
  // The media menu's OpenSubtitle with one source: the root queues subtitles from more than one.
  class MediaMenuSubtitles final : public SubtitleQueue {
   public:
    MediaMenuSubtitles(tl::SdlMediaMenu& menu, tl::SubtitleFileSource source) : menu_(menu), source_(source) {}
    bool queue(const std::string& pathUtf8) override { return menu_.OpenSubtitle(pathUtf8, source_); }

   private:
    tl::SdlMediaMenu& menu_;
    const tl::SubtitleFileSource source_;
  };

  static std::wstring WidePath(const std::filesystem::path& path);
  // What another thread calls to end the loop's rest (it queues wakeEvent_); empty when SDL
  // had no event to give.
  std::function<void()> LoopWakeup() const;

  // ---- What the hosts ask of the root (root_wiring.cpp) ----
  bool ReopenMedia(const std::wstring& path, std::function<void(bool opened)> completion) override;
  void RequestVoiceSample(std::function<void(const std::wstring& path)> done) override;
  bool OpenVoiceOverMedia(const std::wstring& path, int64_t timeMs) override;
  // The open road with no completion, resuming and remembered in the history: a file chosen
  // in a dialog, dropped or picked among the recent ones. UTF-8.
  void OpenChosenMedia(const std::string& path) override;
  void UserSubtitleChosen(const std::wstring& path) override;
  void SpecialFileChosen(const tl::FileSelection& selection) override;
  bool TakeFileChoice(const tl::FileSelection& selection) override;
  bool SetAudioOutput(const std::string& deviceId) override;
  bool HeadphoneMixSupported() const override;
  void AudioOutputChanged() override;
  bool OpenPlaylistMedia(const std::wstring& path, player_core::ResumeChoice resume, player_core::History history,
                         std::function<void(bool opened)> completion) override;
  void CountdownChanged(const player_core::AfterPlaybackCountdownUpdate& update) override;
  // The user's "next": its look goes off the window's thread as the chain's does.
  bool LookForNextFile(const player_core::NextFileLook& look) override;

  // ---- Start-up steps (root.cpp, root_wiring.cpp) ----
  SDL_Window* ShowMainWindow();
  // What the settings thread hands the window's: the record's read, and the resume file's look
  // it queued once the record gave its path.
  struct SettingsAhead {
    player_setup::core::SettingsRead read;
    std::shared_future<std::optional<player_setup::UnreadFile>> resumeFileKept;
  };
  std::future<SettingsAhead> ReadSettingsAhead();
  std::string LoadSettings();
  void WireLector();
  void WireMediaMenu();
  void TellUnreadSettings();
  player::platform::PosixSubtitleHostCallbacks SubtitleCallbacks();
  player_core::PasswordPresenterCallbacks PasswordCallbacks();
  OpenFileAccess FileAccess();
  void WireOpenRoad();
  void WirePlaybackHost();
  // What the program opens at start-up (startup_media.h), and its open.
  StartupOpen ChooseStartupMedia();
  void OpenStartupMedia(const StartupOpen& startup);
  void WireDialogsAndSnapshots();
  void WireMenuBar();
  // The window helpers' language pass over every form and the form windows' titles.
  void TranslateFormsAndTitles();

  // ---- Feedback and saves (root.cpp) ----
  void ShowStatus(const std::wstring& status) override;
  void ShowMessage(const std::wstring& text) override;
  std::wstring Text(const player::platform::KeyedText& entry) const override;
  // The same without a copy: valid until the language changes.
  const wchar_t* TextView(const player::platform::KeyedText& entry) const;
  player::core::playback_presentation::TextLookup TextLookup() const;
  // Queues the save of the record (read back from the forms) and of the resume point; true.
  bool SaveSettingsAndResumePoint() override;
  // The playlist (once loaded), the settings and the resume point, on a way out that skips the
  // shutdown: an exception that ended the loop, a lost display. Nothing while a save runs (the
  // way out came from it). Touches neither SDL's video nor the X server. Throws nothing: each
  // save is tried on its own, and one that throws is told on standard error. Waits for the
  // saves, the save limit at most: past it the process ends (status 1) once the root is gone.
  void SaveWhatWasLoaded() noexcept;
  void SaveWithStatus() override;
  // Queues the working playlist's save (once it was read); false when it may not be written.
  bool SavePlaylist();
  // Queues a save of the rows to `path` on the working playlist's line; a failure is told once
  // it is done. False when `path` may not be written.
  bool SavePlaylistTo(const std::wstring& path);
  // What the settings disk finished: the resume file kept aside at start, the working playlist
  // read, the saves (a failed one told). Never waits. Main thread, once per pass.
  void TakeSettingsDiskResults();
  // An open whose file probe has waited on the disk longer than a few seconds.
  bool OpenWaitsOnItsDisk() const;
  // When an open that waits on its disk is told waiting; none while no open waits.
  std::optional<uint64_t> OpenWaitToldAtMs() const;
  // Waits, within the quit's save limit, for the films' locks handed over; what is not done by
  // then is locked at a later start, by its record of the wait. True when all are done.
  bool AwaitFilmLocks();
  // Waits for the saves queued so far, `limit` at most; true when they are done.
  bool WaitForSaves(std::chrono::milliseconds limit);
  void WakePanels() override;
  void ToggleMainFullscreen();
  void SyncFormOptions() override;
  bool RequestOpenMedia(const std::string& path, player_core::ResumeChoice resume, player_core::History history,
                        MediaOpener::Completion completion);
  bool QueueSubtitle(const std::string& path) override;
  void OpenDroppedPath(const std::string& path, bool singleFile, tl::PlaylistImportMode mode);
  void OpenDroppedPaths(const std::vector<std::string>& paths);
  void OpenInNewInstance(const std::string& media) override;

  // ---- The frame pass's steps (frame_pass.cpp) ----
  void ExpireStatusText();
  void UpdateScreenSaverInhibition();
  void PollMenuBar();
  void ShowLaunchError();
  void PollPlaylistImport();
  // The look for the next file found: the chain that asked for it goes on.
  void TakeNextFileLook();
  void PollSubtitleServices();
  void PollVoiceOver();
  void SyncNarratorWhenDue();
  void RefreshOpenMedia();
  // A paused cue whose look changed while its last redraw was under way is redrawn now.
  void RedrawCueWhenDue();
  // A cue shows on the paused picture (its look then changes only when it is drawn anew).
  bool CueStandsPaused();
  bool HandleEvents();
  void SyncLayout(bool hadEvents);
  void KeepPanelsAwake();
  void ShowWithoutMedia();
  void AnimateOverlayPanels();
  void AdvanceCountdown();
  void SettlePluginWarmUp();
  void DrawWhenChanged(bool hadEvents);
  // The seek hint's preview picture and where it is drawn, as a key; 0 while hidden.
  uint64_t HintPrint() const;
  // This thread's processor time, milliseconds.
  static double ThreadCpuMs();
  // Between passes: waits for an event or the next thing due (pass_pacing.h).
  void RestUntilWork();
  PassDue Due(uint64_t nowMs) const;

  // ---- The open media, once per pass (root_playback.cpp) ----
  // The open media (current_media.h) and its run (media_run.h), owned by the opener.
  CurrentMedia& currentMedia() { return opener_.media(); }
  const CurrentMedia& currentMedia() const { return opener_.media(); }
  MediaRun& mediaRun() { return currentMedia().run(); }
  const MediaRun& mediaRun() const { return currentMedia().run(); }
  // Marks the current media failed and shows the failure text (the open media's Failure).
  void ReportPlaybackFailure();
  // The open media's phase moved from `before`: the player state's end-handled flag follows it
  // into and out of an ended phase; the first time it plays is noted. The one place that does.
  void FollowPhase(MediaPhase before) override;
  // Ends the open media so: the phase its ending leaves (`keepMedia`: a failure keeps its name,
  // time and controls once told), and, for an ending that played, its resume point cleared and
  // what follows it run at once. What follows a failure runs once it has been told.
  void EndMedia(MediaEnding ending, bool keepMedia);
  // Shows `text` and ends the media so.
  void EndMediaWithText(const std::wstring& text, MediaEnding ending, bool keepMedia);
  // Carries out what the open media's pass decided: the one place that does.
  void Carry(const PassOutcome& outcome);
  // The words of `said` for the open media.
  std::wstring SaidText(MediaSaid said);
  // The end-of-media chain with the steps `steps` allows; the file it finds is one it reached.
  // Should it open nothing, `before` (when not empty) becomes the media again and ends on its
  // first picture. The chain's look for the next file goes off the window's thread, and the
  // chain goes on once it found (TakeNextFileLook).
  void RunChain(const player_core::CompletionSteps& steps, const std::wstring& before = {});
  // Runs `part` of the chain as RunChain does.
  void OnChain(const std::function<void(player_core::PlaybackFlowServices&)>& part, const std::wstring& before);
  // The bottom panel's pause button, time label and position, and the on-screen time.
  void ShowPlaybackTimes(int64_t timeMs, int64_t durationMs, bool playing);
  void RefreshPlaybackUi() override;
  // The per-pass refresh of the panels from one reading of the player, which it returns; none
  // when the player failed (told). `takeEnd`: the reading takes the player's end flag.
  std::optional<PlayerReading> RefreshPanels(bool takeEnd);
  PlayerReading ReadPlayer(bool takeEnd);
  // The volume popup's slider, when the volume is due to be asked again (VolumeReading).
  void ShowVolume();
  void LockAspect();
  // Why no picture shows, naming the codec (root_sound_check.cpp).
  std::wstring PictureFailureText();
  // A media that failed before it played, its failure said: what follows its ending runs, and
  // one whose name was not to be kept closes.
  void GoOnPastFailedMedia();
  // A resume seek is due, or the player has not come to its place yet.
  bool ResumeUnderWay() const;
  void RefreshTracks();
  // A media opened again over itself takes back the subtitle the user chose for it.
  void GiveBackChosenSubtitle();
  std::wstring PlaybackInfoText() const;
  // ---- The codecs' names (root_sound_check.cpp) ----
  // Why the sound does not play, naming the codec.
  std::wstring SoundFailureText();
  // The failure texts name the codecs as far as the look into the file answered; one told
  // before it did is noted, and told again with the names once they come.
  void NoteToldWithoutNames(const std::wstring& text, bool sound);
  void TellCodecNamesOnceKnown();
  // While a stream the library cannot decode (`undecodable`, as the open media tells) waits for
  // its codec's name: the checks that tell it wait a pass. Starts the look into the file's
  // header when due.
  bool AwaitCodecNames(bool undecodable);

  // ---- Event routing (root_events.cpp) ----
  void HandleEvent(SDL_Event& event);
  void TrackMainWindowPointer(const SDL_Event& event, sdlcompat::WindowEventKind windowEvent);
  bool HandleDropEvent(SDL_Event& event);
  bool HandleKeyPress(SDL_Event& event, SDL_Window* window);
  bool HandlePreviewWheel(const SDL_Event& event);

  // ---- User commands (root_commands.cpp; who carries each out: command_table.cpp) ----
  friend std::span<const CommandRow> CommandTable();
  friend std::vector<player_core::MenuCommandKind> HostMenuCommandKinds();
  friend Carrier CarrierOf(const CommandRow& row);
  void CarryStop(const player_core::DecodedMenuCommand& command);
  void MoveOrStretchFullscreenVideo(const player_core::DecodedMenuCommand& command);
  void AdjustBrightness(const player_core::DecodedMenuCommand& command);
  void ChooseNextAspect(const player_core::DecodedMenuCommand& command);
  void ShowMediaInfo(const player_core::DecodedMenuCommand& command);
  void LeaveFullScreenOrPanels(const player_core::DecodedMenuCommand& command);
  void BeginSetPassword(const player_core::DecodedMenuCommand& command);
  void MinimizeMainWindow(const player_core::DecodedMenuCommand& command);
  void PauseOnMinimize(const player_core::DecodedMenuCommand& command);
  void ToggleSettingsForm(const player_core::DecodedMenuCommand& command);
  void ResetVideoColor(const player_core::DecodedMenuCommand& command);
  void AskPlaylistSavePath(const player_core::DecodedMenuCommand& command);
  void LoadRadioCatalogue(const player_core::DecodedMenuCommand& command);
  void DownloadNoticeSubtitle(const player_core::DecodedMenuCommand& command);
  void AcceptVoiceOverNotice(const player_core::DecodedMenuCommand& command);
  void SwitchFullScreen(const player_core::DecodedMenuCommand& command);
  void EndProgram(const player_core::DecodedMenuCommand& command);
  void CloseSmallPanels();
  void RouteAction(const tl::SharedUiAction& uiAction);
  void RouteUrlAction(const ui::fmx::Action& action);
  void RouteSettingsAction(const ui::fmx::Action& action);
  void ApplyEffect(const player_core::FmxActionEffect& effect);
  bool ApplyPlaybackEffect(const player_core::FmxActionEffect& effect);
  void ShowPopupMenuAtPointer(const std::string& name);
  // A seek of the film to `ms` (-1: by position): the narrator follows it.
  void NoteSeek(int64_t ms);

  // ---- Draw pass (root_draw.cpp) ----
  // Every window now, whatever it shows.
  void DrawAllWindows() override;
  // Returns until when the frame holds (the renderer's clock: a caret's blink).
  uint64_t DrawMainWindow(tl::platform::MetalPlayback* playback);
  // The shown form windows whose frame may look different from the one on the screen.
  void DrawFormWindows();
  void DrawPopupWindows();
  // The message box when it shows in that window: drawn, with until when it holds
  // (FrameGate::kNever when not drawn), and its look as a frame key (0 when not drawn).
  bool MessageShownIn(SDL_Window* window) const;
  uint64_t DrawMessageIn(SDL_Window* window);
  uint64_t MessageKeyIn(SDL_Window* window) const;
  void UpdateSeekHint();
  void RequestHoverFrame(int64_t target, int64_t duration);
  // The centres of the window's close and minimise buttons, window coordinates, for the top
  // panel at that slide offset.
  static std::pair<tl::platform::ContentPoint, tl::platform::ContentPoint> WindowButtonCentres(
      float topOffset, const tl::DisplayScale& scale);

  // ---- Test probe (root_probe.cpp) ----
  // The controls of every window as this pass left them, for the probe.
  void RecordProbe();

  // ---- What the wired routines ask of the program (root_ports.cpp) ----
  // OpenRoadPorts
  void clearStatus() override;
  void hideBufferingNotice() override;
  void cancelPasswordDialog() override;
  std::string pendingPassword() override;
  bool hasPendingProtection() override;
  bool protectPending() override;
  void beginPasswordOpen(const std::wstring& path, const std::string& knownPassword,
                         const player_core::PasswordOpenLook& look) override;
  void cancelPendingSubtitle() override;
  void resetSubtitleServices() override;
  void beforeMainPlayerChange() override;
  void setPreviewMedia(const std::wstring& location) override;
  void waitForIdle() override;
  void hideSeekHint() override;
  void dropTimelineHover() override;
  bool audioOutputAvailable(const std::string& deviceId) override;
  std::unique_ptr<tl::platform::MetalPlayback> createPlayer(const std::string& location, const std::string& deviceId,
                                                            const ProbedFile& probed) override;
  std::string subtitleCodePageFallback() override;
  void queueRestoredSubtitle(const std::string& path) override;
  void subtitlesBesideMediaFound(const std::wstring& mediaPath, const SubtitlesBesideMedia& beside) override;
  void showTitle(const std::wstring& fileName) override;
  void syncForms() override;
  std::shared_future<std::optional<int64_t>> askResumePosition(const std::wstring& path) override;
  uint64_t nowMs() override;  // and MenuBarRedrawPorts
  // SnapshotPorts
  bool hasFrame() override;
  bool saveJpeg(const std::string& pathUtf8) override;
  void askPath(const std::string& defaultPathUtf8) override;
  std::string desktopFolder() override;
  // DropTargets
  void import(const std::vector<std::string>& paths, tl::PlaylistImportMode mode,
              bool recursive) override;  // and PlaylistDialogPorts
  // PlaylistDialogPorts
  void save(const std::wstring& path) override;
  void rememberSelectedPath(const std::string& path) override;
  // RootDialogPorts
  void saveSnapshot(const std::string& path) override;
  void openVoiceSampleDialog() override;
  // CountdownActions
  void closePlayer() override;
  bool systemAction(player_core::AfterPlaybackAction action) override;
  // LanguagePorts
  bool confirmServiceLanguages() override;
  void applyFormsLanguage() override;
  // InstanceLauncher
  void launch(const std::vector<std::string>& arguments, tl::platform::InstanceCompletion completion) override;
  // MenuBarPorts
  bool findMenu(const char* name, ui::fmx::PopupMenu* out) override;
  void prepare(ui::fmx::PopupMenu& menu) override;
  bool blocked() override;
  void execute(const std::string& command) override;
  void refreshTitles() override;
  // MenuBarTrackingPorts
  void closePopupMenu() override;
  void endTimelineHover() override;
  void showCursor() override;
  void setExternalModal(bool modal) override;
  bool mediaMenuBusy() override;
  // MenuBarRedrawPorts and DropTargets
  bool hasPlayer() override;
  void syncNarrator() override;
  uint64_t narratorSyncIntervalMs() override;

  // ---- HostMenuPorts (root_ports.cpp) ----
  RootFeedback& feedback() override;
  void toggleColorPanel() override;
  void showOsdTimePanel(bool visible) override;
  bool fullscreen() override;
  void scaleWindow(bool bigger) override;
  void togglePlaylistPanel() override;
  void takeSnapshot() override;
  bool supportsAfterPlaybackAction(player_core::AfterPlaybackAction action) override;
  void changeLanguage(const std::wstring& name) override;

  // ---- Members, in construction order ----
  // Set by the shutdown when its saves outlasted their limit: once everything else went (the
  // film unlocked for playback locked again), the process ends at once, under the disk
  // threads still writing; each file is replaced in one step, so the one before stays whole.
  struct EndPastSaves {
    int status = -1;  // the process's, when due
    ~EndPastSaves() {
      if (status >= 0) std::_Exit(status);
    }
  } endPastSaves_;
  std::optional<ExitWatchdog> shutdownTail_;  // started by shutdownTailStart_, finished last
  const CommandLine commandLine_;
  const BundleFolders folders_;
  const std::filesystem::path& assets_ = folders_.assets;
  const std::filesystem::path configDir_;

  // Fontconfig reads its configuration and scans the fonts while SDL and the main window
  // start: the slowest step before the forms.
  std::future<std::shared_ptr<tl::skia::FontManager>> fontsLoading_ =
      std::async(std::launch::async, [assets = folders_.assets] { return tl::platform::makeSystemFontManager(assets); });
  SdlVideo sdlVideo_;
  StartStep sdlStep_{"sdl"};
  // The event that another thread pushes to end the loop's rest: a playback's new picture,
  // subtitle, end or failure, a timeline preview's picture, a voice-over job's news;
  // (uint32_t)-1 when SDL had none left to give.
  const uint32_t wakeEvent_ = SDL_RegisterEvents(1);
  // The playback library's plug-ins load while the windows and forms are made (after SDL's
  // own libraries, which would otherwise wait for the library loader behind them).
  vlc_lib::PluginWarmUp pluginWarmUp_{vlc_lib::PluginWarmUp::OpenPlugins::kWhenTheStartOpens};
  bool warmUpSettled_ = false;  // the plug-ins loaded ahead were kept or let go
  player_core::PlayerState state_;
  player::platform::PosixSettingsServices settingsServices_;
  // The settings folder's files after the record is read: read and written off the window's
  // thread, each file in turn with itself only, so that one that does not answer holds no other.
  SettingsDisk recordDisk_;    // "SettingsX.ini"
  SettingsDisk resumeDisk_;    // "Autoresume.ini"
  SettingsDisk playlistDisk_;  // the working playlist
  // Asked by the settings thread once the paths are known, handed over with the record's read,
  // taken once ready.
  std::shared_future<std::optional<player_setup::UnreadFile>> resumeFileKept_;
  bool resumeFileTaken_ = false;
  std::shared_future<tl::SdlPlaylist::WorkingList> workingList_;
  // A save on its way, and the recent files it was handed: what it merged with those of
  // another player comes back only when nothing changed them meanwhile.
  struct SavedRecord {
    bool written = false;
    std::vector<std::wstring> recent;
    std::vector<std::wstring> stored;
  };
  struct PendingSave {
    std::shared_future<SavedRecord> saved;
    std::vector<std::wstring> recentSent;
  };
  // Queues the record's write, from the record as it is now, on its disk's line; its result
  // is taken with the other saves' (TakeSettingsDiskResults).
  std::shared_future<SavedRecord> QueueRecordWrite();
  std::deque<PendingSave> saves_;
  std::deque<std::shared_future<bool>> playlistSaves_;
  // The look beside a media, for the early open and the open road's probe alike.
  const LookBesideFunction lookBeside_ = LookBesideOnDisk;
  // The start-up media, when it can, opens paused on a thread of its own once the record is
  // read; the open road takes its player over (createPlayer).
  EarlyOpen earlyOpen_;
  // The settings record is read on a thread of its own while the window and the forms are
  // made (the audio system's answer about the stored output is slow; asked after SDL's
  // libraries are loaded, as the plug-ins are); nothing else touches the record until
  // LoadSettings shows it in the forms.
  std::future<SettingsAhead> settingsReading_ = ReadSettingsAhead();
  player::platform::SdlPlaybackInhibition inhibition_;
  bool inhibitionKnown_ = inhibition_.SetInhibited(false);
  bool inhibitionOn_ = false;
  ScreenSaverAllowed screenSaverAllowed_{inhibition_, inhibitionKnown_, inhibitionOn_};

  tl::platform::MetalHost mainHost_;
  SDL_Window* const mainWindow_;
  StartStep windowStep_{"window"};
  StoppingRemotePlayers stoppingPlayers_;  // let go after everything that feeds it, before the main window

  const std::shared_ptr<tl::skia::FontManager> fontManager_;
  const std::shared_ptr<const tl::skia::Typeface> typeface_;
  tl::skia::SharedFmxRenderer renderer_;
  StartStep rendererStep_{"renderer"};
  tl::SharedFmxUi ui_;
  StartStep formsStep_{"forms"};
  // Shown once its forms are loaded, before the form windows are made.
  SDL_Window* const shownMainWindow_ = ShowMainWindow();
  FormWindow settingsWindow_;
  FormWindow urlWindow_;
  FormWindow passwordWindow_;
  FormWindow* const formWindows_[3] = {&settingsWindow_, &urlWindow_, &passwordWindow_};
  StartStep formWindowsStep_{"form windows"};

  // The user defaults and the password-lock journal live beside the settings, where a
  // --config-dir moves them too; empty when the folder has no UTF-8 name.
  const std::string settingsFolder_ = LoadSettings();
  StartStep settingsStep_{"settings"};
  tl::SharedSdlWindowBehavior windowBehavior_;
  HostActionServices actionServices_;
  uint64_t statusExpiryMs_ = 0;

  tl::platform::MetalPreview preview_;

  // ---- Frame loop state ----
  bool running_ = false;
  // The media whose pictures showed to its end, until its end chain's next end: the reopen
  // that shows its first picture is no media that shows none.
  std::wstring shownWholePath_;
  // The pointer over the timeline and the hover frames it asked for: an open does not start
  // them afresh, a release of the media drops them (dropTimelineHover).
  struct TimelineHover {
    uint32_t previewRequest = 0;  // a new number makes older hover frames stale
    int64_t lastHoverMs = -1;     // -1: none requested
    bool timelineHover = false;
  } hover_;
  std::vector<std::string> pendingDrops_;
  tl::TimelinePreviewLayout hoverLayout_;
  tl::TimelinePreview hoverPreview_;
  uint64_t hoverRequestTimeMs_ = 0;
  uint64_t hoverHeldBackUntilMs_ = 0;  // when a hover frame held back may be asked for; 0: none is
  bool saving_ = false;  // a save runs: an exception now came from it
  bool playlistLoaded_ = false;

  // ---- Hosts and services ----
  tl::PosixLectorHost lectorHost_;
  player_core::RozoziZIPresenter lectorPresenter_;
  tl::LectorQuestionBox lectorQuestion_;
  uint64_t lectorSyncDueMs_ = 0;
  tl::SdlMediaMenu mediaMenu_;
  MediaMenuSubtitles userSubtitles_{mediaMenu_, tl::SubtitleFileSource::kUser};
  MediaMenuSubtitles serviceSubtitles_{mediaMenu_, tl::SubtitleFileSource::kService};
  player::platform::PosixNextFileServices nextFileServices_;
  // With services of its own: a look still out at a quit outlives the root.
  NextFileLookout nextFileLookout_{std::make_shared<player::platform::PosixNextFileServices>()};
  // The playlist reaches the radio for its radio rows; both open and write the list panel
  // through the opener.
  tl::PlaylistOpener playlistOpener_;
  tl::FilesystemRadioServices radioServices_;
  tl::SdlRadio radio_;
  tl::SdlPlaylist playlist_;
  tl::FilesystemUrlHost urlHost_;
  player_core::OpenUrlController urlController_;

  player::platform::PosixSubtitleHost subtitleHost_;
  SubtitleServicesStop subtitleServicesStop_{subtitleHost_};

  player::platform::PosixPasswordFileServices passwordFiles_;
  // The unlocks and locks of this run's films, off the window's thread.
  FilmLocks filmLocks_;
  // The end of the quit's limit for its disk work, set as the quit begins.
  std::optional<std::chrono::steady_clock::time_point> quitDiskUntil_;
  player_core::PasswordPresenter passwordPresenter_;
  // The films an ended run left waiting for their lock, locked on a thread of their own:
  // a local file's probe waits for it.
  std::shared_future<void> locksSettled_;

  HeadphoneMix headphoneMix_;
  MediaOpener opener_;
  // The media that failed before they played since the last one that played: the chain does
  // not come round to them again.
  std::set<std::wstring> failedSinceLastPlayed_;
  ShutdownTail shutdownTailStart_{shutdownTail_};
  PasswordCleanup passwordCleanup_;

  const std::shared_ptr<InstanceResult> instanceResult_ = std::make_shared<InstanceResult>();
  tl::PlaybackHost playbackHost_;

  Snapshots snapshots_;
  RootDialogs rootDialogs_;
  DragDoubleClick dragDoubleClick_;

  uint64_t narratorSyncDeadlineMs_ = 0;
  std::unique_ptr<tl::platform::MacMenuBar> menuBar_;
  std::wstring menuBarLanguage_;
  RedrawGate redrawGate_;
  CueRedraw cueRedraw_;
  // The panels written every pass, on nodes resolved once, only where something changed.
  player::core::playback_presentation::PlaybackPanels playbackPanels_;
  uint64_t drawnPasses_ = 0;
  double pictureCpuMs_ = 0;
  WallClockText clock_;
  VolumeReading volume_;
  PassView passView_;        // the last pass's, drawn or not
  bool passMoving_ = false;  // the last pass saw something move by itself
  // Only when a test asks for it; the sliding panels' offsets at its last listing.
  const std::unique_ptr<TestProbe> probe_ = TestProbe::FromEnvironment();
  float probedOffsets_[3] = {};
  // Last, so let go first: a display lost while the members go saves nothing more.
  LostDisplaySave lostDisplaySave_{*this};
};

}  // namespace tl::app
