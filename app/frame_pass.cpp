// The frame loop's pass: a fixed list of steps, each a member of the root.
#include <cstdio>
#include <ctime>

#include "host/display_scale.h"
#include "host/window_hit_test.h"
#include "app/buffering_notice.h"
#include "app/root.h"
#include "app/root_text.h"
#include "app/text_keys.h"
#include "core/osd_controller.h"
#include "core/panel_presentation.h"
#include "core/playback_flow_controller.h"
#include "core/time_presentation.h"
#include "form/fingerprint.h"
#include "platform/sdl_compat.h"
#include "subtitles/subtitle_coordination.h"

namespace tl::app {
namespace {
namespace presentation = player::core::playback_presentation;
}  // namespace

double Root::ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Steps that can open or stop media (the probe, the end of a media, the events) replace the
// playback object; every later step asks for the current one rather than keeping a pointer.
void Root::FramePass() {
  ExpireStatusText();             // 1. status text
  UpdateScreenSaverInhibition();  // 2. screen-saver inhibition
  PollMenuBar();                  // 3. native menu bar: queued commands, titles after a language change
  stoppingPlayers_.reap();        // 4. stopping stream players that finished
  earlyOpen_.Reap(stoppingPlayers_);  //    and a player opened ahead that nobody took, once built
  mediaMenu_.Poll();              // 5. the media menu: a queued subtitle, a finished file dialog
  opener_.TakeProbeResult();      // 6. the file probe
  opener_.TakeScanResult();       // 7. the subtitle-file scan
  // 8. The password form's file work that finished; a password window closed by the window
  //    system cancels its dialog (not an unlock or a password set under way, shown by no window).
  passwordPresenter_.TakeFileWork();
  if (!ui_.visible(SharedUiPanel::PasswordDlg) && !passwordPresenter_.FileWorkUnderWay()) {
    passwordPresenter_.CancelActiveDialog();
  }
  ShowLaunchError();        // 9. a failed new-instance launch
  TakeSettingsDiskResults();  // 10. what the settings disk finished
  PollPlaylistImport();       //     and a playlist import
  TakeNextFileLook();         //     and the look for the next file
  radio_.Poll();            // 11. radio list
  PollSubtitleServices();   // 12. subtitle services
  PollVoiceOver();          // 13. the voice-over
  SyncNarratorWhenDue();    // 14. the narrator's sync timer
  RefreshOpenMedia();       // 15 to 20. the open media
  RedrawCueWhenDue();       //           and a paused cue's new look
  const bool hadEvents = HandleEvents();  // 21, 22. events; a cleared running flag ends the pass
  if (!running_) return;
  for (FormWindow* form : formWindows_) form->sync();  // 23. form windows
  SyncLayout(hadEvents);    // 24. scale and layout
  KeepPanelsAwake();        // 25. panels stay awake under modals, the settings and the popup panels
  ui_.updateOsdHover(state_.osd, statusExpiryMs_ != 0, TextView(tl::text_keys::kOsdSetting));  // 26. OSD hover
  if (!currentPlayback()) ShowWithoutMedia();  // 27. the clock and the volume without media
  AnimateOverlayPanels();   // 28. overlay panels
  preview_.Poll(hover_.previewRequest, mainHost_.backend());  // 29. timeline preview
  UpdateSeekHint();         //     and seek hint
  AdvanceCountdown();       // 30. after-playback countdown
  SettlePluginWarmUp();
  ui_.updatePlaybackCursor(state_.osd, false);  // 31. cursor
  DrawWhenChanged(hadEvents);  // 32, 33. drawing
  if (probe_) RecordProbe();
}

// A file whose probe (its disk, its resume point's, a film waiting for its lock) or unlock looks for
// longer than a stream may wait unheard is told waiting as such a stream is; so is a list or
// a folder to be played whose import reads that long, and the look for the file that follows
// a media.
std::optional<uint64_t> Root::OpenWaitToldAtMs() const {
  // A locked film's unlock after its password is the open under way as its probe was.
  const std::optional<uint64_t> openSince =
      opener_.probing() ? std::optional(opener_.probingSinceMs()) : passwordPresenter_.OpenWorkSinceMs();
  return tl::app::OpenWaitToldAtMs(openSince, playlist_.OpeningImportSinceMs(), nextFileLookout_.sinceMs());
}

bool Root::OpenWaitsOnItsDisk() const {
  const std::optional<uint64_t> told = OpenWaitToldAtMs();
  return told && sdlcompat::TicksMs() >= *told;
}

// Once the warm-up ended: the plug-ins it loaded ahead serve the start's open; when nothing
// was opened or is opening, they are resident memory for nothing (an open loads its own).
void Root::SettlePluginWarmUp() {
  if (warmUpSettled_ || !pluginWarmUp_.Ready()) return;
  warmUpSettled_ = true;
  if (!currentPlayback() && !opener_.probing()) pluginWarmUp_.LetPluginsGo();
  MarkStartStep("plug-in warm-up settled");
}

void Root::ExpireStatusText() {
  if (statusExpiryMs_ != 0 && sdlcompat::TicksMs() > statusExpiryMs_ && !state_.osd.osd_text_settings_open) {
    ui_.setStatusText(L"");
    statusExpiryMs_ = 0;
  }
}

void Root::UpdateScreenSaverInhibition() {
  const bool playing = state_.player != nullptr && !state_.playback_ended && vlc_lib::IsPlaying(state_.player);
  if (!inhibitionKnown_ || inhibitionOn_ != playing) {
    if (inhibition_.SetInhibited(playing)) {
      inhibitionKnown_ = true;
      inhibitionOn_ = playing;
    }
  }
}

void Root::PollMenuBar() {
  menuBar_->Poll();
  if (state_.settings.sel_lang != menuBarLanguage_) {
    menuBarLanguage_ = state_.settings.sel_lang;
    menuBar_->RefreshTitles();
  }
}

void Root::ShowLaunchError() {
  const std::string launchError = tl::app::TakeLaunchError(*instanceResult_);
  if (launchError.empty()) return;
  // The system's words stay in the log.
  std::fprintf(stderr, "Tolvane: cannot start a new instance: %s\n", launchError.c_str());
  ui_.showMessage(Text(text_keys::core_keys::kActionError), false);
}

void Root::PollPlaylistImport() {
  // An import joins the working playlist once that is read: it may replace its rows, or
  // leave out the ones it already holds.
  if (!playlistLoaded_ || !playlist_.Poll()) return;
  if (!SavePlaylist()) ui_.showMessage(Text(text_keys::subtitle_keys::kFileWriteError), false);
  SaveWithStatus();
  WakePanels();
}

void Root::PollSubtitleServices() {
  player_core::ApplyNapisy24Updates(&state_, subtitleHost_);
  player_core::ApplyNapiProjektUpdates(&state_, subtitleHost_);
  player_core::ApplyOpenSubtitlesUpdates(&state_, subtitleHost_);
}

// The owned-voice notice beside the subtitle notice, the jobs' updates, the account and
// service status of the open settings form, and a job's question in the message box.
void Root::PollVoiceOver() {
  lectorPresenter_.PollMovieNotice(ui_.visible(SharedUiPanel::PanelJestNapi));
  // Shown or hidden on a change only: a panel's showing or hiding settles the input state anew.
  if (ui_.visible(SharedUiPanel::PanelJestLektor) != lectorPresenter_.notice_visible()) {
    ui_.setVisible(SharedUiPanel::PanelJestLektor, lectorPresenter_.notice_visible());
  }
  lectorPresenter_.ApplyPendingUiUpdates();
  lectorPresenter_.PollSettingsStatus(ui_.visible(SharedUiPanel::SettingsForm));
  lectorQuestion_.Poll();
}

void Root::SyncNarratorWhenDue() {
  if (lectorHost_.sync_interval_ms != 0 && sdlcompat::TicksMs() >= lectorSyncDueMs_) {
    lectorPresenter_.SyncPlayback();
    lectorSyncDueMs_ = sdlcompat::TicksMs() + lectorHost_.sync_interval_ms;
  }
}

void Root::RefreshOpenMedia() {
  // A media that failed before it played keeps its name while the failure is said; then what
  // follows it plays, or the window shows no media. A file refused before any player is such a
  // media too.
  if (currentMedia().failureBeingTold() && sdlcompat::TicksMs() >= currentMedia().toldUntilMs()) {
    GoOnPastFailedMedia();
    return;
  }
  tl::platform::MetalPlayback* const playback = currentPlayback();
  if (!playback) return;
  RefreshTracks();
  player_core::ApplyPendingResumeSeek(&state_, [this](int64_t ms) {
    NoteSeek(ms);
    vlc_lib::NoteResumeSeek(state_.player, ms);  // -1 for a seek by position: no time to keep
  });
  std::optional<PlayerReading> reading = RefreshPanels(true);
  if (!reading) return;
  TellCodecNamesOnceKnown();
  reading->awaitNames = [this](bool undecodable) { return AwaitCodecNames(undecodable); };
  reading->listNow = [this] {
    mediaRun().trackRefreshDeadlineMs = 0;
    RefreshTracks();
    return PlayerReading::Listed{!state_.audio_tracks.empty(), !state_.video_tracks.empty()};
  };
  CurrentMedia& media = currentMedia();
  const MediaPhase before = media.phase();
  const PassOutcome outcome = media.Pass(*reading);
  FollowPhase(before);
  Carry(outcome);
  // The end of the media may close it (a file locked with a password is locked again before
  // it opens anew) or replace it: what follows needs the media that is open now.
  if (currentPlayback() != playback) return;
  LockAspect();
}

bool Root::HandleEvents() {
  SDL_Event event;
  bool hadEvents = false;
  while (SDL_PollEvent(&event)) {
    // The video output's wake-up only ends the rest; what it brought is seen below.
    if (event.type == wakeEvent_) continue;
    hadEvents = true;
    if (probe_ && (event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP)) {
      probe_->NoteInput(sdlcompat::EventTimeMs(event));
    }
    HandleEvent(event);
  }
  // A window move the program carries out goes on without motion events: SDL reports none
  // while the window moves along with the pointer.
  windowBehavior_.followMove();
  return hadEvents;
}

// A still window is not laid out anew: the forms are laid out when the window's size or a
// scene's layout revision moved.
void Root::SyncLayout(bool hadEvents) {
  windowBehavior_.refreshScale(hadEvents);
  int width = 0, height = 0;
  SDL_GetWindowSize(mainWindow_, &width, &height);
  // The display is asked once: the narrow window's fit and the layout's scale both come of it.
  const tl::DisplayScale display = tl::DisplayScale::ForDisplayOf(mainWindow_);
  tl::DisplayScale::FitWindow(mainWindow_, tl::NarrowWindowFit(width, display.windowScale));
  const tl::DisplayScale scale = tl::DisplayScale::WithFitOf(mainWindow_, display);
  if (width >= 1 && height >= 1) {
    ui_.layoutIfMoved(static_cast<float>(width) / scale.windowScale,
                          static_cast<float>(height) / scale.windowScale, scale.pixelScale);
  }
}

void Root::KeepPanelsAwake() {
  if (ui_.blocksMainInput() || ui_.visible(SharedUiPanel::SettingsForm) || ui_.hasPointerCapture() ||
      ui_.visible(SharedUiPanel::PanelColorControl) || ui_.visible(SharedUiPanel::PanelSetNapisy) ||
      ui_.visible(SharedUiPanel::PanelSliderVolume)) {
    WakePanels();
  }
}

void Root::ShowWithoutMedia() {
  ui_.updateBufferingNotice(OpenWaitsOnItsDisk(), statusExpiryMs_ == 0 && !state_.osd.osd_text_settings_open);
  playbackPanels_.ShowLabelTime(ui_.bottomMenuScene(), state_.osd.label_time_mode, {}, L"");
  playbackPanels_.ShowOsdTime(ui_.osdTimeScene(), {}, state_.osd.osd_time_mode, clock_.Now());
  ShowVolume();
}

void Root::AnimateOverlayPanels() {
  using player_core::OsdController;
  OsdController::UpdateVisibility(state_.osd, ui_);
  OsdController::AdvanceTopPanelAnimation(state_.osd, ui_);
  OsdController::AdvanceBottomPanelAnimation(state_.osd, ui_);
  OsdController::SetSpeedSizePanelTargetVisible(
      state_.osd, ui_, state_.osd.pointer_inside && static_cast<float>(state_.osd.pointer_x) >= ui_.layoutWidth() - 60);
  OsdController::AdvanceSpeedSizePanelAnimation(state_.osd, ui_);
  ui_.setPanelOffsets(OsdController::GetTopPanelDrawOffsetY(state_.osd),
                      OsdController::GetBottomPanelDrawOffsetY(state_.osd));
  ui_.setSpeedSizeOffsetX(OsdController::GetSpeedSizePanelDrawOffsetX(state_.osd));
}

void Root::AdvanceCountdown() {
  if (!running_ || state_.countdown_deadline_ms == 0) return;
  tl::PlaybackServices& services = playlist_.Playback();
  services.HandleCountdownUpdate(
      player_core::PlaybackFlowController::UpdateCountdown(state_, services.MonotonicTimeMs()));
}

// The main window is drawn when its gate sees a change; the form and popup windows each when
// theirs does. A pointer that rests on the timeline changes nothing once its preview picture
// came: the hint is drawn for a new picture or place, not at every pass.
void Root::DrawWhenChanged(bool hadEvents) {
  PassView view;
  view.events = hadEvents;
  view.background = ui_.playbackBackground(state_);
  if (tl::platform::MetalPlayback* const shown = currentPlayback()) {
    view.videoFrames = shown->imported();
    view.subtitles = shown->subtitleUpdates();
    // The visualization moves while its sound plays; paused, stopped or given way to the logo,
    // it is a still picture.
    view.animating = state_.audio_only && !state_.playback_ended && vlc_lib::IsPlaying(state_.player) &&
                     view.background == nullptr;
  }
  view.topPanel = player_core::OsdController::GetTopPanelDrawOffsetY(state_.osd);
  view.bottomPanel = player_core::OsdController::GetBottomPanelDrawOffsetY(state_.osd);
  view.sidePanel = player_core::OsdController::GetSpeedSizePanelDrawOffsetX(state_.osd);
  SDL_GetWindowSize(mainWindow_, &view.width, &view.height);
  view.forms = ui_.drawnRevision();
  view.hint = HintPrint();
  passMoving_ = view.animating || view.topPanel != passView_.topPanel || view.bottomPanel != passView_.bottomPanel ||
                view.sidePanel != passView_.sidePanel;
  passView_ = view;
  const double started = ThreadCpuMs();
  if (redrawGate_.ShouldDraw(sdlcompat::TicksMs(), view)) {
    redrawGate_.DrawnHoldsUntil(DrawMainWindow(currentPlayback()));
    if (drawnPasses_ == 0) MarkStartStep("first pass drawn");
    ++drawnPasses_;
  }
  DrawFormWindows();
  DrawPopupWindows();
  pictureCpuMs_ += ThreadCpuMs() - started;
}

uint64_t Root::HintPrint() const {
  if (!hover_.timelineHover) return 0;
  ui::fmx::Fingerprint print;
  print.add(hoverLayout_.x);
  print.add(hoverLayout_.y);
  print.add(hoverLayout_.geometry.margin);
  print.add(hoverLayout_.geometry.panelWidth);
  print.add(hoverLayout_.geometry.pictureHeight);
  print.add(state_.settings.show_preview);
  print.add(preview_.Imported());
  return print.value() | 1;  // never 0, which stands for hidden
}

}  // namespace tl::app
