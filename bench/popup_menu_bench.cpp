// Popup menu speed: opening a long track menu scrolled to its checked track, and one
// highlight change on it (every hover over a new row rebuilds the layer's scene).
// Goal: a highlight change on a 2,000-row track menu takes under 1 ms beside the text
// measuring, so hovering stays far inside one frame. Every build measures every row's
// text, so the counter `measures` shows what the host's text measuring must carry.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/popup_menu_controller.h"
#include "tests/form/fake_form_services.h"

namespace {

struct CountingServices : test::FakeFormServices {
  ui::fmx::TextSize measure_text(const ui::fmx::TextStyle& style, const std::wstring& text) override {
    ++count;
    return {static_cast<float>(text.size()) * style.size / 2, style.size};
  }
  int64_t count = 0;
};

ui::fmx::PopupMenu TrackMenu(int rows) {
  ui::fmx::PopupMenu menu{"PopupMenuAudioTrack", {}};
  for (int i = 0; i < rows; ++i) {
    ui::fmx::PopupMenuItem item;
    item.name = "__track:audio:audio/" + std::to_string(i);
    item.text = L"Track " + std::to_wstring(i) + L" - English 5.1 AC-3";
    item.checked = i == rows * 3 / 4;
    menu.items.push_back(std::move(item));
  }
  return menu;
}

void BM_OpenTrackMenu(benchmark::State& state) {
  CountingServices services;
  player_core::PopupMenuController controller(services);
  const ui::fmx::PopupMenu menu = TrackMenu(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    controller.Open(menu, 100, 100, 1920, 1080);
    benchmark::DoNotOptimize(controller.layers().front().scene.get());
  }
  state.counters["measures"] =
      benchmark::Counter(static_cast<double>(services.count), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenTrackMenu)->Arg(40)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_HoverNextRow(benchmark::State& state) {
  CountingServices services;
  player_core::PopupMenuController controller(services);
  controller.Open(TrackMenu(static_cast<int>(state.range(0))), 100, 100, 1920, 1080);
  const auto& layer = controller.layers().front();
  const float x = layer.x + 20;
  int k = 0;
  services.count = 0;
  for (auto _ : state) {
    controller.Move(x, layer.y + 4 + 28 * static_cast<float>(k) + 14);
    k = (k + 1) % layer.visibleRows;
  }
  state.counters["measures"] =
      benchmark::Counter(static_cast<double>(services.count), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HoverNextRow)->Arg(40)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
