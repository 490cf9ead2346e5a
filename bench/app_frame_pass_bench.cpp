// What one pass of the frame loop costs the main thread while a 1080p clip plays in a
// 1280 x 720 main window with its overlay panels: taking the newest frame, the panels'
// texts, the layout and the overlay animation, and drawing the video and the forms. The loop
// rests 8 ms after each pass; the counter "budget_ms" sits beside the time for comparison.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "core/osd_controller.h"
#include "core/panel_presentation.h"
#include "core/player_state.h"
#include "core/time_presentation.h"
#include "core/video_placement.h"
#include "host/shared_fmx_ui.h"
#include "platform/desktop/system_fonts.h"
#include "playback/metal_playback.h"
#include "playback/video/video_placement.h"
#include "playback/window/metal_host.h"
#include "render/shared_fmx_renderer.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/temp_dir.h"

namespace {

namespace presentation = player::core::playback_presentation;

struct Stage {
  Stage() : xvfb(1920, 1080) {
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_CACHE_HOME", (home.path() / "cache").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("VLC_PLUGIN_PATH", TL_APP_PLUGINS_DIR, 1);
    setenv("PULSE_SERVER", "unix:/nonexistent/tolvane-bench-pulse", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) std::abort();
    tl::platform::MetalHost::Options options;
    options.title = "Tolvane";
    options.width = 1280;
    options.height = 720;
    options.borderless = true;
    host = std::make_unique<tl::platform::MetalHost>(options);
    tl::skia::SharedFmxHostCallbacks callbacks;
    callbacks.clock = [] { return SDL_GetTicks64(); };
    callbacks.read_clipboard = [](std::wstring*) { return false; };
    callbacks.write_clipboard = [](const std::wstring&) { return false; };
    const std::filesystem::path assets = TL_APP_ASSETS_DIR;
    auto fonts = tl::platform::makeSystemFontManager(assets);
    renderer = std::make_unique<tl::skia::SharedFmxRenderer>(host->backend(), assets,
                                                             tl::platform::makeSystemTypeface(fonts), fonts, callbacks);
    ui = std::make_unique<tl::SharedFmxUi>(*renderer, host->window(), (assets / "fmx" / "UnitMain.fmx").wstring(),
                                           (assets / "fmx" / "UnitOpenURL.fmx").wstring());
    const auto clip = test::GeneratedMedia(
        "bench_1080p_30s.mkv", {"-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=25:d=30", "-f", "lavfi", "-i",
                                "sine=frequency=440:sample_rate=48000:duration=30", "-c:v", "libx264", "-preset",
                                "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac"});
    playback = std::make_unique<tl::platform::MetalPlayback>(host->metalDevice(), clip.string(), false, "", true,
                                                             false, state.level_meter);
    state.player = playback->player();
    state.player_instance = playback->instance();
    state.media_path = clip.wstring();
    // Until the first frame the pass has nothing to show.
    while (playback->imported() == 0) {
      playback->prepare(host->backend());
      SDL_Delay(10);
    }
  }
  ~Stage() {
    state.player = nullptr;
    state.player_instance = nullptr;
  }

  // One pass of the loop without its events and its rest.
  void Pass() {
    playback->prepare(host->backend());
    const int64_t time = playback->timeMs();
    const int64_t length = playback->durationMs();
    const auto label = presentation::QueryLabelTimeState(state, time, length);
    presentation::ApplyBottomPlaybackState(ui->bottomMenuScene.get(), true, true,
                                           length > 0 ? static_cast<double>(time) / length : 0,
                                           state.osd.label_time_mode, label, L"12:00:00");
    presentation::ApplyOsdTimePanelText(ui->osdTimeScene.get(), label, state.osd.osd_time_mode, L"12:00:00");
    player_core::OsdController::WakePanels(state.osd, true, true, ui->NowMs());
    ui->layout(1280, 720, 1);
    player_core::OsdController::UpdateVisibility(state.osd, *ui);
    player_core::OsdController::AdvanceTopPanelAnimation(state.osd, *ui);
    player_core::OsdController::AdvanceBottomPanelAnimation(state.osd, *ui);
    ui->setPanelOffsets(player_core::OsdController::GetTopPanelDrawOffsetY(state.osd),
                        player_core::OsdController::GetBottomPanelDrawOffsetY(state.osd));
    state.video_composition.window_width = 1280;
    state.video_composition.window_height = 720;
    const tl::skia::VideoPlacement placement = player_core::BuildVideoPlacement(state);
    host->drawFrame([&](tl::skia::GpuBackend& backend, int w, int h) { playback->draw(backend, w, h, &placement); },
                    0xFF12141A,
                    [&](tl::skia::GpuBackend& backend, int, int) {
                      playback->drawSubtitles(backend, &placement);
                      ui->forEachMainLayer(
                          [&](ui::fmx::Scene& layer, float dx, float dy) { renderer->render(layer, dx, dy, 1); });
                    });
  }

  test::TempDir home;
  test::PrivateXvfb xvfb;
  std::unique_ptr<tl::platform::MetalHost> host;
  std::unique_ptr<tl::skia::SharedFmxRenderer> renderer;
  std::unique_ptr<tl::SharedFmxUi> ui;
  player_core::PlayerState state;
  std::unique_ptr<tl::platform::MetalPlayback> playback;
};

void BM_FrameLoopPassPlaying1080p(benchmark::State& bench) {
  static Stage stage;
  for (auto _ : bench) stage.Pass();
  bench.counters["budget_ms"] = 8;
}
BENCHMARK(BM_FrameLoopPassPlaying1080p)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
