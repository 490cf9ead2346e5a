// Time from a hover request to the thumbnail on a 1080p H.264 file: the preview's own
// player seeks, decodes and hands over the frame, and Poll imports it. Goal: under 150 ms.
// Arguments: the clip's key-frame interval in frames (25 a second).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>

#include "playback/metal_preview.h"
#include "render/metal_backend.h"
#include "tests/playback/frame_number_clip.h"

namespace {

constexpr int kClipSeconds = 20;

std::optional<player_core::PreviewFrameResult> Answer(tl::platform::MetalPreview& preview, uint32_t id,
                                                      tl::skia::GpuBackend& backend) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto result = preview.Poll(id, backend)) return result;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return std::nullopt;
}

void BM_HoverToThumbnail1080p(benchmark::State& state) {
  setenv("VLC_PLUGIN_PATH", TL_APP_PLUGINS_DIR, 1);
  const auto clip = preview_test::FrameNumberClip(1920, 1080, kClipSeconds, static_cast<int>(state.range(0)));
  const auto backend = tl::skia::makeMetalBackend();
  tl::platform::MetalPreview preview(nullptr, false, false, false);
  preview.SetMedia(clip.wstring());
  uint32_t id = 1;
  preview.RequestHoverFrame(1000, kClipSeconds * 1000, id, 320, 180);  // opens the media
  if (!Answer(preview, id, *backend)) {
    state.SkipWithError("no answer to the first request");
    return;
  }
  int64_t frames = 0;
  int64_t time_only = 0;
  int64_t step = 0;
  for (auto _ : state) {
    // Times that jump across the clip, never within the frame tolerance of the last one.
    const int64_t time_ms = 500 + (++step * 7300) % ((kClipSeconds - 1) * 1000);
    const auto start = std::chrono::steady_clock::now();
    preview.RequestHoverFrame(time_ms, kClipSeconds * 1000, ++id, 320, 180);
    const auto result = Answer(preview, id, *backend);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (!result) {
      state.SkipWithError("a request got no answer");
      return;
    }
    (result->hasFrame ? frames : time_only) += 1;
    state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
  }
  state.counters["with_frame"] = static_cast<double>(frames);
  state.counters["time_only"] = static_cast<double>(time_only);
}
BENCHMARK(BM_HoverToThumbnail1080p)->Arg(25)->Arg(50)->Arg(250)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
