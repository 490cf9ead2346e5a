// What the form user interface costs the frame loop per pass: laying every scene out for the
// main window, and one pointer motion dispatched over the bottom bar, with the real renderer
// measuring the texts, in a real window on a private X server. And the settings window's
// share of a pass while it shows (F2): BM_StillSettingsWindowPass while nothing in it changes,
// against BM_SettingsWindowRepaint, the whole form drawn and presented again at each pass as
// the loop did before a form window kept its frame while nothing moved.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "app/form_window.h"
#include "form/fmx.h"
#include "host/form_names.h"
#include "host/shared_fmx_ui.h"
#include "platform/sdl_compat.h"
#include "playback/window/metal_host.h"
#include "render/font_manager.h"
#include "render/shared_fmx_renderer.h"
#include "tests/assets/asset_scenes.h"
#include "tests/assets/form_painter.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fn = tl::form_names;

// One X server, window and form UI for the whole run.
struct Stage {
  Stage() : xvfb(1400, 800) {
    // Nothing fontconfig caches lands in the user's folders.
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_CACHE_HOME", (home.path() / "cache").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) std::abort();
    window = SDL_CreateWindow("TolvaneX", 0, 0, 1280, 720, SDL_WINDOW_BORDERLESS);
    ui = std::make_unique<tl::SharedFmxUi>(painter.renderer(), window, test::AssetPath(fn::kMainFormFile),
                                           test::AssetPath(fn::kUrlFormFile));
    ui->setVisible(tl::SharedUiPanel::PanelList, true);
    ui->setStatusText(L"Odtwarzanie");
    ui->layout(1280, 720, 1);
  }
  test::TempDir home;
  test::PrivateXvfb xvfb;
  test::FormPainter painter;
  SDL_Window* window = nullptr;
  std::unique_ptr<tl::SharedFmxUi> ui;
};

Stage& TheStage() {
  static Stage stage;
  return stage;
}

void BM_LayoutPass(benchmark::State& state) {
  Stage& stage = TheStage();
  for (auto _ : state) stage.ui->layout(1280, 720, 1);
}
BENCHMARK(BM_LayoutPass)->Unit(benchmark::kMicrosecond);

void BM_PointerMotionOverTheBottomBar(benchmark::State& state) {
  Stage& stage = TheStage();
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = SDL_GetWindowID(stage.window);
  int x = 0;
  for (auto _ : state) {
    motion.motion.x = x;
    motion.motion.y = 690;
    x = (x + 7) % 1280;
    benchmark::DoNotOptimize(stage.ui->dispatch(motion, 0, 0));
  }
}
BENCHMARK(BM_PointerMotionOverTheBottomBar)->Unit(benchmark::kMicrosecond);

// What the settings form costs when it is read at its first showing: reading the file, its
// pictures and the first layout, with the real renderer's services. The first read pays for
// what the renderer meets for the first time (the form's fonts, its text measurements); the
// later ones show what the reading itself costs.
void LoadSettingsForm(benchmark::State& state) {
  Stage& stage = TheStage();
  for (auto _ : state) {
    ui::fmx::Scene* scene = ui::fmx::load_scene_from_fmx(stage.painter.renderer(),
                                                         test::AssetPath(fn::kSetupFormFile), "frmSetup", 640, 480);
    if (scene == nullptr) std::abort();
    ui::fmx::layout_scene(scene, 1280, 720, 1);
    ui::fmx::destroy_scene(scene);
  }
}

void BM_SettingsFormFirstRead(benchmark::State& state) { LoadSettingsForm(state); }
BENCHMARK(BM_SettingsFormFirstRead)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SettingsFormReadAgain(benchmark::State& state) { LoadSettingsForm(state); }
BENCHMARK(BM_SettingsFormReadAgain)->Unit(benchmark::kMillisecond);

// The settings form shown in its window of its own beside the main window, drawn by the real
// renderer into the window's frame memory and presented, as the program shows it.
struct SettingsWindowStage {
  SettingsWindowStage() {
    TheStage();  // its X server and SDL
    main = std::make_unique<tl::platform::MetalHost>(tl::platform::MetalHost::Options{"TolvaneX", 1280, 720, true});
    auto fonts = tl::skia::FontManager::create(test::AssetsFolder() / "fonts" / "fonts.conf");
    tl::skia::SharedFmxHostCallbacks callbacks;
    callbacks.clock = [] { return tl::sdlcompat::TicksMs(); };
    callbacks.read_clipboard = [](std::wstring*) { return false; };
    callbacks.write_clipboard = [](const std::wstring&) { return false; };
    renderer = std::make_unique<tl::skia::SharedFmxRenderer>(
        main->backend(), test::AssetsFolder(), fonts->matchFamilyStyle("Helvetica Neue", false), fonts, callbacks);
    ui = std::make_unique<tl::SharedFmxUi>(*renderer, main->window(), test::AssetPath(fn::kMainFormFile),
                                           test::AssetPath(fn::kUrlFormFile));
    ui->layout(1280, 720, 1);
    window = std::make_unique<tl::app::FormWindow>(*ui, *main, tl::SharedUiPanel::SettingsForm, "Ustawienia", false);
    ui->setSettingsVisible(true);
    window->sync();
    if (!window->shown() || !window->render(*renderer, {})) std::abort();
  }
  // What the frame loop does for the window in each pass.
  bool Pass() {
    window->sync();
    return window->render(*renderer, {});
  }

  std::unique_ptr<tl::platform::MetalHost> main;
  std::unique_ptr<tl::skia::SharedFmxRenderer> renderer;
  std::unique_ptr<tl::SharedFmxUi> ui;
  std::unique_ptr<tl::app::FormWindow> window;
};

SettingsWindowStage& TheSettingsWindow() {
  static SettingsWindowStage stage;
  return stage;
}

void BM_StillSettingsWindowPass(benchmark::State& state) {
  SettingsWindowStage& stage = TheSettingsWindow();
  const uint64_t before = stage.window->framesDrawn();
  for (auto _ : state) benchmark::DoNotOptimize(stage.Pass());
  state.counters["frames_per_pass"] =
      static_cast<double>(stage.window->framesDrawn() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StillSettingsWindowPass)->Unit(benchmark::kMicrosecond);

void BM_SettingsWindowRepaint(benchmark::State& state) {
  SettingsWindowStage& stage = TheSettingsWindow();
  const uint64_t before = stage.window->framesDrawn();
  for (auto _ : state) {
    stage.window->invalidate();
    benchmark::DoNotOptimize(stage.Pass());
  }
  stage.main->waitForIdle();
  state.counters["frames_per_pass"] =
      static_cast<double>(stage.window->framesDrawn() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SettingsWindowRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
