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
#include "settings/setup_form_binding.h"
#include "settings/text_lookup.h"
#include "subtitles/local_subtitle_scan.h"
#include "subtitles/posix_local_subtitle_services.h"

namespace tl::app {
namespace {
namespace presentation = player::core::playback_presentation;
}  // namespace

// The voice-over host's redraw and wake-up do nothing but stay callable: the frame loop runs
// continuously.
void Root::WireLector() {
  lectorHost_.invalidate_settings = [] {};
  lectorHost_.notify_worker_update = [] {};
  lectorHost_.show_message = [this](const std::wstring& message) { ui_.showMessage(message, false); };
  lectorHost_.text = [this](const char* key, const wchar_t* fallback) { return ui_.Text({key, fallback}); };
  lectorHost_.request_voice_sample = [](std::function<void(const std::wstring&)>) {};
  // A movie the voice-over made starts at the time its job saw; a failed open is forgotten.
  lectorHost_.open_media_at_time = [this](const std::wstring& path, int64_t timeMs) {
    return OpenMediaAtTime(opener_, state_, path, std::max<int64_t>(0, timeMs),
                           [this] { lectorPresenter_.OpeningMediaFailed(); });
  };
  lectorPresenter_.Attach(&state_, ui_.settingsScene.get(), ui_.volumeScene.get());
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
  presentation::SyncSubtitlePanelSceneFromState(state_.settings, ui_.subtitleSettingsScene.get());
  ui_.setPlaylistPanelSizeRatios(static_cast<float>(state_.settings.panel_width_ratio),
                                 static_cast<float>(state_.settings.panel_height_ratio));
  ui_.setPlaylistPanelSizeChangedCallback([this](float widthRatio, float heightRatio) {
    state_.settings.panel_width_ratio = widthRatio;
    state_.settings.panel_height_ratio = heightRatio;
  });
  mediaMenu_.settingsComboChanged = [this] { SyncFormOptions(); };
  mediaMenu_.setAudioOutput = [this](const std::string& deviceId) {
    state_.settings.audio_out_id = wide(deviceId);
    return lectorPresenter_.SetAudioOutputDevice(deviceId);  // the main player, narrator and test voice
  };
  mediaMenu_.headphoneMixAvailable = [this] { return HeadphoneMixAvailable(); };
  mediaMenu_.audioOutputChanged = [this] {
    headphoneMix_.Apply(state_, HeadphoneMixAvailable());
    SaveWithStatus();
  };
  mediaMenu_.saveSettings = [this] { SaveWithStatus(); };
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
    return AttachServiceSubtitle(opener_, path, serviceSubtitles_);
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
  mediaMenu_.fileChosen = [this](const tl::FileSelection& selection) { return TakePlaylistDialog(selection, *this); };
  mediaMenu_.userSubtitleChosen = [this](const std::wstring& path) {
    if (SubtitleTrackChosen(path, opener_.restoredSubtitlePath())) {
      tl::platform::ForgetDownloadedSubtitle(opener_.currentPath());
    }
  };
  mediaMenu_.subtitleAttached = [](const std::string&) {};
  mediaMenu_.syncVoiceOverSetup = [this] { lectorPresenter_.SyncSetupScene(); };
  mediaMenu_.activateNarratorMenu = [this] { return lectorPresenter_.ActivateNarratorMenu(); };
  mediaMenu_.openChosenMedia = [this](const std::string& path) { RequestOpenMedia(path, false, true, {}); };
}

void Root::WireDropsAndPlaylist() {
  tl::PlaybackServices& services = playlist_.Playback();
  services.openMedia = [this](const std::wstring& path) { RequestOpenMedia(utf8(path), false, true, {}); };
  services.openMediaAsync = [this](const std::wstring& path, bool skipResume, bool rememberHistory,
                                   tl::PlaybackServices::Completion completion) {
    return RequestOpenMedia(utf8(path), skipResume, rememberHistory, completion);
  };
  services.refresh = [this] { playlist_.Refresh(); };
  services.clock = [] { return sdlcompat::TicksMs(); };
  services.openRadioRow = [this](int row) { return radio_.OpenRow(row); };
}

void Root::WirePlaybackHost() {
  playbackHost_.stopLector = [this] { lectorPresenter_.StopPlayback(); };
  playbackHost_.applyLectorVolume = [this] { lectorPresenter_.ApplyVolume(); };
  playbackHost_.refreshPlayback = [this] { WakePanels(); };
  playbackHost_.setLectorPaused = [this](bool paused) { lectorPresenter_.SetPaused(paused); };
  playbackHost_.reopen = [this](const std::wstring& path, std::function<void(bool)> completion) {
    return RequestOpenMedia(utf8(path), true, true, completion);
  };
  playbackHost_.showText = [this](const std::wstring& status) { ShowStatus(status); };
  lectorPresenter_.SyncSetupScene();
}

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
        LoadStartupSubtitle(opened, commandLine_.subtitle, opener_, userSubtitles_);
      });
      break;
    case StartupOpenKind::kSubtitleWithoutMedia:
      QueueSubtitle(startup.path);
      break;
    case StartupOpenKind::kNothing:
      break;
  }
}

void Root::WireDialogsAndSnapshots() {
  playlist_.Playback().countdownChanged = [this](const player_core::AfterPlaybackCountdownUpdate& update) {
    ApplyCountdownUpdate(state_, update, *this, *this);
  };
  mediaMenu_.specialFileChosen = [this](const tl::FileSelection& selection) { rootDialogs_.Take(selection); };
  lectorHost_.request_voice_sample = [this](std::function<void(const std::wstring&)> done) {
    rootDialogs_.RequestVoiceSample(std::move(done));
  };
  mediaMenu_.toggleFullscreen = [this] { ToggleMainFullscreen(); };
  mediaMenu_.hostCommands = HostCapabilities(HostMenuCommandKinds(), tl::platform::SupportsAfterPlaybackAction);
}

void Root::WireMenuCommands() {
  hostMenuPorts_.feedback = this;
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
  hostMenuPorts_.changeLanguage = [this](const std::wstring& name) {
    ChangeUiLanguage(state_.settings, settingsServices_, ui_.settingsScene.get(), name, *this, *this);
  };
  // Every menu command goes through the command table, which hands the menu's own back.
  mediaMenu_.interceptCommand = [this](const player_core::DecodedMenuCommand& command) {
    RunCommand(command);
    return true;
  };
  mediaMenu_.closePlayer = [this] { running_ = false; };
}

void Root::WireMenuBar() {
  menuBar_ = std::make_unique<tl::platform::MacMenuBar>(
      [this] { return BuildMenuBarSections(state_.settings, *this); },
      [this](const std::string& command) { DeliverMenuBarCommand(command, *this); },
      [this] { MenuBarRedraw(narratorSyncDeadlineMs_, *this); },
      [this](bool tracking) { MenuBarTracking(tracking, *this); });
}

}  // namespace tl::app
