// The root's start-up wiring: what each host and service asks of the others, filled in the
// order the start-up has always followed.
#include <algorithm>
#include <optional>

#include "app/root_callbacks.h"
#include "host/text_keys.h"
#include "settings/ui_language.h"
#include "core/picture_settings_presentation.h"
#include "app/host_capabilities.h"
#include "app/root.h"
#include "app/root_text.h"
#include "app/startup_media.h"
#include "core/panel_presentation.h"
#include "core/playback_flow_controller.h"
#include "core/utf8_path.h"
#include "host/metal_popup_surface.h"
#include "host/sdl_file_language.h"
#include "platform/desktop/after_playback_power.h"
#include "platform/desktop/settings_form_helpers.h"
#include "platform/posix_subtitle_platform.h"
#include "platform/sandbox_access.h"
#include "platform/sdl_compat.h"
#include "platform/sdl_compat_popup.h"
#include "settings/polish_language.h"
#include "settings/resume_store.h"
#include "settings/setup_form_binding.h"
#include "settings/text_lookup.h"
#include "subtitles/local_subtitle_scan.h"
#include "subtitles/posix_local_subtitle_services.h"
#include "subtitles/subtitle_coordination.h"

namespace tl::app {
namespace {
namespace presentation = player::core::playback_presentation;
}  // namespace

void Root::ShowLectorMessage(const std::wstring& text) { ui_.showMessage(text, false); }

std::wstring Root::LectorText(const char* key, const wchar_t* fallback) const { return ui_.Text({key, fallback}); }

// The voice-over's test voice: one audio file chosen over the settings window.
void Root::RequestVoiceSample(std::function<void(const std::wstring& path)> done) {
  rootDialogs_.RequestVoiceSample(std::move(done), [this] {
    SDL_Window* settings = ui_.windowForPanel(SharedUiPanel::SettingsForm);
    mediaMenu_.fileDialog.Open(settings != nullptr ? settings : mainWindow_, tl::FileSelectionPurpose::kVoiceSample,
                               "");
  });
}

// A movie the voice-over made starts at the time its job saw; a failed open is forgotten.
bool Root::OpenVoiceOverMedia(const std::wstring& path, int64_t timeMs) {
  return OpenMediaAtTime(opener_, state_, path, std::max<int64_t>(0, timeMs),
                         [this] { lectorPresenter_.OpeningMediaFailed(); });
}

// The voice-over host's redraw and wake-up do nothing: the frame loop runs continuously.
void Root::RedrawLectorSettings() {}

void Root::WakeForLectorWorker() {}

void Root::WireLector() {
  lectorPresenter_.Attach(&state_, ui_.settingsScene(), ui_.volumeScene());
  lectorPresenter_.SyncSetupScene();
}

void Root::WireMediaMenu() {
  mediaMenu_.systemLanguagePolish = player_core::IsPolishLanguage(settingsServices_.system_language_code());
  tl::ConfigureSdlFileLanguage(mediaMenu_.fileDialog, state_.settings);
  mediaMenu_.popupWindows.Configure(
      sdlcompat::kWindowMetal,
      [this](SDL_Window* window) { return std::make_unique<tl::MetalPopupSurface>(window, mainHost_, renderer_); },
      sdlcompat::kWindowNotFocusable);
  playlist_.Load(state_.settings.playlist_file);
  playlistLoaded_ = true;
  ui_.refreshUrlHistory(state_.settings.url_history);
  presentation::SyncSubtitlePanelSceneFromState(state_.settings, ui_.subtitleSettingsScene());
  ui_.setPlaylistPanelSizeRatios(static_cast<float>(state_.settings.panel_width_ratio),
                                 static_cast<float>(state_.settings.panel_height_ratio));
  ui_.setPlaylistPanelSizeChangedCallback([this](float widthRatio, float heightRatio) {
    state_.settings.panel_width_ratio = widthRatio;
    state_.settings.panel_height_ratio = heightRatio;
  });
}

void Root::SettingsComboChanged() { SyncFormOptions(); }

void Root::SaveMenuSettings() { SaveWithStatus(); }

bool Root::SetAudioOutput(const std::string& deviceId) {
  state_.settings.audio_out_id = wide(deviceId);
  return lectorPresenter_.SetAudioOutputDevice(deviceId);  // the main player, narrator and test voice
}

bool Root::HeadphoneMixSupported() const { return HeadphoneMixAvailable(); }

void Root::AudioOutputChanged() {
  headphoneMix_.Apply(state_, HeadphoneMixAvailable());
  SaveWithStatus();
}

bool Root::HeadphoneMixAvailable() const {
  return tl::platform::SupportsNativeHeadphoneMix(utf8(state_.settings.audio_out_id));
}

player::platform::PosixSubtitleHostCallbacks Root::SubtitleCallbacks() {
  player::platform::PosixSubtitleHostCallbacks callbacks;
  callbacks.text = [this](const char* key, const wchar_t* polish) {
    return player_setup::core::Text(&state_.settings, player::platform::KeyedText{key, polish});
  };
  callbacks.show_text = [this](const wchar_t* status) { ShowStatus(status == nullptr ? L"" : status); };
  callbacks.set_notice_visible = [this](bool visible) { ui_.setVisible(SharedUiPanel::PanelJestNapi, visible); };
  callbacks.attach_subtitle = [this](const std::wstring& path) {
    return AttachServiceSubtitle(opener_, path, [this](const std::string& subtitle) {
      return mediaMenu_.OpenSubtitle(subtitle, tl::SubtitleFileSource::kService);
    });
  };
  callbacks.refresh_media_state = [this] { vlc_lib::GetSubtitleTracks(state_.player, &state_.subtitle_tracks); };
  return callbacks;
}

// The presenter reports an open's outcome to the open road.
player_core::PasswordPresenterCallbacks Root::PasswordCallbacks() {
  player_core::PasswordPresenterCallbacks callbacks;
  callbacks.onVisibility = [this](bool visible) { ui_.setVisible(SharedUiPanel::PasswordDlg, visible); };
  callbacks.onRedraw = [] {};
  callbacks.onStatus = [this](const std::wstring& status) { ShowStatus(status); };
  callbacks.onMessage = [this](const std::wstring& message) { ui_.showMessage(message, false); };
  callbacks.onOpenFinished = [this](const std::wstring& path, player_core::PasswordPrepareStatus status,
                                    player_core::PasswordPrepareError, const player_core::PendingFilePassword&) {
    opener_.PasswordOpenResult(path, status);
  };
  callbacks.onPrepareScene = [this](ui::fmx::Scene* scene) {
    player_setup::core::ApplySceneLanguage(settingsServices_, &state_.settings, scene, "Password");
    if (SDL_Window* window = ui_.windowForPanel(SharedUiPanel::PasswordDlg)) {
      SDL_SetWindowTitle(window, utf8(L"Tolvane — " + Text(tl::text_keys::kPasswordTitle)).c_str());
    }
  };
  callbacks.lookupText = [this](const player::platform::KeyedText& entry) { return Text(entry); };
  return callbacks;
}

RootFeedback Root::Feedback() {
  RootFeedback feedback;
  feedback.status = [this](const std::wstring& status) { ShowStatus(status); };
  feedback.message = [this](const std::wstring& message) { ui_.showMessage(message, false); };
  feedback.wake = [this] { WakePanels(); };
  feedback.save = [this] { SaveWithStatus(); };
  return feedback;
}

OpenRoadPorts Root::OpenPorts() {
  OpenRoadPorts ports;
  ports.feedback = feedback_;
  ports.clearStatus = [this] {
    ui_.setStatusText(L"");
    statusExpiryMs_ = 0;
  };
  ports.hideBufferingNotice = [this] { ui_.updateBufferingNotice(false, true); };
  ports.cancelPasswordDialog = [this] { passwordPresenter_.CancelActiveDialog(); };
  ports.pendingPassword = [] { return std::string(); };
  ports.hasPendingProtection = [this] { return passwordPresenter_.HasPending(); };
  ports.protectPending = [this] { return passwordPresenter_.ProtectPending(); };
  ports.beginPasswordOpen = [this](const std::wstring& path, const std::string& known) {
    passwordPresenter_.beginOpen(path, known);
  };
  // What belongs to the media being replaced: the queued subtitle, the subtitle services'
  // state and the narrator.
  ports.cancelPendingSubtitle = [this] { mediaMenu_.CancelPendingSubtitle(); };
  ports.resetSubtitleServices = [this] { player_core::ResetSubtitleServiceMediaState(&state_, subtitleHost_); };
  ports.beforeMainPlayerChange = [this] { lectorPresenter_.BeforeMainPlayerChange(); };
  ports.setPreviewMedia = [this](const std::wstring& location) { preview_.SetMedia(location); };
  ports.waitForIdle = [this] { mainHost_.waitForIdle(); };
  ports.hideSeekHint = [this] { ui_.setVisible(SharedUiPanel::SliderPosHint, false); };
  ports.audioOutputAvailable = vlc_lib::HasSystemAudioOutputId;
  ports.headphoneMixAvailable = [this] { return HeadphoneMixAvailable(); };
  ports.createPlayer = [this](const std::string& location, const std::string& deviceId) {
    return std::make_unique<tl::platform::MetalPlayback>(mainHost_.metalDevice(), location, commandLine_.edr_output,
                                                         deviceId, commandLine_.software_decode,
                                                         commandLine_.require_hardware, state_.level_meter);
  };
  ports.queueRestoredSubtitle = [this](const std::string& path) {
    mediaMenu_.OpenSubtitle(path, tl::SubtitleFileSource::kRestored);
  };
  ports.showTitle = [this](const std::wstring& fileName) {
    presentation::ApplyTopPlaybackState(ui_.topMenuScene(), fileName);
  };
  ports.syncForms = [this] {
    SyncFormOptions();
    lectorPresenter_.SyncSetupScene();
  };
  ports.resumePosition = [this](const std::wstring& path) -> std::optional<int64_t> {
    int64_t position = 0;
    if (!player_setup::core::LoadResumePosition(settingsServices_, &state_.settings, path.c_str(), &position)) {
      return std::nullopt;
    }
    return position;
  };
  ports.nowMs = [] { return sdlcompat::TicksMs(); };
  return ports;
}

OpenFileAccess Root::FileAccess() {
  OpenFileAccess access;
  access.scanSubtitles = [](const std::wstring& mediaPath) {
    std::vector<player_core::LocalSubtitleFile> found;
    player_core::ScanLocalSubtitles(mediaPath, tl::PosixLocalSubtitleServices(), &found);
    return found;
  };
  return access;
}

void Root::WireOpenRoad() {
  mediaMenu_.subtitleHost = &subtitleHost_;
  headphoneMix_.Apply(state_, HeadphoneMixAvailable());
}

bool Root::TakeFileChoice(const tl::FileSelection& selection) {
  PlaylistDialogPorts playlistDialog;
  playlistDialog.save = [this](const std::wstring& path) { playlist_.Save(path); };
  playlistDialog.import = [this](const std::vector<std::string>& paths, tl::PlaylistImportMode mode,
                                 bool recursive) { playlist_.Import(paths, mode, recursive); };
  playlistDialog.rememberSelectedPath = tl::platform::RememberSelectedPath;
  return TakePlaylistDialog(selection, playlistDialog);
}

void Root::UserSubtitleChosen(const std::wstring& path) {
  SubtitleTrackChosen(path, opener_.restoredSubtitlePath(),
                      [this] { tl::platform::ForgetDownloadedSubtitle(opener_.currentPath()); });
}

void Root::SubtitleAttached(const std::string&) {}

void Root::SyncVoiceOverSetup() { lectorPresenter_.SyncSetupScene(); }

bool Root::ActivateNarratorMenu() { return lectorPresenter_.ActivateNarratorMenu(); }

void Root::OpenChosenMedia(const std::string& path) { RequestOpenMedia(path, false, true, {}); }

void Root::WireDropsAndPlaylist() {
  dropTargets_.import = [this](const std::vector<std::string>& paths, tl::PlaylistImportMode mode, bool recursive) {
    playlist_.Import(paths, mode, recursive);
  };
  dropTargets_.openSubtitle = [this](const std::string& path) { QueueSubtitle(path); };
  dropTargets_.playing = [this] { return currentPlayback() != nullptr; };
  dropTargets_.openInNewInstance = [this](const std::string& media) { OpenInNewInstance(media); };
  dropTargets_.open = [this](const std::string& path) { RequestOpenMedia(path, false, true, {}); };
}

bool Root::OpenPlaylistMedia(const std::wstring& path, bool skipResume, bool rememberHistory,
                             std::function<void(bool opened)> completion) {
  return RequestOpenMedia(utf8(path), skipResume, rememberHistory, std::move(completion));
}

bool Root::OpenRadioRow(int row) { return radio_.OpenRow(row); }

void Root::RefreshPlaylistPanels() { playlist_.Refresh(); }

void Root::CountdownChanged(const player_core::AfterPlaybackCountdownUpdate& update) {
  ApplyCountdownUpdate(state_, update, feedback_, countdownActions_);
}

void Root::WirePlaybackHost() { lectorPresenter_.SyncSetupScene(); }

void Root::StopNarrator() { lectorPresenter_.StopPlayback(); }

void Root::ApplyNarratorVolume() { lectorPresenter_.ApplyVolume(); }

void Root::SetNarratorPaused(bool paused) { lectorPresenter_.SetPaused(paused); }

void Root::RefreshAfterCommand() { WakePanels(); }

bool Root::ReopenMedia(const std::wstring& path, std::function<void(bool opened)> completion) {
  return RequestOpenMedia(utf8(path), true, true, std::move(completion));
}

void Root::ShowPlaybackStatus(const std::wstring& text) { ShowStatus(text); }

void Root::OpenStartupMedia() {
  std::string handedOver;
  if (commandLine_.media.empty()) {
    SDL_PumpEvents();
    SDL_Event first;
    if (SDL_PeepEvents(&first, 1, SDL_PEEKEVENT, SDL_DROPFILE, SDL_DROPFILE) == 1 && first.drop.windowID == 0 &&
        SDL_PeepEvents(&first, 1, SDL_GETEVENT, SDL_DROPFILE, SDL_DROPFILE) == 1 && first.drop.file != nullptr) {
      handedOver = first.drop.file;
      SDL_free(first.drop.file);
    }
  }
  const StartupOpen startup = ChooseStartupOpen(
      handedOver,
      player_core::PlaybackFlowController::SelectStartupMedia(state_.settings, wide(commandLine_.media),
                                                              commandLine_.auto_resume_allowed),
      commandLine_.subtitle);
  switch (startup.kind) {
    case StartupOpenKind::kHandedOverFile:
      OpenDroppedPath(startup.path, true, tl::PlaylistImportMode::AppendAndPlay);
      break;
    case StartupOpenKind::kMedia:
      RequestOpenMedia(startup.path, false, true, [this](bool opened) {
        LoadStartupSubtitle(opened, commandLine_.subtitle, opener_,
                            [this](const std::string& path) { return QueueSubtitle(path); });
      });
      break;
    case StartupOpenKind::kSubtitleWithoutMedia:
      QueueSubtitle(startup.path);
      break;
    case StartupOpenKind::kNothing:
      break;
  }
}

SnapshotPorts Root::SnapshotPortsOf() {
  SnapshotPorts ports;
  ports.hasFrame = [this] { return currentPlayback() != nullptr && currentPlayback()->imported() > 0; };
  ports.saveJpeg = [this](const std::string& path) {
    return currentPlayback() != nullptr && currentPlayback()->saveSnapshotJpeg(mainHost_.backend(), path);
  };
  ports.askPath = [this](const std::string& path) {
    mediaMenu_.fileDialog.Open(mainWindow_, tl::FileSelectionPurpose::kSaveSnapshot, path);
  };
  ports.desktopFolder = [] { return sdlcompat::UserFolderPath(sdlcompat::UserFolder::Desktop); };
  return ports;
}

void Root::WireDialogsAndSnapshots() {
  countdownActions_.closePlayer = [this] { running_ = false; };
  countdownActions_.systemAction = tl::platform::RequestSystemAfterPlaybackAction;
  mediaMenu_.hostCommands = HostCapabilities(tl::platform::SupportsAfterPlaybackAction);
}

void Root::WireMenuCommands() {
  LanguagePorts language;
  language.confirmServiceLanguages = [this] {
    return player::platform::ConfirmServiceLanguageChange(mainWindow_, state_.settings);
  };
  language.applyFormsLanguage = [this] { ApplyFormsLanguage(); };
  hostMenuPorts_.feedback = feedback_;
  hostMenuPorts_.toggleColorPanel = [this] {
    ui_.setVisible(SharedUiPanel::PanelColorControl, !ui_.visible(SharedUiPanel::PanelColorControl));
  };
  hostMenuPorts_.showOsdTimePanel = [this](bool visible) { ui_.setVisible(SharedUiPanel::PanelOSDTime, visible); };
  hostMenuPorts_.fullscreen = [this] { return sdlcompat::IsFullscreen(mainWindow_); };
  hostMenuPorts_.scaleWindow = [this](bool bigger) { windowBehavior_.scaleStep(bigger); };
  hostMenuPorts_.togglePlaylistPanel = [this] { playlist_.TogglePanel(); };
  hostMenuPorts_.takeSnapshot = [this] { snapshots_.Take(opener_.currentPath()); };
  hostMenuPorts_.openRecentFile = [this](const std::string& path) { RequestOpenMedia(path, false, true, {}); };
  hostMenuPorts_.headphoneMixAvailable = [this] { return HeadphoneMixAvailable(); };
  hostMenuPorts_.supportsAfterPlaybackAction = tl::platform::SupportsAfterPlaybackAction;
  hostMenuPorts_.changeLanguage = [this, language](const std::wstring& name) {
    ChangeUiLanguage(state_.settings, settingsServices_, ui_.settingsScene(), name, language, feedback_);
  };
}

bool Root::InterceptMenuCommand(const player_core::DecodedMenuCommand& command) {
  return HandleMenuCommand(state_, headphoneMix_, command, hostMenuPorts_);
}

void Root::ClosePlayer() { running_ = false; }

void Root::SpecialFileChosen(const tl::FileSelection& selection) { rootDialogs_.Take(selection); }

void Root::ToggleFullscreen() { ToggleMainFullscreen(); }

void Root::WireMenuBar() {
  menuBarPorts_.findMenu = [this](const char* name, ui::fmx::PopupMenu* out) { return ui_.findMenu(name, out); };
  menuBarPorts_.prepare = [this](ui::fmx::PopupMenu& menu) { mediaMenu_.Prepare(menu); };
  menuBarPorts_.blocked = [this] {
    return mediaMenu_.fileDialog.Pending() || ui_.messageVisible() || ui_.dialogVisible() ||
           ui_.visible(SharedUiPanel::PasswordDlg);
  };
  menuTrackingPorts_.closePopupMenu = [this] { mediaMenu_.Close(); };
  menuTrackingPorts_.endTimelineHover = [this] { loop_.timelineHover = false; };
  menuTrackingPorts_.showCursor = [] { sdlcompat::ShowCursor(); };
  menuTrackingPorts_.setExternalModal = [this](bool modal) { ui_.setExternalModal(modal); };
  menuTrackingPorts_.mediaMenuBusy = [this] {
    return mediaMenu_.fileDialog.Pending() || !mediaMenu_.popupWindows.entries().empty();
  };
  menuRedrawPorts_.hasPlayer = [this] { return currentPlayback() != nullptr; };
  menuRedrawPorts_.refreshPlayback = [this] { RefreshPlaybackUi(); };
  menuRedrawPorts_.nowMs = [] { return sdlcompat::TicksMs(); };
  menuRedrawPorts_.syncNarrator = [this] { lectorPresenter_.SyncPlayback(); };
  menuRedrawPorts_.narratorSyncIntervalMs = [this] { return uint64_t{lectorHost_.sync_interval_ms}; };
  menuRedrawPorts_.drawAllWindows = [this] { DrawAllWindows(); };
  menuBar_ = std::make_unique<tl::platform::MacMenuBar>(
      [this] { return BuildMenuBarSections(state_.settings, menuBarPorts_); },
      [this](const std::string& command) {
        DeliverMenuBarCommand(
            command, menuBarPorts_,
            [this](const std::string& chosen) { mediaMenu_.ExecuteForWindow(chosen, mainWindow_); },
            [this] { menuBar_->RefreshTitles(); });
      },
      [this] { MenuBarRedraw(narratorSyncDeadlineMs_, menuRedrawPorts_); },
      [this](bool open) { MenuBarTracking(open, menuTrackingPorts_); });
}

}  // namespace tl::app
