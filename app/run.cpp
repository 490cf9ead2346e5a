// The composition root. The start-up builds every object as a local of run, in a fixed
// order, wires their callbacks, chooses the start-up media and runs the frame loop; the
// shutdown saves and then lets the locals go in reverse order.
#include "app/run.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/bundle_folders.h"
#include "app/command_line.h"
#include "app/dropped_files.h"
#include "app/end_of_media.h"
#include "app/form_names.h"
#include "app/form_window.h"
#include "app/host_action_services.h"
#include "app/keyboard_map.h"
#include "app/menu_bar_sections.h"
#include "app/ui_language_command.h"
#include "app/host_menu_commands.h"
#include "app/host_capabilities.h"
#include "app/dialog_results.h"
#include "app/drag_double_click.h"
#include "app/redraw_gate.h"
#include "app/root_feedback.h"
#include "app/after_playback_countdown.h"
#include "app/snapshot.h"
#include "app/subtitle_size_controls.h"
#include "app/root_callbacks.h"
#include "app/password_cleanup.h"
#include "app/open_media.h"
#include "app/headphone_mix.h"
#include "app/new_instance.h"
#include "app/root_text.h"
#include "app/startup_media.h"
#include "app/stopping_remote_players.h"
#include "app/text_keys.h"
#include "core/aspect_ratios.h"
#include "core/fmx_action_controller.h"
#include "core/fullscreen_video_geometry.h"
#include "core/open_url_controller.h"
#include "core/osd_controller.h"
#include "core/panel_presentation.h"
#include "core/password_presenter.h"
#include "core/picture_settings_presentation.h"
#include "core/playback_commands.h"
#include "core/playback_feedback.h"
#include "core/playback_history.h"
#include "core/playback_info_text.h"
#include "core/playback_flow_controller.h"
#include "core/player_state.h"
#include "core/preview_presentation.h"
#include "core/settings_action_controller.h"
#include "core/streaming_location.h"
#include "core/time_presentation.h"
#include "core/utf8_path.h"
#include "core/video_placement.h"
#include "lector/rozozi_zi_presenter.h"
#include "form/node_access.h"
#include "form/scene.h"
#include "host/display_scale.h"
#include "host/filesystem_radio_services.h"
#include "host/filesystem_url_host.h"
#include "host/form_window_position.h"
#include "host/playback_host.h"
#include "host/lector_question_box.h"
#include "host/posix_lector_host.h"
#include "host/sdl_language.h"
#include "host/sdl_media_menu.h"
#include "host/sdl_file_language.h"
#include "host/metal_popup_surface.h"
#include "host/sdl_panel_actions.h"
#include "host/sdl_playlist.h"
#include "host/sdl_radio.h"
#include "host/sdl_window_behavior.h"
#include "host/shared_fmx_ui.h"
#include "host/startup_window_size.h"
#include "host/timeline_preview_layout.h"
#include "platform/application_instance.h"
#include "platform/desktop/after_playback_power.h"
#include "platform/desktop/application_icon.h"
#include "platform/desktop/mac_menu_bar.h"
#include "platform/desktop/sdl_playback_inhibition.h"
#include "platform/desktop/settings_form_helpers.h"
#include "platform/desktop/system_fonts.h"
#include "platform/posix_next_file_services.h"
#include "platform/read_file.h"
#include "platform/posix_password_file_services.h"
#include "platform/posix_settings_services.h"
#include "platform/sandbox_access.h"
#include "platform/sdl_compat.h"
#include "platform/sdl_compat_popup.h"
#include "platform/wide_path.h"
#include "playback/metal_playback.h"
#include "playback/metal_preview.h"
#include "playback/video/video_placement.h"
#include "playback/vlc_lib/plugin_warm_up.h"
#include "playback/vlc_lib/vlc_audio_output_queries.h"
#include "playback/window/metal_host.h"
#include "render/shared_fmx_renderer.h"
#include "settings/settings_store.h"
#include "settings/polish_language.h"
#include "settings/resume_store.h"
#include "settings/setup_form_binding.h"
#include "settings/text_keys.h"
#include "settings/text_lookup.h"
#include "settings/ui_language.h"
#include "subtitles/local_subtitle_scan.h"
#include "subtitles/posix_local_subtitle_services.h"
#include "subtitles/posix_subtitle_host.h"
#include "subtitles/subtitle_coordination.h"
#include "platform/posix_subtitle_platform.h"

namespace tl::app {
namespace {

namespace sdlcompat = tl::sdlcompat;
namespace presentation = player::core::playback_presentation;
namespace settings_keys = player_setup::core::text_keys;
namespace core_keys = player_core::text_keys;
using player_core::PlayerShortcut;
using tl::SharedUiPanel;

constexpr uint32_t kMainClearColor = 0xFF12141A;
constexpr uint64_t kStatusTextMs = 2500;
constexpr uint32_t kPassSleepMs = 8;

// SDL's video for the life of run: made before every window, quit after the last one.
class SdlVideo {
 public:
  SdlVideo() { require(SDL_Init(SDL_INIT_VIDEO) == 0, "SDL_Init"); }
  ~SdlVideo() { SDL_Quit(); }
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
};

// The program's folder as SDL reports it, with its trailing separator; empty when unknown.
std::filesystem::path BaseFolder() {
  char* base = SDL_GetBasePath();
  if (base == nullptr) return {};
  std::filesystem::path path = player_core::PathFromUtf8(base);
  SDL_free(base);
  return path;
}

std::wstring WidePath(const std::filesystem::path& path) { return wide(player_core::PathToUtf8(path)); }

// The local wall-clock time as "%H:%M:%S".
std::wstring ClockText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16] = {};
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return wide(text);
}

// The buttons of the top panel that the window host draws itself.
void PrepareTopPanelForWindowButtons(ui::fmx::Scene* top) {
  for (const char* node : {"BtClose", "BtMinimalize", "btAlwaysOnTop"}) {
    ui::fmx::set_node_visible(top, node, false);
    ui::fmx::set_node_align(top, node, "None");
  }
  ui::fmx::set_node_align(top, "btAlwaysOnTopFlat", "Right");
  ui::fmx::set_node_visible(top, "btAlwaysOnTopFlat", true);
  ui::fmx::set_node_align(top, "MacWindowControlsSpace", "Left");
  ui::fmx::set_node_visible(top, "MacWindowControlsSpace", true);
}

}  // namespace

void run(int argc, char** argv) {
  // ---- Command line ----
  const CommandLine command_line = ParseCommandLine(argc, argv);
  if (command_line.help) {
    std::fwrite(kUsageText.data(), 1, kUsageText.size(), stdout);
    std::fflush(stdout);
    return;
  }

  // ---- Bundle folders and environment ----
  const BundleFolders folders = ResolveBundleFolders(BaseFolder(), command_line.assets_folder);
  const std::filesystem::path& assets = folders.assets;
  const std::filesystem::path config_dir =
      command_line.config_dir.empty() ? std::filesystem::path() : std::filesystem::absolute(command_line.config_dir);

  // ---- Start-up sequence ----
  SdlVideo sdl_video;
  // The playback library's plug-ins load while the windows and forms are made (after SDL's
  // own libraries, which would otherwise wait for the library loader behind them).
  const vlc_lib::PluginWarmUp plugin_warm_up;
  player::platform::SdlPlaybackInhibition inhibition;
  bool inhibition_known = inhibition.SetInhibited(false);
  bool inhibition_on = false;
  // After everything else, the screen saver is allowed again unless it is known to be.
  struct ScreenSaverAllowed {
    player::platform::SdlPlaybackInhibition& adapter;
    const bool& known;
    const bool& on;
    ~ScreenSaverAllowed() {
      if (!known || on) adapter.SetInhibited(false);
    }
  } screen_saver_allowed{inhibition, inhibition_known, inhibition_on};

  tl::platform::MetalHost::Options main_options;
  main_options.title = "Tolvane";
  main_options.width = 704;
  main_options.height = 396;
  main_options.borderless = true;
  main_options.resizable = true;
  main_options.hidden = true;
  main_options.edr = command_line.edr_output;
  tl::platform::MetalHost main_host(main_options);
  SDL_Window* const main_window = main_host.window();
  tl::platform::SetMacApplicationIcon(main_window, assets / "icons" / "TolvaneX.png");
  StoppingRemotePlayers stopping_players;  // let go after everything that feeds it, before the main window

  tl::skia::SharedFmxHostCallbacks host_callbacks;
  host_callbacks.clock = [] { return sdlcompat::TicksMs(); };
  host_callbacks.read_clipboard = [](std::wstring* out) {
    char* text = SDL_GetClipboardText();
    if (text == nullptr) return false;
    const bool ok = out != nullptr;
    if (ok) *out = wide(text);
    SDL_free(text);
    return ok;
  };
  host_callbacks.write_clipboard = [](const std::wstring& text) {
    return SDL_SetClipboardText(utf8(text).c_str()) == 0;
  };
  const std::shared_ptr<tl::skia::FontManager> font_manager = tl::platform::makeSystemFontManager(assets);
  const std::shared_ptr<const tl::skia::Typeface> typeface = tl::platform::makeSystemTypeface(font_manager);
  tl::skia::SharedFmxRenderer renderer(main_host.backend(), assets, typeface, font_manager, host_callbacks);

  tl::SharedFmxUi ui(renderer, main_window, WidePath(assets / "fmx" / "UnitMain.fmx"),
                     WidePath(assets / "fmx" / "UnitOpenURL.fmx"));
  PrepareTopPanelForWindowButtons(ui.topMenuScene.get());
  const player_core::PresentationSize startup_size = tl::StartupWindowSize(main_window);
  SDL_SetWindowSize(main_window, startup_size.width, startup_size.height);
  tl::PositionFormWindow(main_window, *ui.topMenuScene, nullptr);
  SDL_ShowWindow(main_window);
  tl::PositionFormWindow(main_window, *ui.topMenuScene, nullptr);
  FormWindow settings_window(ui, main_host, SharedUiPanel::SettingsForm, "Tolvane — Ustawienia", false);
  FormWindow url_window(ui, main_host, SharedUiPanel::OpenUrlDialog, "Tolvane — URL", true);
  FormWindow password_window(ui, main_host, SharedUiPanel::PasswordDlg, "Tolvane — Hasło", true);
  FormWindow* const form_windows[] = {&settings_window, &url_window, &password_window};

  player_core::PlayerState state;
  player::platform::PosixSettingsServices settings_services(
      WidePath(assets), config_dir.empty() ? std::wstring() : WidePath(config_dir),
      player::platform::VlcAudioOutputQueries());
  if (!player_setup::core::Load(settings_services, &state.settings, ui.topMenuScene.get(), ui.bottomMenuScene.get(),
                                ui.settingsScene.get(), ui.colorScene.get(), ui.playlistScene.get(),
                                ui.subtitleNoticeScene.get())) {
    throw std::runtime_error("Nie można wczytać ustawień macOS");
  }
  // The user defaults and the password-lock journal live beside the settings, where a
  // --config-dir moves them too.
  std::string settings_folder;
  if (player::platform::WidePathToUtf8(state.settings.settings_dir, settings_folder)) {
    tl::platform::UseUserDefaultsFolder(settings_folder);
  }
  tl::ApplySdlLanguage(settings_services, state.settings, ui, [&ui](SharedUiPanel panel, const std::string& title) {
    if (SDL_Window* window = ui.windowForPanel(panel)) SDL_SetWindowTitle(window, title.c_str());
  });
  tl::SharedSdlWindowBehavior window_behavior(main_window, ui, state.osd);
  HostActionServices action_services(ui, state);
  player_core::OsdController::WakePanels(state.osd, true, true, ui.NowMs());

  uint64_t status_expiry_ms = 0;
  const auto show_status = [&](const std::wstring& status) {
    ui.setStatusText(status);
    status_expiry_ms = sdlcompat::TicksMs() + kStatusTextMs;
  };
  const presentation::TextLookup text_lookup = [&state](const player::platform::KeyedText& entry) {
    return player_setup::core::Text(&state.settings, entry);
  };
  const auto text = [&](const player::platform::KeyedText& entry) { return std::wstring(text_lookup(entry)); };
  show_status(text(text_keys::kOpenMediaHint));

  // The current playback belongs to the open road, made later; until then there is none.
  std::function<tl::platform::MetalPlayback*()> current_playback = [] { return nullptr; };
  tl::platform::MetalPreview preview(main_host.metalDevice(), false, command_line.software_decode,
                                     command_line.require_hardware);

  // ---- Frame loop state ----
  bool running = false;
  OpenLoopState loop;  // open time, track refresh, playback started, hover preview requests
  std::vector<std::string> pending_drops;
  tl::TimelinePreviewLayout hover_layout;
  uint64_t hover_request_time_ms = 0;
  bool saving = false;  // a save runs: an exception now came from it
  bool playlist_loaded = false;

  // ---- Hosts and services ----
  // The voice-over host and presenter. The host's redraw and wake-up do nothing but stay
  // callable: the frame loop runs continuously.
  tl::PosixLectorHost lector_host(WidePath(assets));
  lector_host.invalidate_settings = [] {};
  lector_host.notify_worker_update = [] {};
  lector_host.show_message = [&ui](const std::wstring& message) { ui.showMessage(message, false); };
  lector_host.text = [&ui](const char* key, const wchar_t* fallback) { return ui.Text({key, fallback}); };
  lector_host.request_voice_sample = [](std::function<void(const std::wstring&)>) {};
  std::function<bool(const std::wstring& path, int64_t time_ms)> lector_open_media_hook;
  lector_host.open_media_at_time = [&](const std::wstring& path, int64_t time_ms) {
    return lector_open_media_hook(path, time_ms);
  };
  player_core::RozoziZIPresenter lector_presenter(lector_host);
  lector_presenter.Attach(&state, ui.settingsScene.get(), ui.volumeScene.get());
  lector_presenter.SyncSetupScene();
  tl::LectorQuestionBox lector_question(ui, lector_host.confirmation);
  uint64_t lector_sync_due_ms = 0;
  // Root functions the media menu's hooks reach, defined further on.
  std::function<void()> sync_form_options_hook, audio_output_changed_hook, save_with_status_hook;
  tl::SdlMediaMenu media_menu(state, ui, renderer, main_window);
  media_menu.systemLanguagePolish = player_core::IsPolishLanguage(settings_services.system_language_code());
  tl::ConfigureSdlFileLanguage(media_menu.fileDialog, state.settings);
  media_menu.popupWindows.Configure(
      sdlcompat::kWindowMetal,
      [&](SDL_Window* window) { return std::make_unique<tl::MetalPopupSurface>(window, main_host, renderer); },
      sdlcompat::kWindowNotFocusable);
  player::platform::PosixNextFileServices next_file_services;
  tl::SdlPlaylist playlist(state, ui, next_file_services, PlaylistEntryPresent);
  playlist.Load(state.settings.playlist_file);
  playlist_loaded = true;
  tl::FilesystemUrlHost url_host;
  player_core::OpenUrlController url_controller(url_host, state.settings.url_history);
  ui.refreshUrlHistory(state.settings.url_history);
  presentation::SyncSubtitlePanelSceneFromState(state.settings, ui.subtitleSettingsScene.get());
  ui.setPlaylistPanelSizeRatios(static_cast<float>(state.settings.panel_width_ratio),
                                static_cast<float>(state.settings.panel_height_ratio));
  ui.setPlaylistPanelSizeChangedCallback([&state](float width_ratio, float height_ratio) {
    state.settings.panel_width_ratio = width_ratio;
    state.settings.panel_height_ratio = height_ratio;
  });
  // The media menu's first hooks: the settings combos, the audio output and the saves.
  media_menu.settingsComboChanged = [&] { sync_form_options_hook(); };
  media_menu.setAudioOutput = [&](const std::string& device_id) {
    state.settings.audio_out_id = wide(device_id);
    return lector_presenter.SetAudioOutputDevice(device_id);  // the main player, narrator and test voice
  };
  media_menu.headphoneMixAvailable = [&state] {
    return tl::platform::SupportsNativeHeadphoneMix(utf8(state.settings.audio_out_id));
  };
  media_menu.audioOutputChanged = [&] { audio_output_changed_hook(); };
  media_menu.saveSettings = [&] { save_with_status_hook(); };

  // ---- Root functions of the playback refresh ----
  const auto save_settings_and_resume_point = [&]() -> bool {
    tl::platform::MetalPlayback* const playback = current_playback();
    saving = true;
    const bool resumable = playback && playback->durationMs() > 0 && !url_host.IsMediaLocationUri(state.media_path);
    int64_t position = 0;
    if (state.resume_pending) {
      position = state.resume_ms;
    } else if (!state.playback_ended && playback) {
      position = std::max<int64_t>(0, playback->timeMs());
    }
    const bool saved = player_setup::core::Save(settings_services, &state.settings, ui.settingsScene.get(),
                                                ui.colorScene.get(), state.media_path.c_str(), position,
                                                playback ? playback->durationMs() : 0, resumable);
    saving = false;
    return saved;
  };
  const auto save_with_status = [&] {
    if (!save_settings_and_resume_point()) show_status(text(settings_keys::kSettingsSaveError));
  };
  const auto save_playlist = [&]() -> bool {
    saving = true;
    const bool saved = playlist.Save(state.settings.playlist_file);
    saving = false;
    return saved;
  };
  const auto wake_panels = [&] { player_core::OsdController::WakePanels(state.osd, true, true, ui.NowMs()); };
  const auto report_playback_failure = [&] {
    ui.updateBufferingNotice(false, true);
    state.playback_ended = true;
    ui.playbackPausedOrStopped = true;
    show_status(presentation::PlaybackFailureText(state.opened_from_radio, loop.playbackStarted,
                                                  presentation::IsStreamingLocation(state.media_path), text_lookup));
  };
  const auto refresh_playback_ui = [&] {
    tl::platform::MetalPlayback* const playback = current_playback();
    const uint64_t imported_before = playback->imported();
    if (!playback->prepare(main_host.backend())) {
      if (!state.playback_ended) report_playback_failure();
      return;
    }
    main_host.setVideoDisplayMetadata(playback->displayMetadata());
    const bool waiting = !state.playback_ended && (state.streaming_media || state.opened_from_radio) &&
                         playback->imported() == imported_before &&
                         vlc_lib::IsWaitingForData(state.player, vlc_lib::GetState(state.player));
    ui.updateBufferingNotice(waiting, status_expiry_ms == 0 && !state.osd.osd_text_settings_open);
    const int64_t time_ms = playback->timeMs();
    if (playback->imported() > 0 || (state.audio_only && time_ms > 0)) loop.playbackStarted = true;
    const int64_t duration_ms = playback->durationMs();
    state.playback_time_ms = time_ms;
    state.media_length_ms = duration_ms;
    const presentation::TimeState time = presentation::QueryLabelTimeState(state, time_ms, duration_ms);
    const double position = time.length > 0 ? static_cast<double>(time.time) / static_cast<double>(time.length) : 0;
    presentation::ApplyBottomPlaybackState(ui.bottomMenuScene.get(), true, !playback->paused(), position,
                                           state.osd.label_time_mode, time, ClockText());
    presentation::ApplyOsdTimePanelText(ui.osdTimeScene.get(), time, state.osd.osd_time_mode, ClockText());
    presentation::ApplyVolumePlaybackState(ui.volumeScene.get(), vlc_lib::GetAudioVolume(state.player));
    ui.playbackPausedOrStopped = state.playback_ended || !vlc_lib::IsPlaying(state.player);
  };
  const auto sync_form_options = [&] {
    player_setup::core::SyncGeneralOptions(&state.settings, ui.settingsScene.get());
    player_setup::core::SyncSubtitleServiceOptions(
        &state.settings, ui.settingsScene.get(), player_core::IsPolishLanguage(settings_services.system_language_code()));
    presentation::SyncSubtitlePanelStateFromScene(state.settings, ui.subtitleSettingsScene.get());
    if (state.player != nullptr) {
      const presentation::SubtitleVlcSettings subtitle = presentation::BuildSubtitleVlcSettings(state.settings);
      vlc_lib::SetSubtitleTextScale(state.player, subtitle.text_scale);
      vlc_lib::SetSubtitleTextColor(state.player, subtitle.text_color);
    }
  };
  const auto toggle_main_fullscreen = [&] {
    const bool full = sdlcompat::IsFullscreen(main_window);
    require(SDL_SetWindowFullscreen(main_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0, "Pełny ekran");
    show_status(presentation::BuildPlaybackFeedback(
        full ? presentation::PlaybackFeedback::Windowed : presentation::PlaybackFeedback::FullScreen, text_lookup));
  };

  // ---- Subtitle host ----
  // Its attach callback reaches the open road, made after it.
  std::function<bool(const std::wstring&)> attach_service_subtitle = [](const std::wstring&) { return false; };
  player::platform::PosixSubtitleHostCallbacks subtitle_callbacks;
  subtitle_callbacks.text = [&state](const char* key, const wchar_t* polish) {
    return player_setup::core::Text(&state.settings, player::platform::KeyedText{key, polish});
  };
  subtitle_callbacks.show_text = [&](const wchar_t* status) { show_status(status == nullptr ? L"" : status); };
  subtitle_callbacks.set_notice_visible = [&ui](bool visible) { ui.setVisible(SharedUiPanel::PanelJestNapi, visible); };
  subtitle_callbacks.attach_subtitle = [&](const std::wstring& path) { return attach_service_subtitle(path); };
  subtitle_callbacks.refresh_media_state = [&state] { vlc_lib::GetSubtitleTracks(state.player, &state.subtitle_tracks); };
  player::platform::PosixSubtitleHost subtitle_host(&state, std::move(subtitle_callbacks),
                                                    player::platform::GetPosixSubtitlePlatform());
  // The services' jobs are stopped by the shutdown; on an exception's way out, here.
  struct SubtitleServicesStop {
    player::platform::PosixSubtitleHost& host;
    ~SubtitleServicesStop() { host.Shutdown(); }
  } subtitle_services_stop{subtitle_host};
  media_menu.subtitleHost = &subtitle_host;

  // ---- Password presenter and the open road ----
  // The presenter reports an open's outcome to the open road, which is made after it.
  std::function<void(const std::wstring&, player_core::PasswordPrepareStatus)> password_open_result;
  player::platform::PosixPasswordFileServices password_files =
      settings_folder.empty() ? player::platform::PosixPasswordFileServices()
                              : player::platform::PosixPasswordFileServices(settings_folder + "PasswordLock.journal");
  player_core::PasswordPresenterCallbacks password_callbacks;
  password_callbacks.onVisibility = [&ui](bool visible) { ui.setVisible(SharedUiPanel::PasswordDlg, visible); };
  password_callbacks.onRedraw = [] {};
  password_callbacks.onStatus = show_status;
  password_callbacks.onMessage = [&ui](const std::wstring& message) { ui.showMessage(message, false); };
  password_callbacks.onOpenFinished = [&](const std::wstring& path, player_core::PasswordPrepareStatus status,
                                          player_core::PasswordPrepareError, const player_core::PendingFilePassword&) {
    if (password_open_result) password_open_result(path, status);
  };
  password_callbacks.onPrepareScene = [&](ui::fmx::Scene* scene) {
    player_setup::core::ApplySceneLanguage(settings_services, &state.settings, scene, "Password");
    if (SDL_Window* window = ui.windowForPanel(SharedUiPanel::PasswordDlg)) {
      SDL_SetWindowTitle(window, utf8(L"Tolvane — " + text(tl::text_keys::kPasswordTitle)).c_str());
    }
  };
  password_callbacks.lookupText = text;
  player_core::PasswordPresenter password_presenter(password_files, ui.passwordScene.get(), password_callbacks);

  HeadphoneMix headphone_mix(vlc_lib::SetAudioMixMode);
  RootFeedback feedback;
  feedback.status = show_status;
  feedback.message = [&ui](const std::wstring& message) { ui.showMessage(message, false); };
  feedback.wake = wake_panels;
  feedback.save = save_with_status;
  OpenRoadPorts ports;
  ports.feedback = feedback;
  ports.clearStatus = [&] {
    ui.setStatusText(L"");
    status_expiry_ms = 0;
  };
  ports.hideBufferingNotice = [&ui] { ui.updateBufferingNotice(false, true); };
  ports.cancelPasswordDialog = [&password_presenter] { password_presenter.CancelActiveDialog(); };
  ports.pendingPassword = [] { return std::string(); };
  ports.hasPendingProtection = [&password_presenter] { return password_presenter.HasPending(); };
  ports.protectPending = [&password_presenter] { return password_presenter.ProtectPending(); };
  ports.beginPasswordOpen = [&password_presenter](const std::wstring& path, const std::string& known) {
    password_presenter.beginOpen(path, known);
  };
  // What belongs to the media being replaced: the queued subtitle, the subtitle services'
  // state and the narrator.
  ports.cancelPendingSubtitle = [&media_menu] { media_menu.CancelPendingSubtitle(); };
  ports.resetSubtitleServices = [&] { player_core::ResetSubtitleServiceMediaState(&state, subtitle_host); };
  ports.beforeMainPlayerChange = [&lector_presenter] { lector_presenter.BeforeMainPlayerChange(); };
  ports.setPreviewMedia = [&preview](const std::wstring& location) { preview.SetMedia(location); };
  ports.waitForIdle = [&main_host] { main_host.waitForIdle(); };
  ports.hideSeekHint = [&ui] { ui.setVisible(SharedUiPanel::SliderPosHint, false); };
  ports.audioOutputAvailable = vlc_lib::HasSystemAudioOutputId;
  ports.headphoneMixAvailable = [&state] {
    return tl::platform::SupportsNativeHeadphoneMix(utf8(state.settings.audio_out_id));
  };
  ports.createPlayer = [&](const std::string& location, const std::string& device_id) {
    return std::make_unique<tl::platform::MetalPlayback>(main_host.metalDevice(), location, command_line.edr_output,
                                                         device_id, command_line.software_decode,
                                                         command_line.require_hardware, state.level_meter);
  };
  ports.queueRestoredSubtitle = [&media_menu](const std::string& path) {
    media_menu.OpenSubtitle(path, tl::SubtitleFileSource::kRestored);
  };
  ports.showTitle = [&ui](const std::wstring& file_name) {
    presentation::ApplyTopPlaybackState(ui.topMenuScene.get(), file_name);
  };
  ports.syncForms = [&] {
    sync_form_options();
    lector_presenter.SyncSetupScene();
  };
  ports.resumePosition = [&](const std::wstring& path) -> std::optional<int64_t> {
    int64_t position = 0;
    if (!player_setup::core::LoadResumePosition(settings_services, &state.settings, path.c_str(), &position)) {
      return std::nullopt;
    }
    return position;
  };
  ports.nowMs = [] { return sdlcompat::TicksMs(); };
  headphone_mix.Apply(state, ports.headphoneMixAvailable());
  sync_form_options_hook = sync_form_options;
  save_with_status_hook = save_with_status;
  audio_output_changed_hook = [&] {
    headphone_mix.Apply(state, ports.headphoneMixAvailable());
    save_with_status();
  };
  OpenFileAccess file_access;
  file_access.scanSubtitles = [](const std::wstring& media_path) {
    std::vector<player_core::LocalSubtitleFile> found;
    player_core::ScanLocalSubtitles(media_path, tl::PosixLocalSubtitleServices(), &found);
    return found;
  };
  MediaOpener opener(state, stopping_players, headphone_mix, loop, ports, file_access);
  password_open_result = [&opener](const std::wstring& path, player_core::PasswordPrepareStatus status) {
    opener.PasswordOpenResult(path, status);
  };
  PasswordCleanup password_cleanup([&opener] { opener.CloseAtShutdown(); });
  current_playback = [&opener] { return opener.player(); };
  const auto request_open_media = [&](const std::string& path, bool skip_resume, bool remember_history,
                                      MediaOpener::Completion completion) {
    return opener.RequestOpenMedia(path, skip_resume, remember_history, std::move(completion));
  };
  // A movie the voice-over made starts at the time its job saw; a failed open is forgotten.
  lector_open_media_hook = [&](const std::wstring& path, int64_t time_ms) {
    return OpenMediaAtTime(opener, state, path, std::max<int64_t>(0, time_ms),
                           [&lector_presenter] { lector_presenter.OpeningMediaFailed(); });
  };
  const QueueSubtitle queue_subtitle = [&media_menu](const std::string& path) {
    return media_menu.OpenSubtitle(path, tl::SubtitleFileSource::kUser);
  };
  attach_service_subtitle = [&](const std::wstring& path) {
    return AttachServiceSubtitle(opener, path, [&media_menu](const std::string& subtitle) {
      return media_menu.OpenSubtitle(subtitle, tl::SubtitleFileSource::kService);
    });
  };
  // The media menu's dialog and open hooks.
  PlaylistDialogPorts playlist_dialog_ports;
  playlist_dialog_ports.save = [&playlist](const std::wstring& path) { playlist.Save(path); };
  playlist_dialog_ports.import = [&playlist](const std::vector<std::string>& paths, tl::PlaylistImportMode mode,
                                             bool recursive) { playlist.Import(paths, mode, recursive); };
  playlist_dialog_ports.rememberSelectedPath = tl::platform::RememberSelectedPath;
  media_menu.fileChosen = [playlist_dialog_ports](const tl::FileSelection& selection) {
    return TakePlaylistDialog(selection, playlist_dialog_ports);
  };
  media_menu.userSubtitleChosen = [&](const std::wstring& path) {
    SubtitleTrackChosen(path, opener.restoredSubtitlePath(),
                        [&] { tl::platform::ForgetDownloadedSubtitle(opener.currentPath()); });
  };
  media_menu.subtitleAttached = [](const std::string&) {};
  media_menu.syncVoiceOverSetup = [&lector_presenter] { lector_presenter.SyncSetupScene(); };
  media_menu.activateNarratorMenu = [&lector_presenter] { return lector_presenter.ActivateNarratorMenu(); };
  media_menu.openChosenMedia = [&](const std::string& path) { request_open_media(path, false, true, {}); };

  // ---- Dropped files and new instances ----
  const auto instance_result = std::make_shared<InstanceResult>();
  const auto open_in_new_instance = [&](const std::string& media) {
    OpenInNewInstance(media, player_core::PathToUtf8(assets), player_core::PathToUtf8(config_dir),
                      [&] { save_settings_and_resume_point(); }, instance_result,
                      tl::platform::OpenApplicationInstance);
  };
  DropTargets drop_targets;
  drop_targets.import = [&](const std::vector<std::string>& paths, tl::PlaylistImportMode mode, bool recursive) {
    playlist.Import(paths, mode, recursive);
  };
  drop_targets.openSubtitle = [&](const std::string& path) { queue_subtitle(path); };
  drop_targets.playing = [&] { return current_playback() != nullptr; };
  drop_targets.openInNewInstance = open_in_new_instance;
  drop_targets.open = [&](const std::string& path) { request_open_media(path, false, true, {}); };
  const auto open_dropped_path = [&](const std::string& path, bool single_file, tl::PlaylistImportMode mode) {
    OpenDroppedPath(path, single_file, mode, state.settings, opener.subtitleToken(), drop_targets);
  };

  // ---- Playlist playback services and radio ----
  tl::PlaybackServices& playback_services = playlist.Playback();
  playback_services.openMedia = [&](const std::wstring& path) { request_open_media(utf8(path), false, true, {}); };
  playback_services.openMediaAsync = [&](const std::wstring& path, bool skip_resume, bool remember_history,
                                         tl::PlaybackServices::Completion completion) {
    return request_open_media(utf8(path), skip_resume, remember_history, completion);
  };
  playback_services.refresh = [&] { playlist.Refresh(); };
  playback_services.clock = [] { return sdlcompat::TicksMs(); };
  tl::FilesystemRadioServices radio_services;
  tl::SdlRadio radio(state, ui, playback_services, radio_services, utf8(settings_services.system_language_code()),
                     [&] { save_with_status(); });
  playback_services.openRadioRow = [&radio](int row) { return radio.OpenRow(row); };

  tl::PlaybackHost playback_host(state);
  playback_host.stopLector = [&lector_presenter] { lector_presenter.StopPlayback(); };
  playback_host.applyLectorVolume = [&lector_presenter] { lector_presenter.ApplyVolume(); };
  playback_host.refreshPlayback = [&] { player_core::OsdController::WakePanels(state.osd, true, true, ui.NowMs()); };
  playback_host.setLectorPaused = [&lector_presenter](bool paused) { lector_presenter.SetPaused(paused); };
  playback_host.reopen = [&](const std::wstring& path, std::function<void(bool)> completion) {
    return request_open_media(utf8(path), true, true, completion);
  };
  playback_host.showText = show_status;
  lector_presenter.SyncSetupScene();

  // ---- Start-up media ----
  std::string handed_over;
  if (command_line.media.empty()) {
    SDL_PumpEvents();
    SDL_Event first;
    if (SDL_PeepEvents(&first, 1, SDL_PEEKEVENT, SDL_DROPFILE, SDL_DROPFILE) == 1 && first.drop.windowID == 0 &&
        SDL_PeepEvents(&first, 1, SDL_GETEVENT, SDL_DROPFILE, SDL_DROPFILE) == 1 && first.drop.file != nullptr) {
      handed_over = first.drop.file;
      SDL_free(first.drop.file);
    }
  }
  const StartupOpen startup = ChooseStartupOpen(
      handed_over,
      player_core::PlaybackFlowController::SelectStartupMedia(state.settings, wide(command_line.media),
                                                              command_line.auto_resume_allowed),
      command_line.subtitle);
  switch (startup.kind) {
    case StartupOpenKind::kHandedOverFile:
      open_dropped_path(startup.path, true, tl::PlaylistImportMode::AppendAndPlay);
      break;
    case StartupOpenKind::kMedia:
      request_open_media(startup.path, false, true, [&](bool opened) {
        LoadStartupSubtitle(opened, command_line.subtitle, opener, queue_subtitle);
      });
      break;
    case StartupOpenKind::kSubtitleWithoutMedia:
      queue_subtitle(startup.path);
      break;
    case StartupOpenKind::kNothing:
      break;
  }
  running = true;
  CountdownActions countdown_actions;
  countdown_actions.closePlayer = [&running] { running = false; };
  countdown_actions.systemAction = tl::platform::RequestSystemAfterPlaybackAction;
  playback_services.countdownChanged = [&](const player_core::AfterPlaybackCountdownUpdate& update) {
    ApplyCountdownUpdate(state, update, feedback, countdown_actions);
  };
  SnapshotPorts snapshot_ports;
  snapshot_ports.hasFrame = [&] { return current_playback() != nullptr && current_playback()->imported() > 0; };
  snapshot_ports.saveJpeg = [&](const std::string& path) {
    return current_playback() != nullptr && current_playback()->saveSnapshotJpeg(main_host.backend(), path);
  };
  snapshot_ports.askPath = [&](const std::string& path) {
    media_menu.fileDialog.Open(main_window, tl::FileSelectionPurpose::kSaveSnapshot, path);
  };
  snapshot_ports.desktopFolder = [] { return sdlcompat::UserFolderPath(sdlcompat::UserFolder::Desktop); };
  Snapshots snapshots(state, snapshot_ports, feedback);
  RootDialogs root_dialogs([&](const std::string& path) { snapshots.SaveTo(path, opener.currentPath()); });
  media_menu.specialFileChosen = [&root_dialogs](const tl::FileSelection& selection) { root_dialogs.Take(selection); };
  // The voice-over's test voice: one audio file chosen over the settings window.
  lector_host.request_voice_sample = [&](std::function<void(const std::wstring&)> done) {
    root_dialogs.RequestVoiceSample(std::move(done), [&] {
      SDL_Window* settings = ui.windowForPanel(SharedUiPanel::SettingsForm);
      media_menu.fileDialog.Open(settings != nullptr ? settings : main_window, tl::FileSelectionPurpose::kVoiceSample,
                                 "");
    });
  };
  media_menu.toggleFullscreen = [&] { toggle_main_fullscreen(); };
  media_menu.hostCommands = HostCapabilities(tl::platform::SupportsAfterPlaybackAction);
  LanguagePorts language_ports;
  language_ports.confirmServiceLanguages = [&] {
    return player::platform::ConfirmServiceLanguageChange(main_window, state.settings);
  };
  language_ports.applyFormsLanguage = [&] {
    tl::ApplySdlLanguage(settings_services, state.settings, ui, [&ui](SharedUiPanel panel, const std::string& title) {
      if (SDL_Window* window = ui.windowForPanel(panel)) SDL_SetWindowTitle(window, title.c_str());
    });
  };
  HostMenuPorts host_menu_ports;
  host_menu_ports.feedback = feedback;
  host_menu_ports.toggleColorPanel = [&ui] {
    ui.setVisible(SharedUiPanel::PanelColorControl, !ui.visible(SharedUiPanel::PanelColorControl));
  };
  host_menu_ports.showOsdTimePanel = [&ui](bool visible) { ui.setVisible(SharedUiPanel::PanelOSDTime, visible); };
  host_menu_ports.fullscreen = [main_window] { return sdlcompat::IsFullscreen(main_window); };
  host_menu_ports.scaleWindow = [&window_behavior](bool bigger) { window_behavior.scaleStep(bigger); };
  host_menu_ports.togglePlaylistPanel = [&playlist] { playlist.TogglePanel(); };
  host_menu_ports.takeSnapshot = [&] { snapshots.Take(opener.currentPath()); };
  host_menu_ports.openRecentFile = [&](const std::string& path) { request_open_media(path, false, true, {}); };
  host_menu_ports.headphoneMixAvailable = ports.headphoneMixAvailable;
  host_menu_ports.supportsAfterPlaybackAction = tl::platform::SupportsAfterPlaybackAction;
  host_menu_ports.changeLanguage = [&](const std::wstring& name) {
    ChangeUiLanguage(state.settings, settings_services, ui.settingsScene.get(), name, language_ports, feedback);
  };
  media_menu.interceptCommand = [&](const player_core::DecodedMenuCommand& command) {
    return HandleMenuCommand(state, headphone_mix, command, host_menu_ports);
  };
  media_menu.closePlayer = [&running] { running = false; };

  // ---- Playback refresh, end of media, aspect lock and decoder check ----
  const auto handle_end_of_media = [&] {
    tl::platform::MetalPlayback* const playback = current_playback();
    EndOfMediaFacts facts;
    facts.end_signalled = playback->takeEndOfStream();
    facts.already_handled = state.playback_ended;
    facts.radio_station = state.opened_from_radio;
    facts.duration_ms = playback->durationMs();
    facts.local = opener.currentIsLocal();
    facts.playback_started = loop.playbackStarted;
    switch (ClassifyEndOfMedia(facts)) {
      case EndOfMedia::kIgnored:
        return;
      case EndOfMedia::kFailure:
        report_playback_failure();
        return;
      case EndOfMedia::kCompletion:
        state.playback_ended = true;
        save_with_status();
        player_core::PlaybackFlowController::HandleCompletion(state, false, playback_services);
        return;
    }
  };
  const auto lock_aspect = [&] {
    tl::platform::MetalPlayback* const playback = current_playback();
    if (playback->imported() == 0) return;
    float aspect = static_cast<float>(player_core::AspectRatioValue(state.aspect_ratio));
    if (!(aspect > 0)) aspect = playback->sourceAspect();
    if (state.rotate_90) aspect = 1.0f / aspect;
    window_behavior.setVideoAspect(aspect);
    if (state.fullscreen_on_first_frame) {
      if (!sdlcompat::IsFullscreen(main_window)) toggle_main_fullscreen();
      state.fullscreen_on_first_frame = false;
    }
  };
  const auto check_decoder = [&] {
    tl::platform::MetalPlayback* const playback = current_playback();
    if (!opener.currentIsLocal() || state.playback_ended || sdlcompat::TicksMs() - loop.openTimeMs < 10001 ||
        state.video_tracks.empty()) {
      return;
    }
    if ((command_line.require_hardware && !playback->hardwareVerified()) || playback->imported() == 0) {
      throw std::runtime_error("Brak obrazu zgodnego z wybranym trybem dekodera w 10 s");
    }
  };
  const auto refresh_tracks = [&] {
    if (sdlcompat::TicksMs() < loop.trackRefreshDeadlineMs) return;
    if (headphone_mix.applied() || state.settings.audio_headphone_mode != 0) {
      headphone_mix.Apply(state, ports.headphoneMixAvailable());
    }
    vlc_lib::GetAudioTracks(state.player, &state.audio_tracks);
    vlc_lib::GetSubtitleTracks(state.player, &state.subtitle_tracks);
    vlc_lib::GetVideoTracks(state.player, &state.video_tracks);
    if (!state.audio_tracks.empty() || !state.video_tracks.empty()) {
      state.tracks_known = true;
      state.audio_only = state.video_tracks.empty();
    }
    for (const auto& track : state.video_tracks) {
      if (track.selected) state.video_size = {static_cast<int32_t>(track.width), static_cast<int32_t>(track.height)};
    }
    if (!state.playback_ended) player_core::MaybeStartAutomaticSubtitleTasks(&state, subtitle_host);
    loop.trackRefreshDeadlineMs = sdlcompat::TicksMs() + 500;
  };

  // ---- Playback information (the I key) ----
  const auto playback_info_text = [&] {
    player_core::PlaybackInfoInput in;
    in.labels.info_label = text(core_keys::kInfoLabel);
    in.labels.video_label = text(core_keys::kScreenMenuScreenMode);
    in.labels.audio_label = text(core_keys::kScreenMenuSoundMode);
    in.labels.no_audio_text = text(core_keys::kNoAudioTrack);
    in.labels.title_label = text(core_keys::kTitleLabel);
    in.labels.subtitle_label = text(core_keys::kSubtitleLabel);
    in.file_name = player_core::PathFromUtf8(utf8(state.media_path)).filename().wstring();
    in.title = state.media_title;
    in.time_ms = state.playback_time_ms;
    in.length_ms = state.media_length_ms;
    in.audio_only = state.audio_only;
    if (!state.audio_only) in.file_size = static_cast<uint64_t>(std::max<int64_t>(0, player::platform::LocalFileSize(state.media_path)));
    for (const auto& track : state.video_tracks) {
      if (!track.selected) continue;
      in.has_video = true;
      in.video_width = track.width;
      in.video_height = track.height;
      in.video_fourcc = track.codec;
      in.video_fps = track.frame_rate;
      in.video_bitrate = track.bitrate;
    }
    for (const auto& track : state.audio_tracks) {
      if (!track.selected) continue;
      in.has_audio = true;
      in.audio_fourcc = track.codec;
      in.audio_channels = track.channels;
      in.audio_sample_rate = track.sample_rate;
    }
    in.audio_track_count = state.audio_tracks.size();
    in.audio_track_count_text = std::to_wstring(state.audio_tracks.size());
    in.subtitle_track_count = state.subtitle_tracks.size();
    in.subtitle_track_count_text = std::to_wstring(state.subtitle_tracks.size());
    in.subtitle_text = text(core_keys::kDisabled);
    for (const auto& track : state.subtitle_tracks) {
      if (track.selected) in.subtitle_text = track.name;
    }
    return player_core::BuildPlaybackInfoText(in);
  };

  // ---- Keyboard: the player's shortcuts ----
  const auto seek_narrator = [&lector_presenter](int64_t ms) { lector_presenter.SeekToTime(ms); };
  const auto handle_player_shortcut = [&](PlayerShortcut shortcut) -> bool {
    tl::platform::MetalPlayback* const playback = current_playback();
    if (player_core::ApplyPlaybackShortcut(state, playback_host, shortcut, seek_narrator)) return true;
    const bool full = sdlcompat::IsFullscreen(main_window);
    switch (shortcut) {
      case PlayerShortcut::SizeUp:
        media_menu.Execute("MSizeUp");
        break;
      case PlayerShortcut::SizeDown:
        media_menu.Execute("MSizeDown");
        break;
      case PlayerShortcut::MoveVideoUp:
      case PlayerShortcut::MoveVideoDown:
      case PlayerShortcut::MoveVideoRight:
      case PlayerShortcut::MoveVideoLeft:
      case PlayerShortcut::StretchVideoLess:
      case PlayerShortcut::StretchVideoMore: {
        if (!full) break;
        auto& composition = state.video_composition;
        auto& insets = composition.fullscreen_insets;
        switch (shortcut) {
          case PlayerShortcut::MoveVideoUp: player_core::MoveFullscreenVideo(insets, 0, -10, &insets); break;
          case PlayerShortcut::MoveVideoDown: player_core::MoveFullscreenVideo(insets, 0, 10, &insets); break;
          case PlayerShortcut::MoveVideoRight: player_core::MoveFullscreenVideo(insets, 10, 0, &insets); break;
          case PlayerShortcut::MoveVideoLeft: player_core::MoveFullscreenVideo(insets, -10, 0, &insets); break;
          default:
            player_core::StretchFullscreenVideoY(static_cast<int>(composition.window_height), insets,
                                                 shortcut == PlayerShortcut::StretchVideoLess ? -10 : 10, &insets);
            break;
        }
        show_status(presentation::BuildVideoShortcutFeedback(shortcut, text_lookup));
        break;
      }
      case PlayerShortcut::PlayPrevious:
        playlist.Effect(player_core::FmxActionEffect{player_core::FmxActionEffectType::PlayPrevious});
        break;
      case PlayerShortcut::PlayNext:
        player_core::PlaybackFlowController::HandleCompletion(state, true, playback_services);
        break;
      case PlayerShortcut::Minimize:
        SDL_MinimizeWindow(main_window);
        break;
      case PlayerShortcut::Aspect4x3:
        media_menu.Execute("MAsp4x3");
        break;
      case PlayerShortcut::Aspect16x9:
        media_menu.Execute("MAsp16x9");
        break;
      case PlayerShortcut::AspectOriginal:
        media_menu.Execute("MAspOrg");
        break;
      case PlayerShortcut::OpenVideo:
        media_menu.Execute("MOpenVideo");
        break;
      case PlayerShortcut::NextAspect:
        state.aspect_ratio = player_core::NextAspectRatio(state.aspect_ratio);
        show_status(presentation::BuildAspectFeedback(state.aspect_ratio, text_lookup));
        break;
      case PlayerShortcut::ToggleFullscreen:
        toggle_main_fullscreen();
        break;
      case PlayerShortcut::MediaInfo:
        show_status(playback_info_text());
        break;
      case PlayerShortcut::Escape:
        if (full) {
          toggle_main_fullscreen();
        } else {
          for (SharedUiPanel panel : {SharedUiPanel::PanelColorControl, SharedUiPanel::PanelSetNapisy,
                                      SharedUiPanel::PanelSliderVolume, SharedUiPanel::PanelList,
                                      SharedUiPanel::PanelOSDTextColor}) {
            ui.setVisible(panel, false);
          }
        }
        break;
      case PlayerShortcut::SetPassword:
        if (playback == nullptr || !url_host.IsMediaLocationUri(state.media_path)) {
          password_presenter.beginSet(state.media_path, state.audio_only);
        } else {
          ui.showMessage(text(core_keys::kPasswordLocalOnly), false);
        }
        break;
      case PlayerShortcut::Snapshot:
        snapshots.Take(opener.currentPath());
        break;
      case PlayerShortcut::BrightnessUp:
      case PlayerShortcut::BrightnessDown:
        show_status(presentation::AdjustVideoBrightness(state.settings,
                                                        shortcut == PlayerShortcut::BrightnessUp ? 0.2 : -0.2,
                                                        text(core_keys::kBrightnessLabel)));
        presentation::ApplyVideoColorStateToScene(state.settings, ui.colorScene.get());
        break;
      default:
        return false;
    }
    wake_panels();
    return true;
  };

  // ---- Form actions ----
  const auto route_url_action = [&](const ui::fmx::Action& action) {
    const std::string& name = action.name;
    if (name == "BtPlay" || name == "BtEnqueue") {
      const bool play = name == "BtPlay";
      const auto result = url_controller.Submit(
          ui.urlText(), play ? player_core::OpenUrlAction::Open : player_core::OpenUrlAction::Enqueue);
      if (!result.open) {
        ui.setUrlStatus(text(core_keys::kUrlInvalid), true);
        return;
      }
      ui.refreshUrlHistory(state.settings.url_history);
      ui.setUrlStatus(L"", false);
      if (play) {
        request_open_media(utf8(result.location), false, true, {});
        ui.setDialogVisible(false);
      } else {
        playback_services.Enqueue(result.location);
        playlist.Refresh();
        ui.setVisible(SharedUiPanel::PanelList, true);
      }
      save_with_status();
    } else if (name == "BtCancel") {
      ui.setDialogVisible(false);
    } else if (name == "UrlHistory") {
      std::wstring entry;
      if (url_controller.SelectHistoryRow(static_cast<int>(std::lround(action.value)), &entry)) ui.setUrlText(entry);
    } else if (name == "BtClearHistory") {
      url_controller.ClearHistory();
      ui.refreshUrlHistory(state.settings.url_history);
      save_with_status();
    }
  };
  const auto route_settings_action = [&](const ui::fmx::Action& action) {
    const auto result = player_setup::core::SettingsActionController::Route(action);
    switch (result.kind) {
      case player_setup::core::SettingsActionKind::OpenUrl:
        player::platform::OpenSettingsUrl(result.url);
        break;
      case player_setup::core::SettingsActionKind::OpenLicenseFolder:
        player::platform::OpenSettingsLicenseDirectory(WidePath(assets));
        break;
      case player_setup::core::SettingsActionKind::Nothing:
        break;
      default:
        ui.showMessage(text(text_keys::kUrlOpenError), false);
        break;
    }
    lector_presenter.HandleSettingsAction(action);
    sync_form_options();
  };
  const auto apply_effect = [&](const player_core::FmxActionEffect& effect) {
    tl::platform::MetalPlayback* const playback = current_playback();
    if (tl::ApplySdlPanelAction(ui, state, effect) || playlist.Effect(effect)) return;
    using Type = player_core::FmxActionEffectType;
    switch (effect.type) {
      case Type::SubtitleSettingsChanged:
      case Type::SubtitleStyleChanged:
        sync_form_options();
        ShowSubtitleSizeInSettingsForm(state.settings, ui.settingsScene.get());
        return;
      case Type::StoreRepeatAndSave: {
        bool first = false, second = false;
        ui::fmx::get_node_button_state(ui.bottomMenuScene.get(), "BtRepeat", &first, &second);
        state.settings.repeat1 = first;
        state.settings.repeat2 = second;
        save_with_status();
        return;
      }
      case Type::ZoomStep:
        media_menu.Execute(effect.flag ? "MSizeUp" : "MSizeDown");
        return;
      case Type::LoadRadioCatalogue:
        radio.Open();
        return;
      case Type::OpenRadioRow:
        radio.OpenRow(effect.number);
        return;
      case Type::ResetVideoColor:
        presentation::ResetVideoColorState(state.settings);
        presentation::ApplyVideoColorStateToScene(state.settings, ui.colorScene.get());
        return;
      case Type::VolumeChanged:
        if (playback) vlc_lib::SetAudioVolume(state.player, effect.number2);
        return;
      case Type::TogglePause:
        player_core::TogglePause(&state, playback_host);
        return;
      case Type::SeekRelative:
        player_core::SeekPlaybackRelative(state, playback_host, effect.number, seek_narrator, -1);
        return;
      case Type::SeekToFraction:
        if (playback) {
          const auto target = static_cast<int64_t>(
              std::llround(std::clamp(effect.value, 0.0, 1.0) * static_cast<double>(playback->durationMs())));
          state.resume_pending = false;
          vlc_lib::SetTime(state.player, target, false);
          seek_narrator(target);
        }
        return;
      case Type::MinimizeWindow:
        SDL_MinimizeWindow(main_window);
        return;
      case Type::CloseApplication:
        running = false;
        return;
      case Type::SetAlwaysOnTop:
        SDL_SetWindowAlwaysOnTop(main_window, effect.flag ? SDL_TRUE : SDL_FALSE);
        return;
      case Type::ToggleFullScreen:
        toggle_main_fullscreen();
        return;
      case Type::ShowPopupMenu: {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        media_menu.Show(effect.name, static_cast<float>(x), static_cast<float>(y));
        return;
      }
      case Type::SavePlaylistAs:
        media_menu.fileDialog.Open(main_window, tl::FileSelectionPurpose::kSavePlaylist, "");
        return;
      case Type::DownloadNoticeSubtitle:
        player_core::DownloadBufferedSubtitle(&state, subtitle_host);
        return;
      case Type::NarratorVolumeChanged:
        lector_presenter.SetVolume(effect.number);
        return;
      case Type::AcceptVoiceOverNotice:
        if (lector_presenter.ActivateMovieNotice()) {
          lector_presenter.SyncSetupScene();
          ui.setSettingsVisible(true);
          ui::fmx::set_active_tab(ui.settingsScene.get(), form_names::kSetupFormNodes[0].data());
        }
        return;
      default:
        return;
    }
  };
  const auto route_action = [&](const tl::SharedUiAction& ui_action) {
    const ui::fmx::Action& action = ui_action.action;
    if (ui_action.panel == SharedUiPanel::PasswordDlg) {
      password_presenter.HandleAction(action);
    } else if (action.kind == ui::fmx::ActionKind::Popup) {
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      media_menu.Show(action.name, static_cast<float>(x), static_cast<float>(y));
    } else if (ui_action.panel == SharedUiPanel::OpenUrlDialog) {
      route_url_action(action);
    } else if (ui_action.panel == SharedUiPanel::GenericMessage) {
      lector_question.Closed(action.name);
      ui.closeMessage();
    } else if (ui_action.panel == SharedUiPanel::SettingsForm) {
      route_settings_action(action);
    } else {
      for (const auto& effect : player_core::FmxActionController::Route(state, action, action_services).effects) {
        apply_effect(effect);
      }
    }
  };

  // ---- Events ----
  const auto panel_offsets = [&] {
    return std::pair{player_core::OsdController::GetTopPanelDrawOffsetY(state.osd),
                     player_core::OsdController::GetBottomPanelDrawOffsetY(state.osd)};
  };
  const auto handle_key_press = [&](SDL_Event& event, SDL_Window* window) -> bool {
    tl::platform::MetalPlayback* const playback = current_playback();
    const KeyPress key{static_cast<uint32_t>(event.key.keysym.sym), event.key.keysym.mod, event.key.repeat != 0};
    if (window == main_window && IsNewInstanceKey(key) && !ui.blocksMainInput() && !media_menu.fileDialog.Pending()) {
      open_in_new_instance("");
      return true;
    }
    ui.inputWindow = window;
    if (key.key == SDLK_ESCAPE && !key.repeat) {
      if (ui.messageVisible()) {
        lector_question.Closed("");
        ui.closeMessage();
        return true;
      }
      for (FormWindow* form : form_windows) {
        if (window != nullptr && window == form->window()) {
          ui.setVisible(form->panel(), false);
          return true;
        }
      }
    }
    if (window != main_window || ui.blocksMainInput() || ui.focusedEditScene() != nullptr) return false;
    const KeyMapChoice choice = ChooseKeyMapAction(key, playback != nullptr, vlc_lib::IsPlaying(state.player));
    switch (choice.action) {
      case KeyMapAction::kToggleSettings:
        ui.setSettingsVisible(!ui.visible(SharedUiPanel::SettingsForm));
        return true;
      case KeyMapAction::kShowUrlDialog:
        ui.setDialogVisible(true);
        ui.focusUrlEdit();
        return true;
      case KeyMapAction::kMediaShortcut:
        handle_player_shortcut(choice.shortcut);
        return true;
      case KeyMapAction::kOpenVideo:
        media_menu.Execute("MOpenVideo");
        return true;
      case KeyMapAction::kSearchSubtitle:
        media_menu.Execute("MTXTSearch");
        return true;
      case KeyMapAction::kShortcut:
        return handle_player_shortcut(choice.shortcut);
      case KeyMapAction::kNotMapped:
        return false;
    }
    return false;
  };
  DragDoubleClick drag_double_click;
  const auto handle_event = [&](SDL_Event& event) {
    tl::platform::MetalPlayback* const playback = current_playback();
    if (event.type == SDL_QUIT) running = false;
    SDL_Window* const window = sdlcompat::WindowFromEvent(event);
    const auto window_event = sdlcompat::WindowEventOf(event);
    if (window_event == sdlcompat::WindowEventKind::CloseRequested) {
      if (window == main_window) running = false;
      for (FormWindow* form : form_windows) {
        if (window != nullptr && window == form->window()) ui.setVisible(form->panel(), false);
      }
    }
    if (window != nullptr) {
      const tl::DisplayScale scale = tl::DisplayScale::ForWindow(window);
      const float factor = 1.0f / scale.windowScale;
      switch (event.type) {
        case SDL_MOUSEMOTION:
          event.motion.x = static_cast<Sint32>(event.motion.x * factor);
          event.motion.y = static_cast<Sint32>(event.motion.y * factor);
          event.motion.xrel = static_cast<Sint32>(event.motion.xrel * factor);
          event.motion.yrel = static_cast<Sint32>(event.motion.yrel * factor);
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          event.button.x = static_cast<Sint32>(event.button.x * factor);
          event.button.y = static_cast<Sint32>(event.button.y * factor);
          break;
        default:
          break;
      }
    }
    if ((event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_FINGERDOWN ||
         (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE)) &&
        player_core::PlaybackFlowController::CancelCountdown(state)) {
      show_status(text(core_keys::kShutdownCancelled));
      return;
    }
    ui.wakePanelsForTouch(state.osd, event);
    if (window == main_window) {
      if (event.type == SDL_MOUSEMOTION) {
        const int32_t x = event.motion.x, y = event.motion.y;
        if (!state.osd.pointer_inside || x != state.osd.pointer_x || y != state.osd.pointer_y) {
          state.osd.pointer_x = x;
          state.osd.pointer_y = y;
          state.osd.pointer_inside = true;
          state.osd.pointer_moved_ms = ui.NowMs();
          player_core::OsdController::WakePanelsForPointer(state.osd, static_cast<float>(y), ui.layoutHeight,
                                                           ui.NowMs());
        }
        ui.updateOsdHover(state.osd, status_expiry_ms != 0, text(tl::text_keys::kOsdSetting));
      } else if (event.type == SDL_KEYDOWN) {
        wake_panels();
      } else if (window_event == sdlcompat::WindowEventKind::MouseLeave) {
        state.osd.pointer_inside = false;
      }
    }
    switch (event.type) {
      case SDL_DROPBEGIN:
        if (event.drop.windowID != 0) pending_drops.clear();
        break;
      case SDL_DROPFILE:
        if (event.drop.file != nullptr) {
          const std::string path = event.drop.file;
          SDL_free(event.drop.file);
          if (event.drop.windowID != 0) {
            pending_drops.push_back(path);
          } else {
            open_dropped_path(path, true, tl::PlaylistImportMode::AppendAndPlay);
          }
        }
        return;
      case SDL_DROPCOMPLETE:
        if (event.drop.windowID != 0) {
          const auto paths = std::move(pending_drops);
          pending_drops.clear();
          for (const auto& path : paths) {
            open_dropped_path(path, false,
                              paths.size() == 1 ? tl::PlaylistImportMode::Replace
                                                : tl::PlaylistImportMode::AppendAndPlay);
          }
        }
        break;
      default:
        break;
    }
    if (media_menu.Event(event)) return;
    const auto [top_offset, bottom_offset] = panel_offsets();
    if (ui.dismissPlaybackPanels(event, state.osd, status_expiry_ms > sdlcompat::TicksMs())) return;
    if (ui.videoDoubleClick(event, top_offset, bottom_offset)) {
      toggle_main_fullscreen();
      return;
    }
    if (window == main_window && window_event == sdlcompat::WindowEventKind::DragPress &&
        drag_double_click.Press(sdlcompat::TicksMs(), static_cast<float>(state.osd.pointer_x),
                                static_cast<float>(state.osd.pointer_y), ui.layoutWidth, ui.layoutHeight)) {
      toggle_main_fullscreen();
      return;
    }
    if (window == main_window && window_event == sdlcompat::WindowEventKind::Minimized &&
        state.settings.stop_after_min && vlc_lib::IsPlaying(state.player)) {
      vlc_lib::SetPause(state.player, true);
      lector_presenter.SetPaused(true);
    }
    if (event.type == SDL_KEYUP && (event.key.keysym.sym == SDLK_RIGHT || event.key.keysym.sym == SDLK_LEFT)) {
      state.seek_chain_active = false;
    } else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_RIGHT && window == main_window) {
      ui.inputWindow = window;
      ui::fmx::PopupMenu menu;
      if (ui.contextMenu(static_cast<float>(event.button.x), static_cast<float>(event.button.y), &menu)) {
        media_menu.Show(std::move(menu), static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      }
      return;
    } else if (event.type == SDL_KEYDOWN && handle_key_press(event, window)) {
      return;
    }
    if (event.type == SDL_MOUSEWHEEL && window == main_window && loop.timelineHover && !ui.blocksMainInput() &&
        media_menu.popupWindows.entries().empty()) {
      const float amount = sdlcompat::WheelMotionOf(event).amount;
      if (amount != 0) {
        state.settings.show_preview_height = player::core::preview_presentation::AdjustPreviewHeight(
            state.settings.show_preview_height, amount, playback ? playback->sourceAspect() : 16.0f / 9.0f);
        wake_panels();
        return;
      }
    }
    for (const auto& action : ui.dispatch(event, top_offset, bottom_offset)) route_action(action);
  };

  // ---- Draw pass ----
  const auto draw_message_in = [&](SDL_Window* window) {
    if (!ui.messageVisible() || ui.messageScene == nullptr) return;
    SDL_Window* owner = ui.messageWindow != nullptr ? ui.messageWindow : main_window;
    if (owner != window) return;
    const float scale = tl::DisplayScale::ForWindow(window).pixelScale;
    renderer.render(*ui.messageScene, ui.messageOffsetX * scale, ui.messageOffsetY * scale, scale * ui.messageScale);
  };
  const auto draw_all_windows = [&] {
    tl::platform::MetalPlayback* const playback = current_playback();
    const tl::DisplayScale scale = tl::DisplayScale::ForWindow(main_window);
    int width = 0, height = 0;
    SDL_GetWindowSize(main_window, &width, &height);
    const float top_offset = player_core::OsdController::GetTopPanelDrawOffsetY(state.osd);
    const float button_y = (top_offset + 13 + 2 / scale.pixelScale) * scale.windowScale;
    main_host.setWindowControls(ui.visible(SharedUiPanel::PanelTopMenu) && !ui.blocksMainInput(),
                                {17 * scale.windowScale, button_y}, {41 * scale.windowScale, button_y});
    state.video_composition.fullscreen = sdlcompat::IsFullscreen(main_window);
    state.video_composition.window_width = static_cast<float>(width) / scale.windowScale;
    state.video_composition.window_height = static_cast<float>(height) / scale.windowScale;
    const tl::skia::VideoPlacement placement = player_core::BuildVideoPlacement(state);
    main_host.drawFrame(
        [&](tl::skia::GpuBackend& backend, int w, int h) {
          if (playback) playback->draw(backend, w, h, &placement);
        },
        kMainClearColor,
        [&](tl::skia::GpuBackend& backend, int, int) {
          const float s = scale.pixelScale;
          if (ui::fmx::Scene* logo = ui.playbackBackground(state)) renderer.render(*logo, 0, 0, s);
          if (playback) playback->drawSubtitles(backend, &placement);
          ui.forEachMainLayer([&](ui::fmx::Scene& layer, float dx, float dy) { renderer.render(layer, dx * s, dy * s, s); });
          if (loop.timelineHover && ui.seekHintScene != nullptr) {
            renderer.render(*ui.seekHintScene, 0, 0, s);
            if (state.settings.show_preview) {
              const auto& g = hover_layout.geometry;
              preview.Draw(backend, (hover_layout.x + g.margin) * s, (hover_layout.y + g.margin) * s,
                           (g.panelWidth - 2 * g.margin) * s, g.pictureHeight * s);
            }
          }
          draw_message_in(main_window);
        });
    for (FormWindow* form : form_windows) {
      if (form->shown()) form->render(renderer, draw_message_in);
    }
    media_menu.popupWindows.Sync();
    const auto& popups = media_menu.popupWindows.entries();
    const auto& layers = media_menu.controller.layers();
    for (size_t i = 0; i < popups.size() && i < layers.size(); ++i) {
      if (layers[i].scene != nullptr) {
        popups[i].surface->Render(*layers[i].scene, tl::DisplayScale::ForWindow(popups[i].window.get()).pixelScale);
      }
    }
  };

  // ---- Seek hint and hover preview ----
  const auto update_seek_hint = [&] {
    tl::platform::MetalPlayback* const playback = current_playback();
    const float bottom_offset = player_core::OsdController::GetBottomPanelDrawOffsetY(state.osd);
    float left = 0, top = 0, right = 0, bottom = 0;
    const float x = static_cast<float>(state.osd.pointer_x), y = static_cast<float>(state.osd.pointer_y);
    const bool over = playback && !state.audio_only && !state.playback_ended && state.osd.pointer_inside &&
                      media_menu.popupWindows.entries().empty() && !media_menu.fileDialog.Pending() &&
                      playback->durationMs() > 0 && !ui.blocksMainInput() && !ui.visible(SharedUiPanel::SettingsForm) &&
                      ui.visible(SharedUiPanel::PanelBottomMenu) &&
                      ui::fmx::get_node_bounds(ui.bottomMenuScene.get(), "SliderPos", &left, &top, &right, &bottom) &&
                      right > left && x >= left && x <= right && y >= top + bottom_offset - 4 &&
                      y <= bottom + bottom_offset + 4;
    loop.timelineHover = over;
    ui.setVisible(SharedUiPanel::SliderPosHint, over);
    const auto go_idle = [&] {
      preview.SetInteractiveActive(false);
      if (loop.lastHoverMs >= 0) ++loop.previewRequest;
      loop.lastHoverMs = -1;
    };
    if (!over) {
      go_idle();
      return;
    }
    const int64_t duration = playback->durationMs();
    const double fraction = std::clamp((x - left) / (right - left), 0.0f, 1.0f);
    const auto target = static_cast<int64_t>(fraction * static_cast<double>(duration));
    hover_layout = tl::LayoutTimelinePreview(ui, state.settings.show_preview_height, playback->sourceAspect(), x,
                                             bottom_offset, ui.layoutWidth, ui.layoutHeight, target, duration,
                                             state.settings.show_preview);
    if (!state.settings.show_preview) {
      go_idle();
      return;
    }
    const uint64_t now = ui.NowMs();
    if (now - hover_request_time_ms >= 150 &&
        (loop.lastHoverMs < 0 || std::llabs(target - loop.lastHoverMs) > 200)) {
      loop.lastHoverMs = target;
      hover_request_time_ms = now;
      ++loop.previewRequest;
      const float s = tl::DisplayScale::ForWindow(main_window).pixelScale;
      const auto& g = hover_layout.geometry;
      preview.SetInteractiveActive(true);
      preview.RequestHoverFrame(target, duration, loop.previewRequest,
                                static_cast<uint32_t>((g.panelWidth - 2 * g.margin) * s),
                                static_cast<uint32_t>(g.pictureHeight * s));
    }
  };

  // ---- Native menu bar ----
  MenuBarPorts menu_bar_ports;
  menu_bar_ports.findMenu = [&ui](const char* name, ui::fmx::PopupMenu* out) { return ui.findMenu(name, out); };
  menu_bar_ports.prepare = [&media_menu](ui::fmx::PopupMenu& menu) { media_menu.Prepare(menu); };
  menu_bar_ports.blocked = [&] {
    return media_menu.fileDialog.Pending() || ui.messageVisible() || ui.dialogVisible() ||
           ui.visible(SharedUiPanel::PasswordDlg);
  };
  MenuBarTrackingPorts menu_tracking_ports;
  menu_tracking_ports.closePopupMenu = [&media_menu] { media_menu.Close(); };
  menu_tracking_ports.endTimelineHover = [&loop] { loop.timelineHover = false; };
  menu_tracking_ports.showCursor = [] { sdlcompat::ShowCursor(); };
  menu_tracking_ports.setExternalModal = [&ui](bool modal) { ui.setExternalModal(modal); };
  menu_tracking_ports.mediaMenuBusy = [&media_menu] {
    return media_menu.fileDialog.Pending() || !media_menu.popupWindows.entries().empty();
  };
  uint64_t narrator_sync_deadline_ms = 0;
  MenuBarRedrawPorts menu_redraw_ports;
  menu_redraw_ports.hasPlayer = [&] { return current_playback() != nullptr; };
  menu_redraw_ports.refreshPlayback = [&] { refresh_playback_ui(); };
  menu_redraw_ports.nowMs = [] { return sdlcompat::TicksMs(); };
  menu_redraw_ports.syncNarrator = [&lector_presenter] { lector_presenter.SyncPlayback(); };
  menu_redraw_ports.narratorSyncIntervalMs = [&lector_host] { return uint64_t{lector_host.sync_interval_ms}; };
  menu_redraw_ports.drawAllWindows = [&] { draw_all_windows(); };
  std::unique_ptr<tl::platform::MacMenuBar> menu_bar;
  menu_bar = std::make_unique<tl::platform::MacMenuBar>(
      [&] { return BuildMenuBarSections(state.settings, menu_bar_ports); },
      [&](const std::string& command) {
        DeliverMenuBarCommand(
            command, menu_bar_ports,
            [&](const std::string& chosen) { media_menu.ExecuteForWindow(chosen, main_window); },
            [&] { menu_bar->RefreshTitles(); });
      },
      [&] { MenuBarRedraw(narrator_sync_deadline_ms, menu_redraw_ports); },
      [&](bool open) { MenuBarTracking(open, menu_tracking_ports); });
  std::wstring menu_bar_language = state.settings.sel_lang;

  // ---- Frame loop ----
  tl::app::RedrawGate redraw_gate;
  const auto pass = [&] {
    tl::platform::MetalPlayback* const playback = current_playback();
    // 1. Status text.
    if (status_expiry_ms != 0 && sdlcompat::TicksMs() > status_expiry_ms && !state.osd.osd_text_settings_open) {
      ui.setStatusText(L"");
      status_expiry_ms = 0;
    }
    // 2. Screen-saver inhibition.
    const bool playing = state.player != nullptr && !state.playback_ended && vlc_lib::IsPlaying(state.player);
    if (!inhibition_known || inhibition_on != playing) {
      if (inhibition.SetInhibited(playing)) {
        inhibition_known = true;
        inhibition_on = playing;
      }
    }
    // 3. Native menu bar: queued commands, and new titles after a language change.
    menu_bar->Poll();
    if (state.settings.sel_lang != menu_bar_language) {
      menu_bar_language = state.settings.sel_lang;
      menu_bar->RefreshTitles();
    }
    // 4. Stopping stream players that finished.
    stopping_players.reap();
    // 5. The media menu: a queued subtitle, a finished file dialog.
    media_menu.Poll();
    // 6, 7. The file probe and the subtitle-file scan.
    opener.TakeProbeResult();
    opener.TakeScanResult();
    // 8. A password window closed by the window system cancels its dialog.
    if (!ui.visible(SharedUiPanel::PasswordDlg)) password_presenter.CancelActiveDialog();
    // 9. A failed new-instance launch.
    const std::string launch_error = TakeLaunchError(*instance_result);
    if (!launch_error.empty()) ui.showMessage(wide(launch_error), false);
    // 10. Playlist import.
    if (playlist.Poll()) {
      if (!save_playlist()) ui.showMessage(text(text_keys::subtitle_keys::kFileWriteError), false);
      save_with_status();
      wake_panels();
    }
    // 11. Radio list.
    radio.Poll();
    // 12. Subtitle services.
    player_core::ApplyNapisy24Updates(&state, subtitle_host);
    player_core::ApplyNapiProjektUpdates(&state, subtitle_host);
    player_core::ApplyOpenSubtitlesUpdates(&state, subtitle_host);
    // 13. The voice-over: the owned-voice notice beside the subtitle notice, the jobs'
    // updates, the account and service status of the open settings form, and a job's
    // question in the message box.
    lector_presenter.PollMovieNotice(ui.visible(SharedUiPanel::PanelJestNapi));
    ui.setVisible(SharedUiPanel::PanelJestLektor, lector_presenter.notice_visible());
    lector_presenter.ApplyPendingUiUpdates();
    lector_presenter.PollSettingsStatus(ui.visible(SharedUiPanel::SettingsForm));
    lector_question.Poll();
    // 14. The narrator's sync timer.
    if (lector_host.sync_interval_ms != 0 && sdlcompat::TicksMs() >= lector_sync_due_ms) {
      lector_presenter.SyncPlayback();
      lector_sync_due_ms = sdlcompat::TicksMs() + lector_host.sync_interval_ms;
    }
    // 15 to 20. The open media.
    if (playback) {
      refresh_tracks();
      player_core::ApplyPendingResumeSeek(&state, seek_narrator);
      refresh_playback_ui();
      handle_end_of_media();
      lock_aspect();
      check_decoder();
    }
    // 21, 22. Events; a cleared running flag ends the loop at once.
    SDL_Event event;
    bool had_events = false;
    while (SDL_PollEvent(&event)) {
      had_events = true;
      handle_event(event);
    }
    if (!running) return;
    // 23. Form windows.
    for (FormWindow* form : form_windows) form->sync();
    // 24. Scale and layout.
    window_behavior.refreshScale();
    const tl::DisplayScale scale = tl::DisplayScale::ForWindow(main_window);
    int width = 0, height = 0;
    SDL_GetWindowSize(main_window, &width, &height);
    if (width >= 1 && height >= 1) {
      ui.layout(static_cast<float>(width) / scale.windowScale, static_cast<float>(height) / scale.windowScale,
                scale.pixelScale);
    }
    // 25. Panels stay awake under modals, the settings and the popup panels.
    if (ui.blocksMainInput() || ui.visible(SharedUiPanel::SettingsForm) || ui.hasPointerCapture() ||
        ui.visible(SharedUiPanel::PanelColorControl) || ui.visible(SharedUiPanel::PanelSetNapisy) ||
        ui.visible(SharedUiPanel::PanelSliderVolume)) {
      wake_panels();
    }
    // 26. OSD hover.
    ui.updateOsdHover(state.osd, status_expiry_ms != 0, text(tl::text_keys::kOsdSetting));
    // 27. The clock without media.
    if (!playback) {
      presentation::ApplyLabelTimeLayout(ui.bottomMenuScene.get(), state.osd.label_time_mode, {}, L"");
      presentation::ApplyOsdTimePanelText(ui.osdTimeScene.get(), {}, state.osd.osd_time_mode, ClockText());
    }
    // 28. Overlay panels.
    player_core::OsdController::UpdateVisibility(state.osd, ui);
    player_core::OsdController::AdvanceTopPanelAnimation(state.osd, ui);
    player_core::OsdController::AdvanceBottomPanelAnimation(state.osd, ui);
    player_core::OsdController::SetSpeedSizePanelTargetVisible(
        state.osd, ui, state.osd.pointer_inside && static_cast<float>(state.osd.pointer_x) >= ui.layoutWidth - 60);
    player_core::OsdController::AdvanceSpeedSizePanelAnimation(state.osd, ui);
    ui.setPanelOffsets(player_core::OsdController::GetTopPanelDrawOffsetY(state.osd),
                       player_core::OsdController::GetBottomPanelDrawOffsetY(state.osd));
    ui.speedSizeOffsetX = player_core::OsdController::GetSpeedSizePanelDrawOffsetX(state.osd);
    // 29. Timeline preview and seek hint.
    preview.Poll(loop.previewRequest, main_host.backend());
    update_seek_hint();
    // 30. After-playback countdown.
    if (running && state.countdown_deadline_ms != 0) {
      playback_services.HandleCountdownUpdate(
          player_core::PlaybackFlowController::UpdateCountdown(state, playback_services.MonotonicTimeMs()));
    }
    // 31 to 33. Cursor, drawing, rest.
    ui.updatePlaybackCursor(state.osd, false);
    tl::app::PassView view;
    view.events = had_events;
    tl::platform::MetalPlayback* const shown = current_playback();
    if (shown != nullptr) {
      view.videoFrames = shown->imported();
      view.subtitles = shown->subtitleUpdates();
    }
    view.animating = loop.timelineHover || (shown != nullptr && state.audio_only && !state.playback_ended);
    view.topPanel = player_core::OsdController::GetTopPanelDrawOffsetY(state.osd);
    view.bottomPanel = player_core::OsdController::GetBottomPanelDrawOffsetY(state.osd);
    view.sidePanel = player_core::OsdController::GetSpeedSizePanelDrawOffsetX(state.osd);
    view.width = width;
    view.height = height;
    if (redraw_gate.ShouldDraw(sdlcompat::TicksMs(), view)) draw_all_windows();
    SDL_Delay(kPassSleepMs);
  };
  try {
    while (running) pass();
  } catch (const std::exception&) {
    // An exception ends the program without the shutdown's saves; what was loaded is saved
    // here all the same, unless the exception came from a save. Nothing waits for the user.
    if (!saving) {
      if (playlist_loaded) save_playlist();
      save_settings_and_resume_point();
    }
    throw;
  }

  // ---- Shutdown ----
  main_host.waitForIdle();
  sdlcompat::ShowCursor();
  radio.Controller().Shutdown();
  save_playlist();
  save_with_status();
  subtitle_host.Shutdown();
  // The rest goes with the locals, in reverse: the password clean-up closes the media.
}

}  // namespace tl::app
