// The root's start-up and shutdown, and the small routines every other part of it uses: the
// status line, the saves, the open road's doors.
#include "form/main_form_names.h"
#include "app/root_callbacks.h"
#include "platform/posix_subtitle_platform.h"
#include "settings/resume_store.h"
#include "settings/settings_store.h"
#include "core/picture_settings_presentation.h"
#include "app/root.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/last_word.h"
#include "app/root_text.h"
#include "app/text_keys.h"
#include "core/panel_presentation.h"
#include "core/playback_feedback.h"
#include "core/playback_flow_controller.h"
#include "core/utf8_path.h"
#include "form/node_access.h"
#include "host/display_scale.h"
#include "host/form_window_position.h"
#include "host/late_scene_record.h"
#include "host/sdl_language.h"
#include "host/startup_window_size.h"
#include "platform/desktop/application_icon.h"
#include "platform/desktop/system_fonts.h"
#include "platform/detached_work.h"
#include "platform/posix_atomic_file.h"
#include "platform/posix_hangup.h"
#include "platform/sdl_compat_media_keys.h"
#include "platform/sdl_compat_x11.h"
#include "platform/sandbox_access.h"
#include "platform/sdl_compat.h"
#include "platform/utf8_codec.h"
#include "platform/wide_path.h"
#include "playback/vlc_lib/vlc_audio_output_queries.h"
#include "settings/polish_language.h"
#include "settings/setup_form_binding.h"
#include "settings/text_keys.h"
#include "settings/text_lookup.h"

namespace tl::app {
namespace {

namespace presentation = player::core::playback_presentation;
namespace settings_keys = player_setup::core::text_keys;
namespace main_form = ui::fmx::main_form;

// A save writes, flushes and renames its temporary within moments.
constexpr std::chrono::hours kStaleTemporaryAge{1};

// The program's folder as SDL reports it, with its trailing separator; empty when unknown.
std::filesystem::path BaseFolder() {
  char* base = SDL_GetBasePath();
  if (base == nullptr) return {};
  std::filesystem::path path = player_core::PathFromUtf8(base);
  SDL_free(base);
  return path;
}

tl::platform::MetalHost::Options MainWindowOptions(const CommandLine& commandLine) {
  tl::platform::MetalHost::Options options;
  options.title = "Tolvane";
  options.width = 704;
  options.height = 396;
  options.borderless = true;
  options.resizable = true;
  options.hidden = true;
  options.edr = commandLine.edr_output;
  return options;
}

SDL_Window* WindowWithIcon(tl::platform::MetalHost& host, const std::filesystem::path& assets) {
  tl::platform::SetMacApplicationIcon(host.window(), assets / "icons" / "TolvaneX.png");
  return host.window();
}

tl::skia::SharedFmxHostCallbacks HostCallbacks() {
  tl::skia::SharedFmxHostCallbacks callbacks;
  callbacks.clock = [] { return sdlcompat::TicksMs(); };
  callbacks.read_clipboard = [](std::wstring* out) {
    char* text = SDL_GetClipboardText();
    if (text == nullptr) return false;
    const bool ok = out != nullptr;
    // Another program's text need not be UTF-8 (a copied file name): what is pasted is shown,
    // so bytes that are no UTF-8 read U+FFFD.
    if (ok) *out = tl::platform::Utf8ToWide(text, tl::platform::Utf8Policy::Replace());
    SDL_free(text);
    return ok;
  };
  callbacks.write_clipboard = [](const std::wstring& text) { return SDL_SetClipboardText(utf8(text).c_str()) == 0; };
  return callbacks;
}

// The buttons of the top panel that the window host draws itself.
void PrepareTopPanelForWindowButtons(ui::fmx::Scene* top) {
  for (const char* node : {main_form::kBtClose, main_form::kBtMinimalize, main_form::kBtAlwaysOnTop}) {
    ui::fmx::set_node_visible(top, node, false);
    ui::fmx::set_node_align(top, node, "None");
  }
  ui::fmx::set_node_align(top, main_form::kBtAlwaysOnTopFlat, "Right");
  ui::fmx::set_node_visible(top, main_form::kBtAlwaysOnTopFlat, true);
  ui::fmx::set_node_align(top, main_form::kMacWindowControlsSpace, "Left");
  ui::fmx::set_node_visible(top, main_form::kMacWindowControlsSpace, true);
}

// Films a killed or crashed run left unlocked are locked before anything may open them (a
// local file's probe waits for it), and again at a quit, on a thread of their own: a film on a
// disk that does not answer holds neither the first window nor a quit.
std::shared_future<void> LockFilesLeftWaitingAhead(player::platform::PosixPasswordFileServices files) {
  return tl::platform::RunDetached(
             [files]() mutable { (void)player_core::PasswordController::LockFilesLeftWaiting(files); })
      .share();
}

// A quit asked while the start waits for the disk: SDL turns SIGTERM into its quit event once
// its events are pumped.
bool QuitAsked() {
  SDL_PumpEvents();
  return SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
}

// Waits for what the start cannot go on without; a quit meanwhile ends the program at once,
// with nothing saved.
template <class Future>
void AwaitAnsweringQuit(const Future& future) {
  while (future.wait_for(std::chrono::milliseconds(50)) == std::future_status::timeout) {
    if (QuitAsked()) std::_Exit(0);
  }
}

}  // namespace

Root::SdlVideo::SdlVideo() {
  tl::sdlcompat::KeepRunningOnX11ErrorsToTheEnd();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) throw DisplayUnavailable(std::string("SDL_Init: ") + SDL_GetError());
  // Without a display SDL falls back to a driver that draws nowhere, where no window of
  // this program could ever be seen.
  const std::string_view driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  if (driver == "offscreen" || driver == "dummy") {
    const std::string text = "SDL_Init: " + std::string(driver);
    SDL_Quit();
    throw DisplayUnavailable(text);
  }
  tl::sdlcompat::KeepRunningOnX11Errors();
  // SDL turns SIGINT and SIGTERM into its quit event, on which the shutdown saves; a hangup
  // would otherwise end the process at once, with this session's settings unsaved.
  player::platform::EndOnHangupAsOnTerminate();
  tl::sdlcompat::TellMediaPlayAndPauseApart();
  tl::sdlcompat::PollWholeQueue();
}
Root::SdlVideo::~SdlVideo() { SDL_Quit(); }

Root::ScreenSaverAllowed::~ScreenSaverAllowed() {
  if (!known || on) adapter.SetInhibited(false);
}

Root::ShutdownTail::~ShutdownTail() { watchdog.emplace(ExitCodeWhileUnwinding(), kShutdownTailLimit); }

Root::SubtitleServicesStop::~SubtitleServicesStop() { host.Shutdown(); }

// The saves need neither the display nor SDL's video.
// The film unlocked for playback is locked again on the way out too; the file operations need
// no display either.
Root::LostDisplaySave::LostDisplaySave(Root& root) {
  tl::sdlcompat::OnLostX11Display([&root] {
    root.SaveWhatWasLoaded();
    (void)root.passwordPresenter_.ProtectPendingQuietly();
    (void)root.AwaitFilmLocks();
  });
}
// Once the members start to go there is nothing left to save, but the process still ends at
// once: Xlib's exit() would take the libraries down under the players' threads.
Root::LostDisplaySave::~LostDisplaySave() {
  tl::sdlcompat::OnLostX11Display([] {});
}

// Folders from outside (where the program was put, "--config-dir") keep the bytes of a name
// that is no UTF-8.
std::wstring Root::WidePath(const std::filesystem::path& path) {
  return tl::platform::NameToWide(player_core::PathToUtf8(path));
}

std::function<void()> Root::LoopWakeup() const {
  if (wakeEvent_ == static_cast<uint32_t>(-1)) return {};
  return [type = wakeEvent_] {
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
  };
}

Root::Root(const CommandLine& commandLine)
    : commandLine_(commandLine),
      folders_(ResolveBundleFolders(BaseFolder(), commandLine.assets_folder)),
      configDir_(commandLine.config_dir.empty() ? std::filesystem::path()
                                                : std::filesystem::absolute(commandLine.config_dir)),
      settingsServices_(WidePath(assets_), configDir_.empty() ? std::wstring() : WidePath(configDir_),
                        player::platform::VlcAudioOutputQueries()),
      mainHost_(MainWindowOptions(commandLine)),
      mainWindow_(WindowWithIcon(mainHost_, assets_)),
      fontManager_(fontsLoading_.get()),
      typeface_(tl::platform::makeSystemTypeface(fontManager_)),
      renderer_(mainHost_.backend(), assets_, typeface_, fontManager_, HostCallbacks()),
      ui_(renderer_, mainWindow_, WidePath(assets_ / "fmx" / "UnitMain.fmx"),
          WidePath(assets_ / "fmx" / "UnitOpenURL.fmx")),
      settingsWindow_(ui_, mainHost_, SharedUiPanel::SettingsForm, "Tolvane — Ustawienia", false),
      urlWindow_(ui_, mainHost_, SharedUiPanel::OpenUrlDialog, "Tolvane — URL", true),
      passwordWindow_(ui_, mainHost_, SharedUiPanel::PasswordDlg, "Tolvane — Hasło", true),
      windowBehavior_(mainWindow_, ui_, state_.osd),
      actionServices_(ui_, state_),
      preview_(mainHost_.metalDevice(), false, commandLine.software_decode, commandLine.require_hardware),
      lectorHost_(*this, WidePath(assets_), LoopWakeup()),
      lectorPresenter_(lectorHost_),
      lectorQuestion_(ui_, lectorHost_.confirmation),
      mediaMenu_(state_, ui_, renderer_, mainWindow_, *this, this, &lectorPresenter_),
      playlistOpener_(state_, ui_, *this),
      radio_(state_, ui_, playlistOpener_, radioServices_, utf8(settingsServices_.system_language_code()),
             [this] { SaveWithStatus(); }),
      playlist_(state_, ui_, nextFileServices_, PlaylistEntryPresent, playlistOpener_, radio_, *this),
      urlController_(urlHost_, state_.settings.url_history),
      subtitleHost_(&state_, SubtitleCallbacks(), player::platform::GetPosixSubtitlePlatform()),
      passwordFiles_(settingsFolder_.empty()
                         ? player::platform::PosixPasswordFileServices()
                         : player::platform::PosixPasswordFileServices(settingsFolder_ + "PasswordLock.journal")),
      passwordPresenter_(passwordFiles_, [this] { return ui_.loadedScene(SharedUiPanel::PasswordDlg); },
                         PasswordCallbacks()),
      locksSettled_(LockFilesLeftWaitingAhead(passwordFiles_)),
      headphoneMix_(vlc_lib::SetAudioMixMode),
      opener_(state_, stoppingPlayers_, headphoneMix_, *this, *this, FileAccess()),
      passwordCleanup_(opener_,
                       [this] {
                         // Past the limit the process ends at once, under the lock still written.
                         if (!AwaitFilmLocks() && endPastSaves_.status < 0) endPastSaves_.status = 0;
                       }),
      playbackHost_(state_, lectorPresenter_, ui_, *this),
      snapshots_(state_, *this, *this),
      rootDialogs_(*this),
      menuBarLanguage_(state_.settings.sel_lang) {
  preview_.SetWakeup(LoopWakeup());
  WakePanels();
  const StartupOpen startup = ChooseStartupMedia();
  // Only a start with no media on its way: a media that opens, or fails, says its own words.
  if (startup.kind == StartupOpenKind::kNothing || startup.kind == StartupOpenKind::kSubtitleWithoutMedia) {
    ShowStatus(Text(text_keys::kOpenMediaHint));
  }
  WireLector();
  WireMediaMenu();
  WireOpenRoad();
  WirePlaybackHost();
  MarkStartStep("hosts");
  OpenStartupMedia(startup);
  MarkStartStep("open requested");
  running_ = true;
  WireDialogsAndSnapshots();
  WireMenuBar();
  MarkStartStep("wired");
}

Root::~Root() {
  // The fit a narrow window was drawn with goes before the window does.
  tl::DisplayScale::FitWindow(mainWindow_, 1);
}

SDL_Window* Root::ShowMainWindow() {
  PrepareTopPanelForWindowButtons(ui_.topMenuScene());
  const player_core::PresentationSize startupSize = tl::StartupWindowSize(mainWindow_);
  SDL_SetWindowSize(mainWindow_, startupSize.width, startupSize.height);
  tl::PositionFormWindow(mainWindow_, *ui_.topMenuScene(), nullptr);
  // A window manager that never maps the window holds neither the start nor a quit.
  sdlcompat::ShowWindow(mainWindow_);
  tl::PositionFormWindow(mainWindow_, *ui_.topMenuScene(), nullptr);
  return mainWindow_;
}

std::future<Root::SettingsAhead> Root::ReadSettingsAhead() {
  MarkStartStep("settings read started");
  // Without a thread to spare it is read where the forms need it.
  return std::async(std::launch::async | std::launch::deferred, [this] {
    SettingsAhead ahead;
    if (!player_setup::core::ReadSettings(settingsServices_, &state_.settings, &ahead.read)) {
      throw SettingsUnusable("Nie można wczytać ustawień");
    }
    MarkStartStep("settings read");
    // The resume file is looked at first on the settings disk, where it holds no window.
    ahead.resumeFileKept = resumeDisk_.Queue([services = settingsServices_, settings = state_.settings] {
      return player_setup::core::KeepUnreadResumeFile(services, settings);
    });
    // Only a start that opens something has a use for the plug-ins an open loads.
    pluginWarmUp_.StartOpens(!commandLine_.media.empty() ||
                             !player_core::PlaybackFlowController::SelectStartupMedia(
                                  state_.settings, std::wstring(), commandLine_.auto_resume_allowed)
                                  .empty());
    if (std::optional<EarlyOpenChoice> early =
            ChooseEarlyOpen(commandLine_, state_.settings, ahead.read.stored)) {
      std::shared_future<std::optional<int64_t>> resumeAt;
      if (early->resume) resumeAt = askResumePosition(tl::platform::NameToWide(early->path));
      earlyOpen_.Start(std::move(*early), lookBeside_, std::move(resumeAt), commandLine_.edr_output,
                       commandLine_.software_decode,
                       commandLine_.require_hardware, state_.level_meter);
    }
    return ahead;
  });
}

std::string Root::LoadSettings() {
  // A quit asked while the record is still on its way ends the program at once: nothing of the
  // settings was read, so nothing is saved and nothing written over.
  AwaitAnsweringQuit(settingsReading_);
  // A failed read throws here, where a failed load always did.
  const SettingsAhead ahead = settingsReading_.get();
  const player_setup::core::SettingsRead& read = ahead.read;
  resumeFileKept_ = ahead.resumeFileKept;
  // A form that can no longer be read at its first use is told in the status line.
  ui_.setNotice([this](const std::wstring& text) { ShowStatus(text); });
  // A panel loaded later shows the record (and the playlist) as the ones loaded now do.
  ui_.setLateSceneSettings(
      std::make_unique<LateSceneRecord>(state_, settingsServices_, [this](LateFill fill, ui::fmx::Scene& scene) {
        if (fill == LateFill::kVolumeLevels) {
          playbackPanels_.ShowVolume(&scene, VolumeReading::Shown(state_.player, state_.settings.volume));
          lectorPresenter_.VolumePopupLoaded(scene);
        } else {
          lectorPresenter_.SettingsFormLoaded(scene);
        }
      }));
  player_setup::core::ShowSettingsInForms(settingsServices_, &state_.settings, read, ui_.topMenuScene(),
                                          ui_.bottomMenuScene(), ui_.settingsScene(), ui_.colorScene(),
                                          ui_.playlistScene(), ui_.subtitleNoticeScene());
  if (player_setup::core::FirstStartWrites(read)) {
    // A first start writes the record at once, on the record's line as every save; the start
    // waits for it as for the read, and a quit meanwhile ends the program at once (the file is
    // replaced in one step). A record that cannot be written is a settings folder of no use.
    player_setup::core::SyncRecordForSave(settingsServices_, &state_.settings, ui_.settingsScene(), ui_.colorScene(),
                                          nullptr, 0, false);
    const std::shared_future<SavedRecord> written = QueueRecordWrite();
    AwaitAnsweringQuit(written);
    if (!written.get().written) throw SettingsUnusable("Nie można wczytać ustawień");
  }
  std::string folder;
  if (player::platform::WidePathToUtf8(state_.settings.settings_dir, folder)) {
    tl::platform::UseUserDefaultsFolder(folder);
    // What saves cut short by a kill or a crash left; a younger one may be the save under way
    // of another player on the same folder.
    recordDisk_.Queue([folder] { return player::platform::RemoveStaleTemporaries(folder, kStaleTemporaryAge); });
  } else {
    folder.clear();
  }
  TranslateFormsAndTitles();
  return folder;
}

void Root::TranslateFormsAndTitles() {
  tl::ApplySdlLanguage(settingsServices_, state_.settings, ui_, [this](SharedUiPanel panel, const std::string& title) {
    if (SDL_Window* window = ui_.windowForPanel(panel)) sdlcompat::SetWindowTitle(window, title);
  });
}

void Root::RunLoop() {
  try {
    while (running_) {
      FramePass();
      if (running_) RestUntilWork();
    }
  } catch (const std::exception&) {
    // An exception ends the program without the shutdown's saves; what was loaded is saved
    // here all the same. Nothing waits for the user.
    SaveWhatWasLoaded();
    throw;
  }
}

void Root::RestUntilWork() {
  const uint64_t now = sdlcompat::TicksMs();
  SDL_WaitEventTimeout(nullptr, static_cast<int>(PassPacing::WaitMs(now, Due(now))));
}

// A deadline is due once the clock passed it, so the pass after it comes a millisecond later.
// The tracks' half-second look wakes nothing: a playing media passes at least every
// PassPacing::kPlayingMs anyway, and a paused one's tracks are looked at by the next pass,
// which comes within the longest rest.
PassDue Root::Due(uint64_t nowMs) const {
  PassDue due;
  tl::platform::MetalPlayback* const playback = currentPlayback();
  // A probe, an unlock or the look for the next file is waited for closely until its open is
  // told waiting on its disk; then at rest, as a disk that may never answer wakes nothing.
  due.moving = passMoving_ || windowBehavior_.moving() ||
               ((opener_.probing() || nextFileLookout_.pending() || passwordPresenter_.OpenWorkSinceMs()) &&
                !OpenWaitsOnItsDisk()) ||
               (playback && currentMedia().phase() == MediaPhase::kOpening && !state_.playback_ended);
  due.playing = playback && !state_.playback_ended && vlc_lib::IsPlaying(state_.player);
  const auto after = [](uint64_t deadline) { return deadline == 0 ? 0 : deadline + 1; };
  // The moment a drawing changes by itself (a caret's blink) is reached, not passed.
  const auto reached = [](uint64_t moment) { return moment == FrameGate::kNever ? 0 : moment; };
  uint64_t formsChange = FrameGate::kNever;
  for (const FormWindow* form : formWindows_) formsChange = std::min(formsChange, form->holdsUntilMs());
  const player_core::OsdState& osd = state_.osd;
  due.nextDueMs = EarliestAfter(
      nowMs, {after(statusExpiryMs_), after(osd.top_wake_until_ms), after(osd.bottom_wake_until_ms),
              after(osd.speed_size_wake_until_ms),
              lectorHost_.sync_interval_ms != 0 ? lectorSyncDueMs_ : 0,
              !playback && ui_.visible(SharedUiPanel::PanelOSDTime) ? nowMs + WallClockText::MsToNextSecond() : 0,
              reached(redrawGate_.holdsUntilMs()), reached(formsChange), hover_.timelineHover ? hoverHeldBackUntilMs_ : 0,
              // The settings disk's results are taken within the longest rest: a file that never
              // answers wakes nothing.
              OpenWaitToldAtMs().value_or(0)});
  return due;
}

void Root::Shutdown() {
  mainHost_.waitForIdle();
  sdlcompat::ShowCursor();
  radio_.Controller().Shutdown();
  SavePlaylist();
  SaveWithStatus();
  // Films that another run left unlocked when it was killed while this one ran are locked on
  // the way out too, not only at a later start, within the saves' limit.
  const auto savesUntil = std::chrono::steady_clock::now() + kShutdownSaveLimit;
  quitDiskUntil_ = savesUntil;
  const std::shared_future<void> leftLocked = LockFilesLeftWaitingAhead(passwordFiles_);
  // A disk that does not answer holds the quit no longer; the rest of the shutdown goes on.
  if (!WaitForSaves(kShutdownSaveLimit)) endPastSaves_.status = 0;
  (void)leftLocked.wait_until(savesUntil);
  subtitleHost_.Shutdown();
  // The rest goes with the members, in reverse: the password clean-up closes the media.
}

bool Root::AwaitFilmLocks() {
  // Within the one limit of a quit's disk work, counted from the quit, as the saves are.
  const auto until = quitDiskUntil_ ? *quitDiskUntil_ : std::chrono::steady_clock::now() + kShutdownSaveLimit;
  return filmLocks_.AwaitUntil(until);
}

// ---- Feedback and saves ----

void Root::ShowStatus(const std::wstring& status) {
  ui_.setStatusText(status);
  statusExpiryMs_ = sdlcompat::TicksMs() + kStatusTextMs;
}

presentation::TextLookup Root::TextLookup() const {
  return [this](const player::platform::KeyedText& entry) { return player_setup::core::Text(&state_.settings, entry); };
}

std::wstring Root::Text(const player::platform::KeyedText& entry) const {
  return std::wstring(player_setup::core::Text(&state_.settings, entry));
}

const wchar_t* Root::TextView(const player::platform::KeyedText& entry) const {
  return player_setup::core::Text(&state_.settings, entry);
}

void Root::ShowMessage(const std::wstring& text) { ui_.showMessage(text, false); }

tl::platform::MetalPlayback* Root::currentPlayback() const { return opener_.player(); }

bool Root::SaveSettingsAndResumePoint() {
  tl::platform::MetalPlayback* const playback = currentPlayback();
  saving_ = true;
  std::wstring path = state_.media_path;
  // A local file whose resume target is not reached yet may not know its length yet either:
  // its place is kept all the same.
  const bool resuming = ResumeUnderWay();
  // So does a media still on its way, which the library has not measured yet (a slow disk, a
  // quit in the first moments of an open): it stays the media to come back to.
  const bool onItsWay = (currentMedia().phase() == MediaPhase::kOpening && !state_.playback_ended) ||
                        currentMedia().phase() == MediaPhase::kStalled;
  bool resumable = playback && (playback->durationMs() > 0 || resuming || onItsWay) && !urlHost_.IsMediaLocationUri(path);
  int64_t position = 0;
  if (state_.resume_pending) {
    position = state_.resume_ms;
  } else if (playback && vlc_lib::ResumeLandingMs(state_.player) >= 0) {
    // A resume seek not reached yet is still the place to come back to, also for a media told
    // stalled on its way there, whose display time may have run on from an earlier report.
    position = vlc_lib::ResumeLandingMs(state_.player);
  } else if (!state_.playback_ended && playback) {
    position = std::max<int64_t>(0, playback->timeMs());
  } else if (playback && currentMedia().phase() == MediaPhase::kStalled) {
    // Told stalled, it never played: the place is where the library last said it was.
    position = std::max<int64_t>(0, vlc_lib::ReportedTimeMs(state_.player));
  } else if (!playback && opener_.opening()) {
    // Quit before the media asked for (the remembered one, at a start) has opened, its probe
    // or its password dialog still open: what was remembered stays, with the place it would
    // have resumed at.
    path = state_.settings.auto_resume_file;
    resumable = !path.empty();
    if (resumable) position = state_.settings.auto_resume_pos;
  }
  player_setup::core::SyncRecordForSave(settingsServices_, &state_.settings, ui_.settingsScene(), ui_.colorScene(),
                                        path.c_str(), position, resumable);
  // Written off the window's thread, from the record as it is now: the record, then its
  // resume point beside it.
  QueueRecordWrite();
  if (resumable && !path.empty() && state_.settings.auto_resume) {
    resumeDisk_.Queue([services = settingsServices_, record = state_.settings, path, position,
                       duration = playback ? playback->durationMs() : 0] {
      player_setup::core::RecordResumePoint(services, record, path, position, duration);
    });
  }
  saving_ = false;
  return true;
}

std::shared_future<Root::SavedRecord> Root::QueueRecordWrite() {
  saves_.push_back({recordDisk_.Queue([services = settingsServices_, record = state_.settings]() mutable {
                      SavedRecord saved;
                      saved.written = player_setup::core::WriteRecord(services, &record, nullptr, 0, 0, false);
                      saved.recent = std::move(record.recent_files);
                      saved.stored = std::move(record.recent_files_stored);
                      return saved;
                    }),
                    state_.settings.recent_files});
  return saves_.back().saved;
}

void Root::SaveWhatWasLoaded() noexcept {
  if (saving_) return;
  const auto attempt = [](const char* what, const auto& save) {
    try {
      save();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "tolvane: the %s was not saved: %s\n", what, e.what());
    }
  };
  if (playlistLoaded_) attempt("playlist", [this] { SavePlaylist(); });
  attempt("settings", [this] { SaveSettingsAndResumePoint(); });
  // Both ways out end the program as failed.
  if (!WaitForSaves(kShutdownSaveLimit)) endPastSaves_.status = 1;
}

// A save that failed is told once it is done.
void Root::SaveWithStatus() { SaveSettingsAndResumePoint(); }

bool Root::SavePlaylist() {
  // A working playlist not read yet is not written over.
  return playlistLoaded_ && SavePlaylistTo(state_.settings.playlist_file);
}

bool Root::SavePlaylistTo(const std::wstring& path) {
  if (!playlist_.MaySave(path)) return false;
  playlistSaves_.push_back(playlistDisk_.Queue(
      [services = playlist_.Services(), path, rows = state_.file_playlist] {
        return services.SaveWorkingPlaylist(path, rows);
      }));
  return true;
}

void Root::TakeSettingsDiskResults() {
  // What could not be read is told once the working playlist is shown, after its own message;
  // a resume file whose look comes later is told then, alone.
  const auto takeResumeFileKept = [this]() -> std::optional<player_setup::UnreadFile> {
    if (resumeFileTaken_ || !IsReady(resumeFileKept_)) return std::nullopt;
    resumeFileTaken_ = true;
    return resumeFileKept_.get();
  };
  if (!playlistLoaded_ && IsReady(workingList_)) {
    playlist_.ShowWorkingList(workingList_.get());
    playlistLoaded_ = true;
    if (const std::optional<player_setup::UnreadFile> kept = takeResumeFileKept()) {
      state_.settings.unread_files.push_back(*kept);
    }
    TellUnreadSettings();
  } else if (playlistLoaded_) {
    if (const std::optional<player_setup::UnreadFile> kept = takeResumeFileKept()) {
      std::vector<player_setup::UnreadFile> told = std::exchange(state_.settings.unread_files, {*kept});
      TellUnreadSettings();
      told.push_back(*kept);
      state_.settings.unread_files = std::move(told);
    }
  }
  while (!saves_.empty() && IsReady(saves_.front().saved)) {
    const SavedRecord saved = saves_.front().saved.get();
    if (state_.settings.recent_files == saves_.front().recentSent) state_.settings.recent_files = saved.recent;
    if (saved.written) state_.settings.recent_files_stored = saved.stored;
    saves_.pop_front();
    if (!saved.written) ShowStatus(Text(settings_keys::kSettingsSaveError));
  }
  while (!playlistSaves_.empty() && IsReady(playlistSaves_.front())) {
    const bool written = playlistSaves_.front().get();
    playlistSaves_.pop_front();
    if (!written) ui_.showMessage(Text(text_keys::subtitle_keys::kFileWriteError), false);
  }
}

bool Root::WaitForSaves(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  bool done = true;
  for (SettingsDisk* disk : {&recordDisk_, &resumeDisk_, &playlistDisk_}) {
    done = disk->Done().wait_until(until) == std::future_status::ready && done;
  }
  return done;
}

void Root::WakePanels() { player_core::OsdController::WakePanels(state_.osd, true, true, ui_.NowMs()); }

void Root::ToggleMainFullscreen() {
  const bool full = sdlcompat::IsFullscreen(mainWindow_);
  require(SDL_SetWindowFullscreen(mainWindow_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0, "Pełny ekran");
  ShowStatus(presentation::BuildPlaybackFeedback(
      full ? presentation::PlaybackFeedback::Windowed : presentation::PlaybackFeedback::FullScreen, TextLookup()));
}

void Root::SyncFormOptions() {
  const presentation::SubtitleVlcSettings before = presentation::BuildSubtitleVlcSettings(state_.settings);
  player_setup::core::SyncGeneralOptions(&state_.settings, ui_.settingsScene());
  player_setup::core::SyncSubtitleServiceOptions(
      &state_.settings, ui_.settingsScene(),
      player_core::IsPolishLanguage(settingsServices_.system_language_code()));
  presentation::SyncSubtitlePanelStateFromScene(state_.settings, ui_.subtitleSettingsScene());
  if (state_.player != nullptr) {
    const presentation::SubtitleVlcSettings subtitle = presentation::BuildSubtitleVlcSettings(state_.settings);
    vlc_lib::SetSubtitleTextScale(state_.player, subtitle.text_scale);
    vlc_lib::SetSubtitleTextColor(state_.player, subtitle.text_color);
    // A paused picture keeps the cue drawn as it was: it is drawn anew with its new look, once
    // a redraw under way has its picture.
    const tl::platform::MetalPlayback* const playback = currentPlayback();
    if (subtitle != before && playback != nullptr && CueStandsPaused() &&
        cueRedraw_.Ask(playback->received(), sdlcompat::TicksMs())) {
      vlc_lib::RefreshExternalSubtitleCue(state_.player);
    }
  }
}

bool Root::CueStandsPaused() {
  // The library's list as it is now, not as last read: a subtitle the film opened with is
  // listed a moment after the film starts, and may not be in the tracks read so far.
  if (vlc_lib::GetState(state_.player) != vlc_lib::kStatePaused) return false;
  std::vector<vlc_lib::TrackInfo> subtitles;
  vlc_lib::GetSubtitleTracks(state_.player, &subtitles);
  return std::any_of(subtitles.begin(), subtitles.end(), [](const auto& track) { return track.selected; });
}

void Root::RedrawCueWhenDue() {
  const tl::platform::MetalPlayback* const playback = currentPlayback();
  if (playback == nullptr) {
    cueRedraw_.Drop();
    return;
  }
  if (cueRedraw_.Due(playback->received(), sdlcompat::TicksMs()) && CueStandsPaused()) {
    vlc_lib::RefreshExternalSubtitleCue(state_.player);
  }
}

bool Root::RequestOpenMedia(const std::string& path, player_core::ResumeChoice resume, player_core::History history,
                            MediaOpener::Completion completion) {
  return opener_.RequestOpenMedia(path, resume, history, std::move(completion));
}

bool Root::QueueSubtitle(const std::string& path) {
  return mediaMenu_.OpenSubtitle(path, tl::SubtitleFileSource::kUser);
}

void Root::OpenDroppedPath(const std::string& path, bool singleFile, tl::PlaylistImportMode mode) {
  tl::app::OpenDroppedPath(path, singleFile, mode, state_.settings, opener_.subtitleToken(), *this);
}

void Root::OpenDroppedPaths(const std::vector<std::string>& paths) {
  tl::app::OpenDroppedPaths(paths, state_.settings, opener_.subtitleToken(), *this);
}

void Root::OpenInNewInstance(const std::string& media) {
  tl::app::OpenInNewInstance(media, player_core::PathToUtf8(assets_), player_core::PathToUtf8(configDir_),
                             instanceResult_, *this);
}

}  // namespace tl::app
