// The root's start-up wiring: what each host and service asks of the others, filled in the
// order the start-up has always followed.
#include <algorithm>
#include <optional>

#include "app/root_callbacks.h"
#include "host/text_keys.h"
#include "settings/ui_language.h"
#include "core/picture_settings_presentation.h"
#include "app/host_capabilities.h"
#include "app/media_header_look.h"
#include "app/root.h"
#include "app/root_text.h"
#include "app/startup_media.h"
#include "app/stored_startup_media.h"
#include "core/panel_presentation.h"
#include "core/playback_flow_controller.h"
#include "core/utf8_path.h"
#include "form/node_access.h"
#include "host/message_form_names.h"
#include "host/metal_popup_surface.h"
#include "host/sdl_file_language.h"
#include "host/sdl_language.h"
#include "platform/desktop/after_playback_power.h"
#include "platform/desktop/settings_form_helpers.h"
#include "platform/posix_subtitle_platform.h"
#include "platform/sandbox_access.h"
#include "platform/sdl_compat.h"
#include "platform/sdl_compat_popup.h"
#include "platform/utf8_codec.h"
#include "settings/polish_language.h"
#include "settings/setup_form_binding.h"
#include "settings/text_keys.h"
#include "settings/text_lookup.h"
#include "settings/unread_files.h"

namespace tl::app {
namespace {

// How long the start waits for the start-up media's file probe, which takes a millisecond on
// a local disk: the player then starts while the first window is drawn, not after it.
constexpr std::chrono::milliseconds kStartupProbeWait{100};

namespace presentation = player::core::playback_presentation;
}  // namespace

// The voice-over's test voice: one audio file chosen over the settings window.
void Root::RequestVoiceSample(std::function<void(const std::wstring& path)> done) {
  rootDialogs_.RequestVoiceSample(std::move(done));
}

// A movie the voice-over made starts at the time its job saw; a failed open is forgotten.
bool Root::OpenVoiceOverMedia(const std::wstring& path, int64_t timeMs) {
  return OpenMediaAtTime(opener_, state_, path, std::max<int64_t>(0, timeMs),
                         [this] { lectorPresenter_.OpeningMediaFailed(); });
}

void Root::WireLector() {
  lectorPresenter_.Attach(&state_, [this] { return ui_.settingsScene(); }, [this] { return ui_.volumeScene(); });
  lectorPresenter_.SyncSetupScene();
}

void Root::WireMediaMenu() {
  mediaMenu_.systemLanguagePolish = player_core::IsPolishLanguage(settingsServices_.system_language_code());
  tl::ConfigureSdlFileLanguage(mediaMenu_.fileDialog, state_.settings);
  mediaMenu_.popupWindows.Configure(
      sdlcompat::kWindowMetal,
      [this](SDL_Window* window) { return std::make_unique<tl::MetalPopupSurface>(window, mainHost_, renderer_); },
      sdlcompat::kWindowNotFocusable);
  // Read on the settings disk and shown once there (TakeSettingsDiskResults), where the
  // settings that could not be read are told too.
  workingList_ = playlistDisk_.Queue([services = playlist_.Services(), path = state_.settings.playlist_file] {
    return tl::SdlPlaylist::ReadWorkingList(services, path);
  });
  ui_.refreshUrlHistory(state_.settings.url_history);
  presentation::SyncSubtitlePanelSceneFromState(state_.settings, ui_.subtitleSettingsScene());
  ui_.setPlaylistPanelSizeRatios(static_cast<float>(state_.settings.panel_width_ratio),
                                 static_cast<float>(state_.settings.panel_height_ratio));
  ui_.setPlaylistPanelSizeChangedCallback([this](float widthRatio, float heightRatio) {
    state_.settings.panel_width_ratio = widthRatio;
    state_.settings.panel_height_ratio = heightRatio;
  });
}

// The settings files that could not be read at start are kept where the user is told; said
// after the working playlist's own message, if it had one, which stays above.
void Root::TellUnreadSettings() {
  const std::wstring kept = player_setup::core::UnreadFilesMessage(state_.settings);
  if (kept.empty()) return;
  std::wstring text;
  if (!ui_.messageVisible() || !ui::fmx::get_node_text(ui_.messageScene(), tl::message_form::kMessageText, &text))
    text.clear();
  if (!text.empty()) text += L"\n\n";
  ui_.showMessage(text + kept, false);
}

bool Root::SetAudioOutput(const std::string& deviceId) {
  // The main player, narrator and test voice; an output they refused is not the chosen one.
  if (!lectorPresenter_.SetAudioOutputDevice(deviceId)) return false;
  state_.settings.audio_out_id = wide(deviceId);
  return true;
}

// The output device chosen in the settings mixes for headphones itself.
bool Root::HeadphoneMixSupported() const {
  return tl::platform::SupportsNativeHeadphoneMix(utf8(state_.settings.audio_out_id));
}

void Root::AudioOutputChanged() {
  headphoneMix_.Apply(state_, HeadphoneMixSupported());
  SaveWithStatus();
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
      sdlcompat::SetWindowTitle(window, tl::PasswordWindowTitle(state_.settings));
    }
  };
  callbacks.lookupText = [this](const player::platform::KeyedText& entry) { return Text(entry); };
  callbacks.runFileWork = [this](const std::wstring& film,
                                 std::function<void(player_core::PasswordFileServices&)> work) {
    filmLocks_.Queue(film, [work = std::move(work), files = passwordFiles_, wake = LoopWakeup()]() mutable {
      work(files);
      if (wake) wake();
    });
  };
  callbacks.nowMs = [] { return sdlcompat::TicksMs(); };
  return callbacks;
}

OpenFileAccess Root::FileAccess() {
  OpenFileAccess access;
  // The probe's look for the password check reads the check's own journal.
  // It looks once the films an ended run left waiting for their lock are locked.
  access.lookIntoFile = [files = passwordFiles_, settled = locksSettled_](const std::string& path) {
    settled.wait();
    return LookIntoLocalFile(path, files);
  };
  access.lookBeside = lookBeside_;
  // And once this run's own locks and unlocks of the film asked before it are done: a film
  // locked again as it closed is seen locked.
  access.filmLocksDone = [this](const std::string& path) { return filmLocks_.Done(tl::platform::NameToWide(path)); };
  // At the start the early open looks beside its film first.
  access.lookUnderWay = [this](const std::string& path, const std::string& codePageFallback) {
    return earlyOpen_.TakeLook(path, codePageFallback);
  };
  return access;
}

void Root::WireOpenRoad() {
  mediaMenu_.subtitleHost = &subtitleHost_;
  headphoneMix_.Apply(state_, HeadphoneMixSupported());
}

bool Root::TakeFileChoice(const tl::FileSelection& selection) { return TakePlaylistDialog(selection, *this); }

void Root::UserSubtitleChosen(const std::wstring& path) {
  if (SubtitleTrackChosen(path, opener_.restoredSubtitlePath())) {
    tl::platform::ForgetDownloadedSubtitle(currentMedia().path());
  }
}

void Root::OpenChosenMedia(const std::string& path) {
  RequestOpenMedia(path, player_core::ResumeChoice::kResume, player_core::History::kRemember, {});
}

bool Root::OpenPlaylistMedia(const std::wstring& path, player_core::ResumeChoice resume, player_core::History history,
                             std::function<void(bool opened)> completion) {
  // A row or the next file of the folder keeps the bytes of a name that is no UTF-8.
  return opener_.RequestOpenMedia(tl::platform::WideToName(path), resume, history, std::move(completion));
}

void Root::CountdownChanged(const player_core::AfterPlaybackCountdownUpdate& update) {
  ApplyCountdownUpdate(state_, update, *this, *this);
}

void Root::WirePlaybackHost() { lectorPresenter_.SyncSetupScene(); }

bool Root::ReopenMedia(const std::wstring& path, std::function<void(bool opened)> completion) {
  return RequestOpenMedia(tl::platform::WideToName(path), player_core::ResumeChoice::kSkip,
                          player_core::History::kRemember, std::move(completion));
}

StartupOpen Root::ChooseStartupMedia() {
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
  // "--media" reaches the open as its own bytes, a name that is no UTF-8 included; only the
  // remembered media comes from the settings' text. What the user names is opened as named;
  // a remembered path only when it is still a media it can be.
  std::string media = commandLine_.media;
  if (media.empty()) {
    media = tl::platform::WideToName(player_core::PlaybackFlowController::SelectStartupMedia(
        state_.settings, std::wstring(), commandLine_.auto_resume_allowed));
    if (!IsStoredMediaOpenable(media)) media.clear();
  }
  return ChooseStartupOpen(handedOver, media, commandLine_.subtitle);
}

void Root::OpenStartupMedia(const StartupOpen& startup) {
  // A file handed over at launch wins over the one opened ahead.
  if (startup.kind != StartupOpenKind::kMedia) earlyOpen_.Drop(stoppingPlayers_);
  switch (startup.kind) {
    case StartupOpenKind::kHandedOverFile:
      OpenDroppedPath(startup.path, true, tl::PlaylistImportMode::AppendAndPlay);
      break;
    case StartupOpenKind::kPlaylistDocument:
      // Given at every start (a launcher's "--media"), its rows are in the playlist already.
      OpenDroppedPath(startup.path, true, tl::PlaylistImportMode::AppendNewAndPlay);
      break;
    case StartupOpenKind::kMedia:
      RequestOpenMedia(startup.path, player_core::ResumeChoice::kResume, player_core::History::kRemember,
                       [this](bool opened) {
        // Opened or not, nothing is left for a player opened ahead.
        earlyOpen_.Drop(stoppingPlayers_);
        LoadStartupSubtitle(opened, commandLine_.subtitle, opener_, userSubtitles_);
      });
      opener_.TakeProbeResultWithin(kStartupProbeWait);
      break;
    case StartupOpenKind::kSubtitleWithoutMedia:
      QueueSubtitle(startup.path);
      break;
    case StartupOpenKind::kNothing:
      break;
  }
}

void Root::WireDialogsAndSnapshots() {
  // The power tools it asks answer in their own time, off the way to the first picture.
  mediaMenu_.pendingHostCommands =
      StartHostCapabilities(HostMenuCommandKinds(), tl::platform::SupportsAfterPlaybackAction);
}


void Root::SpecialFileChosen(const tl::FileSelection& selection) { rootDialogs_.Take(selection); }


void Root::WireMenuBar() {
  menuBar_ = std::make_unique<tl::platform::MacMenuBar>(
      [this] { return BuildMenuBarSections(state_.settings, *this); },
      [this](const std::string& command) { DeliverMenuBarCommand(command, *this); },
      [this] { MenuBarRedraw(narratorSyncDeadlineMs_, *this); },
      [this](bool tracking) { MenuBarTracking(tracking, *this); });
}

}  // namespace tl::app
