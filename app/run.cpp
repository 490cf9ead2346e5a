// The composition root. The start-up builds every object as a local of run, in a fixed
// order, wires their callbacks, chooses the start-up media and runs the frame loop; the
// shutdown saves and then lets the locals go in reverse order.
#include "app/run.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/bundle_folders.h"
#include "app/command_line.h"
#include "app/root_text.h"
#include "app/startup_media.h"
#include "app/text_keys.h"
#include "core/playback_feedback.h"
#include "core/playback_flow_controller.h"
#include "core/player_state.h"
#include "core/streaming_location.h"
#include "core/utf8_path.h"
#include "core/video_placement.h"
#include "platform/posix_settings_services.h"
#include "platform/sdl_compat.h"
#include "playback/metal_playback.h"
#include "playback/metal_preview.h"
#include "playback/video/video_placement.h"
#include "playback/vlc_lib/vlc_audio_output_queries.h"
#include "playback/window/metal_host.h"
#include "render/font_manager.h"
#include "render/shared_fmx_renderer.h"
#include "settings/settings_store.h"
#include "settings/text_keys.h"
#include "settings/text_lookup.h"

namespace tl::app {
namespace {

namespace sdlcompat = tl::sdlcompat;
namespace settings_keys = player_setup::core::text_keys;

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

  // ---- Start-up sequence ----
  SdlVideo sdl_video;
  // Slot: the screen-saver adapter and its two flags (inhibition known, inhibition on).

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
  // Slot: the application icon ("icons/TolvaneX.png").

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
  const std::shared_ptr<tl::skia::FontManager> font_manager =
      tl::skia::FontManager::create(assets / "fonts" / "fonts.conf");
  const std::shared_ptr<const tl::skia::Typeface> typeface = font_manager->matchFamilyStyle("Helvetica Neue", false);
  if (typeface == nullptr) throw std::runtime_error("CoreText: brak fontu Helvetica Neue");
  tl::skia::SharedFmxRenderer renderer(main_host.backend(), assets, typeface, font_manager, host_callbacks);

  // Slot: the form user interface and the top panel's window buttons.
  SDL_SetWindowSize(main_window, 704, 396);
  SDL_SetWindowPosition(main_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  SDL_ShowWindow(main_window);
  // Slot: the three form windows (settings, URL, password).

  player_core::PlayerState state;
  player::platform::PosixSettingsServices settings_services(
      WidePath(assets),
      command_line.config_dir.empty() ? std::wstring() : WidePath(std::filesystem::absolute(command_line.config_dir)),
      player::platform::VlcAudioOutputQueries());
  if (!player_setup::core::Load(settings_services, &state.settings, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr)) {
    throw std::runtime_error("Nie można wczytać ustawień macOS");
  }
  // Slot: the UI language, the window behaviour and the action services.

  const player::core::playback_presentation::TextLookup text_lookup =
      [&state](const player::platform::KeyedText& entry) { return player_setup::core::Text(&state.settings, entry); };
  const auto text = [&](const player::platform::KeyedText& entry) { return std::wstring(text_lookup(entry)); };
  uint64_t status_expiry_ms = 0;
  const auto show_status = [&](const std::wstring& status) {
    (void)status;  // Slot: the form user interface's status line.
    status_expiry_ms = sdlcompat::TicksMs() + kStatusTextMs;
  };
  show_status(text(text_keys::kOpenMediaHint));

  std::unique_ptr<tl::platform::MetalPlayback> playback;
  tl::platform::MetalPreview preview(main_host.metalDevice(), false, command_line.software_decode,
                                     command_line.require_hardware);

  // ---- Frame loop state ----
  bool running = false;
  uint64_t open_time_ms = 0;
  bool current_is_local = false;
  bool playback_started = false;
  bool settings_loaded = true;  // Load above succeeded, or the start-up ended before here
  bool saving = false;          // a save runs: an exception now came from it

  // ---- Root functions of the playback refresh ----
  const auto save_settings_and_resume_point = [&]() -> bool {
    saving = true;
    const bool resumable = playback && playback->durationMs() > 0 && state.media_path.find(L"://") == std::wstring::npos;
    int64_t position = 0;
    if (state.resume_pending) {
      position = state.resume_ms;
    } else if (!state.playback_ended && playback) {
      position = std::max<int64_t>(0, playback->timeMs());
    }
    const bool saved = player_setup::core::Save(settings_services, &state.settings, nullptr, nullptr,
                                                state.media_path.c_str(), position,
                                                playback ? playback->durationMs() : 0, resumable);
    saving = false;
    return saved;
  };
  const auto save_with_status = [&] {
    if (!save_settings_and_resume_point()) show_status(text(settings_keys::kSettingsSaveError));
  };
  const auto report_playback_failure = [&] {
    state.playback_ended = true;
    show_status(player::core::playback_presentation::PlaybackFailureText(
        state.opened_from_radio, playback_started,
        player::core::playback_presentation::IsStreamingLocation(state.media_path), text_lookup));
  };
  const auto refresh_playback_ui = [&] {
    const uint64_t imported_before = playback->imported();
    if (!playback->prepare(main_host.backend())) {
      if (!state.playback_ended) report_playback_failure();
      return;
    }
    main_host.setVideoDisplayMetadata(playback->displayMetadata());
    const int64_t time_ms = playback->timeMs();
    if (playback->imported() > 0 || (state.audio_only && time_ms > 0)) playback_started = true;
    (void)imported_before;  // Slot: the buffering notice of the form user interface.
    state.playback_time_ms = time_ms;
    state.media_length_ms = playback->durationMs();
    // Slot: the bottom, OSD time and volume panels and the paused-or-stopped flag.
  };
  const auto handle_end_of_media = [&] {
    if (!playback->takeEndOfStream() || state.playback_ended) return;
    if (state.opened_from_radio && playback->durationMs() < 1) {
      report_playback_failure();
      return;
    }
    state.playback_ended = true;
    save_with_status();
    // Slot: the end-of-media chain through the playlist's playback services.
  };
  const auto check_decoder = [&] {
    if (!current_is_local || state.playback_ended || sdlcompat::TicksMs() - open_time_ms < 10001 ||
        state.video_tracks.empty()) {
      return;
    }
    if ((command_line.require_hardware && !playback->hardwareVerified()) || playback->imported() == 0) {
      throw std::runtime_error("Brak obrazu zgodnego z wybranym trybem dekodera w 10 s");
    }
  };
  uint64_t track_refresh_deadline_ms = 0;
  const auto refresh_tracks = [&] {
    if (sdlcompat::TicksMs() < track_refresh_deadline_ms) return;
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
    track_refresh_deadline_ms = sdlcompat::TicksMs() + 500;
  };

  // ---- Opening media ----
  const auto open_media = [&](const std::string& location) {
    playback.reset();
    state.player = nullptr;
    state.player_instance = nullptr;
    playback = std::make_unique<tl::platform::MetalPlayback>(
        main_host.metalDevice(), location, command_line.edr_output, utf8(state.settings.audio_out_id),
        command_line.software_decode, command_line.require_hardware, state.level_meter);
    state.player = playback->player();
    state.player_instance = playback->instance();
    player_core::PlaybackFlowController::ResetMediaPlaybackState(state, sdlcompat::TicksMs());
    state.media_path = wide(location);
    state.streaming_media = player::core::playback_presentation::IsStreamingLocation(state.media_path);
    open_time_ms = sdlcompat::TicksMs();
    current_is_local = location.find("://") == std::string::npos;
    playback_started = false;
    track_refresh_deadline_ms = 0;
  };

  // ---- Start-up media ----
  const StartupOpen startup = ChooseStartupOpen(
      std::string(), player_core::PlaybackFlowController::SelectStartupMedia(state.settings, wide(command_line.media),
                                                                             command_line.auto_resume_allowed),
      command_line.subtitle);
  if (startup.kind == StartupOpenKind::kMedia) open_media(startup.path);
  running = true;

  // ---- Frame loop ----
  const auto draw_all_windows = [&] {
    int width = 0, height = 0;
    SDL_GetWindowSize(main_window, &width, &height);
    state.video_composition.fullscreen = sdlcompat::IsFullscreen(main_window);
    state.video_composition.window_width = static_cast<float>(width);
    state.video_composition.window_height = static_cast<float>(height);
    const tl::skia::VideoPlacement placement = player_core::BuildVideoPlacement(state);
    main_host.drawFrame(
        [&](tl::skia::GpuBackend& backend, int w, int h) {
          if (playback) playback->draw(backend, w, h, &placement);
        },
        kMainClearColor,
        [&](tl::skia::GpuBackend& backend, int, int) {
          if (playback) playback->drawSubtitles(backend, &placement);
        });
  };
  const auto pass = [&] {
    if (status_expiry_ms != 0 && sdlcompat::TicksMs() > status_expiry_ms) status_expiry_ms = 0;
    if (playback) {
      refresh_tracks();
      refresh_playback_ui();
      handle_end_of_media();
      check_decoder();
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) running = false;
      if (sdlcompat::WindowEventOf(event) == sdlcompat::WindowEventKind::CloseRequested) running = false;
    }
    if (!running) return;
    draw_all_windows();
    SDL_Delay(kPassSleepMs);
  };
  try {
    while (running) pass();
  } catch (const std::exception&) {
    // An exception ends the program without the shutdown's saves; what was loaded is saved
    // here all the same, unless the exception came from a save. Nothing waits for the user.
    if (!saving && settings_loaded) save_settings_and_resume_point();
    throw;
  }

  // ---- Shutdown ----
  main_host.waitForIdle();
  sdlcompat::ShowCursor();
  save_with_status();
  state.player = nullptr;
  state.player_instance = nullptr;
  playback.reset();
}

}  // namespace tl::app
