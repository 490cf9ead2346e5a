// What the main window's behaviour costs per frame-loop pass (the scale check with the
// aspect lock's query of the X server) and per hit test SDL asks for, in a real window on a
// private X server.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "core/osd_state.h"
#include "host/form_names.h"
#include "host/sdl_window_behavior.h"
#include "host/shared_fmx_ui.h"
#include "tests/assets/asset_scenes.h"
#include "tests/support/private_xvfb.h"

namespace {

namespace fn = tl::form_names;

struct Stage {
  Stage() : xvfb(1400, 800) {
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) std::abort();
    window = SDL_CreateWindow("TolvaneX", 0, 0, 1280, 720, SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE);
    ui = std::make_unique<tl::SharedFmxUi>(services, window, test::AssetPath(fn::kMainFormFile),
                                           test::AssetPath(fn::kUrlFormFile));
    ui->layout(1280, 720, 1);
    behavior = std::make_unique<tl::SharedSdlWindowBehavior>(window, *ui, osd);
  }
  test::PrivateXvfb xvfb;
  test::AssetFormServices services;
  SDL_Window* window = nullptr;
  std::unique_ptr<tl::SharedFmxUi> ui;
  player_core::OsdState osd;
  std::unique_ptr<tl::SharedSdlWindowBehavior> behavior;
};

Stage& TheStage() {
  static Stage stage;
  return stage;
}

void BM_RefreshScalePerPass(benchmark::State& state) {
  Stage& stage = TheStage();
  for (auto _ : state) stage.behavior->refreshScale(true);
}
BENCHMARK(BM_RefreshScalePerPass)->Unit(benchmark::kMicrosecond);

void BM_HitTestOverTheVideo(benchmark::State& state) {
  Stage& stage = TheStage();
  const SDL_Point point{640, 360};
  for (auto _ : state) {
    benchmark::DoNotOptimize(tl::SharedSdlWindowBehavior::hit(stage.window, &point, stage.behavior.get()));
  }
}
BENCHMARK(BM_HitTestOverTheVideo)->Unit(benchmark::kMicrosecond);

}  // namespace
