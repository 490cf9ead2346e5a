// The root's answers to what the routines it wires ask of the program: the feedback, the open
// road, the snapshot, the drops, the dialogs, the countdown, the language change, another
// running copy and the system menu bar.
#include <algorithm>
#include <chrono>
#include <future>
#include <optional>

#include "app/root.h"
#include "core/panel_presentation.h"
#include "core/utf8_path.h"
#include "platform/desktop/after_playback_power.h"
#include "platform/desktop/settings_form_helpers.h"
#include "platform/sandbox_access.h"
#include "platform/sdl_compat.h"
#include "platform/utf8_codec.h"
#include "settings/resume_store.h"
#include "settings/ui_language.h"
#include "subtitles/subtitle_code_page.h"
#include "subtitles/subtitle_coordination.h"
#include "subtitles/subtitles_beside_media.h"
#include "subtitles/text_keys.h"

namespace tl::app {
namespace {
namespace presentation = player::core::playback_presentation;
}  // namespace

// ---- OpenRoadPorts ----

void Root::clearStatus() {
  ui_.setStatusText(L"");
  statusExpiryMs_ = 0;
}
void Root::hideBufferingNotice() { ui_.updateBufferingNotice(false, true); }
void Root::cancelPasswordDialog() { passwordPresenter_.CancelActiveDialog(); }
std::string Root::pendingPassword() { return passwordPresenter_.PendingPassword(); }
bool Root::hasPendingProtection() { return passwordPresenter_.HasPending(); }
bool Root::protectPending() { return passwordPresenter_.ProtectPending(); }
void Root::beginPasswordOpen(const std::wstring& path, const std::string& knownPassword,
                             const player_core::PasswordOpenLook& look) {
  passwordPresenter_.beginOpen(path, knownPassword, look);
}

// What belongs to the media being replaced: the queued subtitle, the subtitle services' state
// and the narrator.
void Root::cancelPendingSubtitle() {
  mediaMenu_.CancelPendingSubtitle();
  mediaMenu_.looksBeside.clear();
}
void Root::resetSubtitleServices() { player_core::ResetSubtitleServiceMediaState(&state_, subtitleHost_); }
void Root::beforeMainPlayerChange() { lectorPresenter_.BeforeMainPlayerChange(); }
void Root::setPreviewMedia(const std::wstring& location) { preview_.SetMedia(location); }
void Root::waitForIdle() { mainHost_.waitForIdle(); }
void Root::hideSeekHint() { ui_.setVisible(SharedUiPanel::SliderPosHint, false); }
void Root::dropTimelineHover() {
  ++hover_.previewRequest;
  hover_.timelineHover = false;
  hover_.lastHoverMs = -1;
}

bool Root::audioOutputAvailable(const std::string& deviceId) { return vlc_lib::HasSystemAudioOutputId(deviceId); }
std::string Root::subtitleCodePageFallback() {
  return player::core::subtitle_services::UiLanguageCodePage(state_.settings.sel_lang);
}
std::unique_ptr<tl::platform::MetalPlayback> Root::createPlayer(const std::string& location,
                                                                const std::string& deviceId,
                                                                const ProbedFile& probed) {
  std::unique_ptr<tl::platform::MetalPlayback> playback = earlyOpen_.Take(location, deviceId, stoppingPlayers_);
  if (!playback) {
    tl::platform::PlaybackStartOptions start;
    start.header = probed.header;
    // The subtitle beside a local media opens with it when the look at it is done by now (the
    // probe waited for it until due); else it joins once looked at (subtitlesBesideMediaFound).
    probed.beside.OpenWith(start);
    playback = std::make_unique<tl::platform::MetalPlayback>(mainHost_.metalDevice(), location, commandLine_.edr_output,
                                                             deviceId, commandLine_.software_decode,
                                                             commandLine_.require_hardware, state_.level_meter, start);
  }
  // What the library's threads bring wakes the loop from its rest.
  playback->setWakeup(LoopWakeup());
  return playback;
}
void Root::queueRestoredSubtitle(const std::string& path) {
  mediaMenu_.OpenSubtitle(path, tl::SubtitleFileSource::kRestored);
}
// The look's worker looked into the files; nothing here reads the disk.
void Root::subtitlesBesideMediaFound(const std::wstring&, const SubtitlesBesideMedia& beside) {
  mediaMenu_.TakeLooksBeside(beside);
  // The media opened with it: the library chose it, as it chose a file it found by itself.
  const tl::platform::MetalPlayback* playback = currentPlayback();
  if (playback != nullptr && !beside.shown.empty() && playback->subtitleAtOpen() == beside.shown) return;
  // A subtitle the user or a service chose, shown or still on its way, wins: the program adds
  // one of its own only to a media that has none.
  const bool chosen = (mediaMenu_.pendingSubtitle && mediaMenu_.pendingSubtitle->player == state_.player) ||
                      !state_.external_subtitle_path.empty() || !opener_.restoredSubtitlePath().empty() ||
                      !mediaRun().chosenSubtitle.file.empty();
  const player::core::subtitle_services::SubtitleFileLook* shown = beside.LookOf(beside.shown);
  if (chosen || beside.shown.empty() || shown == nullptr) return;
  // The menu tells one the library would show nothing of.
  mediaMenu_.OpenSubtitle(tl::platform::WideToName(beside.shown), tl::SubtitleFileSource::kBeside, *shown);
}
void Root::showTitle(const std::wstring& fileName) {
  presentation::ApplyTopPlaybackState(ui_.topMenuScene(), fileName);
}
void Root::syncForms() {
  SyncFormOptions();
  lectorPresenter_.SyncSetupScene();
}
std::shared_future<std::optional<int64_t>> Root::askResumePosition(const std::wstring& path) {
  return resumeDisk_.Queue([services = settingsServices_, settings = state_.settings, path]() {
    int64_t position = 0;
    return player_setup::core::LoadResumePosition(services, &settings, path.c_str(), &position)
               ? std::optional<int64_t>(position)
               : std::nullopt;
  });
}
uint64_t Root::nowMs() { return sdlcompat::TicksMs(); }

// ---- SnapshotPorts ----

bool Root::hasFrame() { return currentPlayback() != nullptr && currentPlayback()->imported() > 0; }
bool Root::saveJpeg(const std::string& pathUtf8) {
  return currentPlayback() != nullptr && currentPlayback()->saveSnapshotJpeg(mainHost_.backend(), pathUtf8);
}
void Root::askPath(const std::string& defaultPathUtf8) {
  mediaMenu_.fileDialog.Open(mainWindow_, tl::FileSelectionPurpose::kSaveSnapshot, defaultPathUtf8);
}
std::string Root::desktopFolder() { return sdlcompat::UserFolderPath(sdlcompat::UserFolder::Desktop); }

// ---- DropTargets and PlaylistDialogPorts ----

void Root::import(const std::vector<std::string>& paths, tl::PlaylistImportMode mode, bool recursive) {
  playlist_.Import(paths, mode, recursive);
}
void Root::save(const std::wstring& path) { SavePlaylistTo(path); }
void Root::rememberSelectedPath(const std::string& path) { tl::platform::RememberSelectedPath(path); }

// ---- RootDialogPorts ----

void Root::saveSnapshot(const std::string& path) { snapshots_.SaveTo(path, currentMedia().path()); }
// The voice-over's test voice: one audio file chosen over the settings window.
void Root::openVoiceSampleDialog() {
  SDL_Window* settings = ui_.windowForPanel(SharedUiPanel::SettingsForm);
  mediaMenu_.fileDialog.Open(settings != nullptr ? settings : mainWindow_, tl::FileSelectionPurpose::kVoiceSample,
                             "");
}

// ---- CountdownActions ----

void Root::closePlayer() { running_ = false; }
bool Root::systemAction(player_core::AfterPlaybackAction action) {
  return tl::platform::RequestSystemAfterPlaybackAction(action);
}

// ---- LanguagePorts ----

bool Root::confirmServiceLanguages() {
  // The system's box stops the frame loop until it is answered: the menu the language came
  // from leaves the screen, and the windows are drawn without it, before the box comes.
  mediaMenu_.Close();
  DrawAllWindows();
  sdlcompat::SyncWindow(mainWindow_);
  return player::platform::ConfirmServiceLanguageChange(mainWindow_, state_.settings);
}
// The record's texts and titles first: the keyed texts, the window titles and the forms all
// take the new language.
void Root::applyFormsLanguage() {
  player_setup::core::ApplyLanguage(settingsServices_, &state_.settings, ui_.topMenuScene(), ui_.bottomMenuScene(),
                                    ui_.settingsScene(), ui_.colorScene(), ui_.playlistScene(),
                                    ui_.subtitleNoticeScene());
  TranslateFormsAndTitles();
}

// ---- InstanceLauncher ----

void Root::launch(const std::vector<std::string>& arguments, tl::platform::InstanceCompletion completion) {
  tl::platform::OpenApplicationInstance(arguments, std::move(completion));
}

// ---- The system menu bar ----

bool Root::findMenu(const char* name, ui::fmx::PopupMenu* out) { return ui_.findMenu(name, out); }
void Root::prepare(ui::fmx::PopupMenu& menu) { mediaMenu_.Prepare(menu); }
bool Root::blocked() {
  return mediaMenu_.fileDialog.Pending() || ui_.messageVisible() || ui_.dialogVisible() ||
         ui_.visible(SharedUiPanel::PasswordDlg);
}
void Root::execute(const std::string& command) { mediaMenu_.ExecuteForWindow(command, mainWindow_); }
void Root::refreshTitles() { menuBar_->RefreshTitles(); }

void Root::closePopupMenu() { mediaMenu_.Close(); }
void Root::endTimelineHover() { hover_.timelineHover = false; }
void Root::showCursor() { sdlcompat::ShowCursor(); }
void Root::setExternalModal(bool modal) { ui_.setExternalModal(modal); }
bool Root::mediaMenuBusy() { return mediaMenu_.fileDialog.Pending() || !mediaMenu_.popupWindows.entries().empty(); }

bool Root::hasPlayer() { return currentPlayback() != nullptr; }
void Root::syncNarrator() { lectorPresenter_.SyncPlayback(); }
uint64_t Root::narratorSyncIntervalMs() { return uint64_t{lectorHost_.sync_interval_ms}; }

// ---- HostMenuPorts ----

RootFeedback& Root::feedback() { return *this; }

void Root::toggleColorPanel() {
  ui_.setVisible(SharedUiPanel::PanelColorControl, !ui_.visible(SharedUiPanel::PanelColorControl));
}

void Root::showOsdTimePanel(bool visible) { ui_.setVisible(SharedUiPanel::PanelOSDTime, visible); }

bool Root::fullscreen() { return sdlcompat::IsFullscreen(mainWindow_); }

void Root::scaleWindow(bool bigger) { windowBehavior_.scaleStep(bigger); }

void Root::togglePlaylistPanel() { playlist_.TogglePanel(); }

void Root::takeSnapshot() { snapshots_.Take(currentMedia().path()); }

bool Root::supportsAfterPlaybackAction(player_core::AfterPlaybackAction action) {
  return tl::platform::SupportsAfterPlaybackAction(action);
}

void Root::changeLanguage(const std::wstring& name) {
  ChangeUiLanguage(state_.settings, settingsServices_, ui_.settingsScene(), name, *this, *this);
}

}  // namespace tl::app
