// One frame through the CPU converter, 8-bit SDR BT.709 to BGRA, at the sizes playback
// meets most: a 1080p frame at its own size, a 2160p frame in a 1080p window (exactly half)
// and a 1080p frame in a 720p window (libswscale); chroma as Cb Cr pairs or as two planes.
// And 10-bit BT.2020 PQ and HLG frames tone mapped to SDR BGRA, at their own size and at half.
// The frame sizes playback meets most also run with the row code held to the baseline and to
// AVX2 ("/baseline", "/avx2"), to show what the wider forms buy on this machine.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "playback/video/video_frame_converter.h"

namespace {

using tl::skia::VideoColor;
using tl::skia::VideoFrameConverter;
using tl::skia::VideoOutputFormat;
using tl::skia::VideoPlanes;
using tl::skia::VideoTarget;
using tl::skia::VideoVectorLevel;

// Random 8-bit 4:2:0 planes with 64-byte rows, as decoders hand them over.
struct Source {
  std::vector<uint8_t> luma, chroma, cb, cr;
  size_t lumaStride = 0, chromaStride = 0, planeStride = 0;
  int width = 0, height = 0;

  Source(int w, int h) : width(w), height(h) {
    lumaStride = (static_cast<size_t>(w) + 63) / 64 * 64;
    chromaStride = (static_cast<size_t>(w + 1) / 2 * 2 + 63) / 64 * 64;
    luma.resize(lumaStride * h);
    chroma.resize(chromaStride * ((h + 1) / 2));
    std::mt19937 rng(7);
    for (auto& b : luma) b = static_cast<uint8_t>(rng());
    for (auto& b : chroma) b = static_cast<uint8_t>(rng());
    planeStride = (static_cast<size_t>(w + 1) / 2 + 63) / 64 * 64;
    cb.resize(planeStride * ((h + 1) / 2));
    cr.resize(cb.size());
    for (auto& b : cb) b = static_cast<uint8_t>(rng());
    for (auto& b : cr) b = static_cast<uint8_t>(rng());
  }
  VideoPlanes planes() const {
    return {false, luma.data(), lumaStride, chroma.data(), chromaStride,
            static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
  }
  VideoPlanes threePlanes() const {
    VideoPlanes p = planes();
    p.chroma = cb.data();
    p.chromaStride = planeStride;
    p.cr = cr.data();
    p.crStride = planeStride;
    return p;
  }
};

// Random 10-bit 4:2:0 planes (P010: the code in the top 10 bits of each word), 64-byte rows.
struct Source10 {
  std::vector<uint16_t> luma, chroma;
  size_t lumaStride = 0, chromaStride = 0;  // bytes
  int width = 0, height = 0;

  Source10(int w, int h) : width(w), height(h) {
    lumaStride = (static_cast<size_t>(w) * 2 + 63) / 64 * 64;
    chromaStride = (static_cast<size_t>(w + 1) / 2 * 4 + 63) / 64 * 64;
    luma.resize(lumaStride / 2 * h);
    chroma.resize(chromaStride / 2 * ((h + 1) / 2));
    std::mt19937 rng(7);
    for (auto& w16 : luma) w16 = static_cast<uint16_t>((rng() % 1024) << 6);
    for (auto& w16 : chroma) w16 = static_cast<uint16_t>((rng() % 1024) << 6);
  }
  VideoPlanes planes() const {
    return {true, reinterpret_cast<const uint8_t*>(luma.data()), lumaStride,
            reinterpret_cast<const uint8_t*>(chroma.data()), chromaStride,
            static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
  }
};

const Source10& Source10Bit1080p() {
  static const Source10 source(1920, 1080);
  return source;
}

const Source10& Source10Bit2160p() {
  static const Source10 source(3840, 2160);
  return source;
}

const Source& Source1080p() {
  static const Source source(1920, 1080);
  return source;
}

const Source& Source2160p() {
  static const Source source(3840, 2160);
  return source;
}

void Run(benchmark::State& state, const VideoPlanes& planes, int tw, int th,
         const VideoColor& color = {1, 0, false, false, 0},
         VideoVectorLevel level = VideoVectorLevel::Avx512) {
  VideoFrameConverter converter(level);
  std::vector<uint32_t> pixels(static_cast<size_t>(tw) * th);
  const VideoTarget target{VideoOutputFormat::Bgra8, pixels.data(), static_cast<size_t>(tw) * 4, tw, th};
  for (auto _ : state) {
    if (!converter.convert(planes, color, {}, target)) state.SkipWithError("convert failed");
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_TwoPlane1080pAtOwnSize(benchmark::State& state) { Run(state, Source1080p().planes(), 1920, 1080); }
BENCHMARK(BM_TwoPlane1080pAtOwnSize)->Unit(benchmark::kMillisecond);

void BM_ThreePlane1080pAtOwnSize(benchmark::State& state) {
  Run(state, Source1080p().threePlanes(), 1920, 1080);
}
BENCHMARK(BM_ThreePlane1080pAtOwnSize)->Unit(benchmark::kMillisecond);

void BM_TwoPlane2160pToHalf(benchmark::State& state) { Run(state, Source2160p().planes(), 1920, 1080); }
BENCHMARK(BM_TwoPlane2160pToHalf)->Unit(benchmark::kMillisecond);

void BM_ThreePlane2160pToHalf(benchmark::State& state) {
  Run(state, Source2160p().threePlanes(), 1920, 1080);
}
BENCHMARK(BM_ThreePlane2160pToHalf)->Unit(benchmark::kMillisecond);

void BM_TwoPlane1080pTo720p(benchmark::State& state) { Run(state, Source1080p().planes(), 1280, 720); }
BENCHMARK(BM_TwoPlane1080pTo720p)->Unit(benchmark::kMillisecond);

void BM_ThreePlane1080pTo720p(benchmark::State& state) {
  Run(state, Source1080p().threePlanes(), 1280, 720);
}
BENCHMARK(BM_ThreePlane1080pTo720p)->Unit(benchmark::kMillisecond);

constexpr VideoColor kPqToSdr{2, 1, true, false, 0};
constexpr VideoColor kHlgToSdr{2, 2, true, false, 0};

void BM_TenBitPq1080pAtOwnSize(benchmark::State& state) {
  Run(state, Source10Bit1080p().planes(), 1920, 1080, kPqToSdr);
}
BENCHMARK(BM_TenBitPq1080pAtOwnSize)->Unit(benchmark::kMillisecond);

void BM_TenBitPq2160pToHalf(benchmark::State& state) {
  Run(state, Source10Bit2160p().planes(), 1920, 1080, kPqToSdr);
}
BENCHMARK(BM_TenBitPq2160pToHalf)->Unit(benchmark::kMillisecond);

void BM_TenBitHlg1080pAtOwnSize(benchmark::State& state) {
  Run(state, Source10Bit1080p().planes(), 1920, 1080, kHlgToSdr);
}
BENCHMARK(BM_TenBitHlg1080pAtOwnSize)->Unit(benchmark::kMillisecond);

constexpr VideoColor kBt709{1, 0, false, false, 0};

void BM_ThreePlane1080pAtOwnSizeByLevel(benchmark::State& state, VideoVectorLevel level) {
  Run(state, Source1080p().threePlanes(), 1920, 1080, kBt709, level);
}
void BM_ThreePlane2160pToHalfByLevel(benchmark::State& state, VideoVectorLevel level) {
  Run(state, Source2160p().threePlanes(), 1920, 1080, kBt709, level);
}
void BM_TenBitPq1080pAtOwnSizeByLevel(benchmark::State& state, VideoVectorLevel level) {
  Run(state, Source10Bit1080p().planes(), 1920, 1080, kPqToSdr, level);
}
BENCHMARK_CAPTURE(BM_ThreePlane1080pAtOwnSizeByLevel, baseline, VideoVectorLevel::Baseline)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ThreePlane1080pAtOwnSizeByLevel, avx2, VideoVectorLevel::Avx2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ThreePlane2160pToHalfByLevel, baseline, VideoVectorLevel::Baseline)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ThreePlane2160pToHalfByLevel, avx2, VideoVectorLevel::Avx2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TenBitPq1080pAtOwnSizeByLevel, baseline, VideoVectorLevel::Baseline)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TenBitPq1080pAtOwnSizeByLevel, avx2, VideoVectorLevel::Avx2)->Unit(benchmark::kMillisecond);

}  // namespace
