// Drawing a 1280 x 720 form of 300 nodes (every control kind, text on most of them) with the
// committed artwork, into memory on one core. Goal: a full frame under 4 ms.
// BM_UnchangedFrame draws the same scene again, as the frame loop does while nothing moves;
// BM_FrameWithNewTexts changes every caption first, so each frame lays its text out afresh;
// BM_BackgroundOnly is the tiled form background and borders alone; BM_UnchangedLayer draws the
// same form as a window layer whose revision stays, as each new video picture does: a copy of
// the layer's picture.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "form/node.h"
#include "form/scene.h"
#include "tests/render/renderer_fixture.h"

namespace {

using ui::fmx::detail::Node;
using ui::fmx::detail::NodeKind;

struct Bench {
  Bench() : harness(1280, 720, test::CommittedAssets()), scene(test::SceneOf(nullptr, 1280, 720)) {
    scene->is_form = true;
    scene->root->kind = NodeKind::Other;
    scene->root->class_name = "TForm";
  }
  Node& Add(NodeKind kind, float x, float y, float w, float h) {
    auto node = test::MakeNode(kind, "N" + std::to_string(count++), x, y, x + w, y + h);
    node->font_color = 0xFFE6E9EC;
    scene->root->children.push_back(std::move(node));
    return *scene->root->children.back();
  }
  test::RendererHarness harness;
  std::unique_ptr<ui::fmx::Scene> scene;
  int count = 0;
  std::vector<Node*> texts;
};

// Twelve columns of controls, 25 rows: 300 nodes that cover the frame.
std::unique_ptr<Bench> MakeForm(bool withControls = true) {
  auto bench = std::make_unique<Bench>();
  if (!withControls) return bench;
  const NodeKind kinds[] = {NodeKind::Label,    NodeKind::Button,    NodeKind::Edit,
                            NodeKind::ComboBox, NodeKind::CheckBox,  NodeKind::TrackBar,
                            NodeKind::Label,    NodeKind::SpinBox,   NodeKind::ProgressBar,
                            NodeKind::RadioButton, NodeKind::Rectangle, NodeKind::Label};
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 12; ++column) {
      const NodeKind kind = kinds[(column + row) % 12];
      Node& node = bench->Add(kind, 8 + column * 106.0f, 8 + row * 28.4f, 100, 24);
      node.value = (row * 12 + column) % 100;
      switch (kind) {
        case NodeKind::Label:
        case NodeKind::Button:
        case NodeKind::CheckBox:
        case NodeKind::RadioButton:
        case NodeKind::ComboBox:
        case NodeKind::Edit:
          node.text = L"Item " + std::to_wstring(row * 12 + column);
          bench->texts.push_back(&node);
          break;
        case NodeKind::Rectangle:
          node.has_fill = true;
          node.fill_color = 0xFF2A3D52;
          node.x_radius = node.y_radius = 6;
          break;
        default:
          break;
      }
      node.is_checked = (row + column) % 2 == 0;
    }
  }
  return bench;
}

void Draw(Bench& bench) {
  bench.harness.renderer().render(*bench.scene, 0, 0, 1);
  benchmark::DoNotOptimize(bench.harness.frame().pixel(640, 360));
}

void BM_UnchangedFrame(benchmark::State& state) {
  auto bench = MakeForm();
  Draw(*bench);
  for (auto _ : state) Draw(*bench);
  state.counters["nodes"] = bench->count;
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMillisecond);

void BM_FrameWithNewTexts(benchmark::State& state) {
  auto bench = MakeForm();
  int generation = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++generation;
    for (size_t i = 0; i < bench->texts.size(); ++i) {
      bench->texts[i]->text = L"Item " + std::to_wstring(i) + L"." + std::to_wstring(generation);
    }
    state.ResumeTiming();
    Draw(*bench);
  }
  state.counters["texts"] = static_cast<double>(bench->texts.size());
}
BENCHMARK(BM_FrameWithNewTexts)->Unit(benchmark::kMillisecond);

void BM_BackgroundOnly(benchmark::State& state) {
  auto bench = MakeForm(false);
  for (auto _ : state) Draw(*bench);
}
BENCHMARK(BM_BackgroundOnly)->Unit(benchmark::kMillisecond);

void BM_UnchangedLayer(benchmark::State& state) {
  auto bench = MakeForm();
  bench->harness.renderer().renderLayer(*bench->scene, 0, 0, 1, 1);
  for (auto _ : state) {
    bench->harness.renderer().renderLayer(*bench->scene, 0, 0, 1, 1);
    benchmark::DoNotOptimize(bench->harness.frame().pixel(640, 360));
  }
  state.counters["nodes"] = bench->count;
}
BENCHMARK(BM_UnchangedLayer)->Unit(benchmark::kMillisecond);

}  // namespace
