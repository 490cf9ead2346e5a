// The conversion plan: checks the planes and the target, has libswscale scale the planes
// when the sizes call for it, and runs each target row through the fixed or the float row
// code in the best forms the processor has, up to the converter's limit.
#include "playback/video/video_frame_converter.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <cstring>

#include "playback/video/swscale_library.h"
#include "playback/video/video_curve_tables.h"
#include "playback/video/video_fixed_rows.h"
#include "playback/video/video_float_rows.h"

namespace tl::skia {
namespace {

using namespace video_conversion;

constexpr int kMaxSide = 16384;

size_t BytesPerPixel(VideoOutputFormat format) {
  return format == VideoOutputFormat::RgbaFloat ? 16 : 4;
}

// The hand-written forms a converter uses: the best the processor has, up to its limit.
struct Kernels {
  LookupRowFunction lookupRow = LookupRowPlain;
  PqCodesFunction pqCodes = nullptr;
  PqCodesBi16Function pqCodesBi16 = nullptr;
  FixedPixelsFunction fixedPixels = FixedPixelsPlain;
  bool wholeRowsAvx512 = false;  // ConvertRowFixedAvx512 and HalveRowFixedAvx512
};

Kernels ChooseKernels(VideoVectorLevel highest) {
  Kernels k;
#if defined(__x86_64__) && defined(__GNUC__)
  if (highest >= VideoVectorLevel::Avx2 && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
    k.lookupRow = LookupRowAvx2;
    k.fixedPixels = FixedPixelsAvx2;
  }
  if (highest >= VideoVectorLevel::Avx512 && __builtin_cpu_supports("avx512f") &&
      __builtin_cpu_supports("avx512bw")) {
    k.pqCodes = PqCodesAvx512;
    k.pqCodesBi16 = PqCodesBi16Avx512;
    k.wholeRowsAvx512 = true;
  }
#else
  (void)highest;
#endif
  return k;
}

const Kernels& KernelsUpTo(VideoVectorLevel highest) {
  static const std::array<Kernels, 3> kernels = {ChooseKernels(VideoVectorLevel::Baseline),
                                                 ChooseKernels(VideoVectorLevel::Avx2),
                                                 ChooseKernels(VideoVectorLevel::Avx512)};
  return kernels[static_cast<size_t>(highest)];
}

}  // namespace

// The scaler to 4:4:4 at the target size, remade when the sizes or the layout change.
struct VideoFrameConverter::Scaler {
  explicit Scaler(const SwscaleLibrary& library) : swscale(library) {}
  ~Scaler() { swscale.free_context(context); }

  const SwscaleLibrary& swscale;
  SwsContext* context = nullptr;
  int sourceWidth = 0;
  int sourceHeight = 0;
  int targetWidth = 0;
  int targetHeight = 0;
  bool tenBit = false;
  bool threePlane = false;
  size_t planeStride = 0;  // samples per row
  size_t planeSize = 0;    // samples per plane, with slack after the last row
  std::vector<uint16_t> planes;  // Y, Cb, Cr at the target size
  std::vector<uint8_t> copy;     // padded copy of a source without slack in its rows
};

void PrepareVideoScaler() { (void)LoadSwscaleLibrary(); }

VideoFrameConverter::VideoFrameConverter(VideoVectorLevel highest) : highest_(highest) {}
VideoFrameConverter::~VideoFrameConverter() = default;

bool VideoFrameConverter::convert(const VideoPlanes& planes, const VideoColor& color,
                                  std::span<const VideoAdjustment> adjustments,
                                  const VideoTarget& target) {
  const int sw = static_cast<int>(planes.width);
  const int sh = static_cast<int>(planes.height);
  const int tw = target.width;
  const int th = target.height;
  if (planes.luma == nullptr || planes.chroma == nullptr || sw <= 0 || sh <= 0 ||
      sw > kMaxSide || sh > kMaxSide || target.pixels == nullptr || tw <= 0 || th <= 0 ||
      tw > kMaxSide || th > kMaxSide ||
      target.stride < static_cast<size_t>(tw) * BytesPerPixel(target.format) ||
      target.stride % 4 != 0 || reinterpret_cast<uintptr_t>(target.pixels) % 4 != 0) {
    return false;
  }
  const bool threePlane = planes.cr != nullptr;
  if (threePlane && planes.tenBit) return false;
  const size_t sampleBytes = planes.tenBit ? 2 : 1;
  const int chromaWidth = (sw + 1) / 2;
  const int chromaHeight = (sh + 1) / 2;
  // Bytes of one chroma row in the `chroma` plane (and in the `cr` plane when set).
  const size_t chromaRowBytes = threePlane ? chromaWidth : sampleBytes * 2 * chromaWidth;
  if (planes.lumaStride < sampleBytes * sw || planes.chromaStride < chromaRowBytes ||
      (threePlane && planes.crStride < chromaRowBytes)) {
    return false;
  }

  const bool halved = sw == 2 * tw && sh == 2 * th;
  const bool scaled = (sw != tw || sh != th) && !halved;
  if (scaled) {
    if (!scaler_) {
      // Without the library no frame of another size is converted, as when it fails.
      const SwscaleLibrary* swscale = LoadSwscaleLibrary();
      if (swscale == nullptr) return false;
      scaler_ = std::make_unique<Scaler>(*swscale);
    }
    Scaler& s = *scaler_;
    if (s.context == nullptr || s.sourceWidth != sw || s.sourceHeight != sh ||
        s.targetWidth != tw || s.targetHeight != th || s.tenBit != planes.tenBit ||
        s.threePlane != threePlane) {
      s.swscale.free_context(s.context);
      // Bilinear with the default chroma position samples 4:2:0 chroma centred, as above.
      // The 16-bit result keeps the interpolated fractions that 8 bits would round away
      // (a PQ code step is a visible step of light). Range is our maths' business, so
      // three planes are plain YUV420P.
      const AVPixelFormat format = planes.tenBit ? AV_PIX_FMT_P010LE
                                   : threePlane  ? AV_PIX_FMT_YUV420P
                                                 : AV_PIX_FMT_NV12;
      s.context = s.swscale.get_context(sw, sh, format, tw, th, AV_PIX_FMT_YUV444P16LE, SWS_BILINEAR,
                                        nullptr, nullptr, nullptr);
      if (s.context == nullptr) return false;
      s.sourceWidth = sw;
      s.sourceHeight = sh;
      s.targetWidth = tw;
      s.targetHeight = th;
      s.tenBit = planes.tenBit;
      s.threePlane = threePlane;
      s.planeStride = (static_cast<size_t>(tw) + 31) / 32 * 32;
      s.planeSize = s.planeStride * th + 64;
      s.planes.resize(s.planeSize * 3);
    }
    // The scaler reads and writes past the samples of a row up to a whole number of
    // vector registers. Its output planes have room for that; a source whose rows leave
    // less than that slack within their stride is copied into padded rows first (pixel
    // buffers have 64-byte rows, so only other memory is copied).
    const size_t lumaRowBytes = sampleBytes * sw;
    auto padded = [](size_t bytes) { return (bytes + 63) / 64 * 64; };
    const uint8_t* source[4] = {planes.luma, planes.chroma, planes.cr, nullptr};
    int sourceStrides[4] = {static_cast<int>(planes.lumaStride), static_cast<int>(planes.chromaStride),
                            threePlane ? static_cast<int>(planes.crStride) : 0, 0};
    if (planes.lumaStride < padded(lumaRowBytes) || planes.chromaStride < padded(chromaRowBytes) ||
        (threePlane && planes.crStride < padded(chromaRowBytes))) {
      const size_t copyStride = padded(std::max(lumaRowBytes, chromaRowBytes));
      const int chromaPlanes = threePlane ? 2 : 1;
      s.copy.assign(copyStride * (sh + chromaPlanes * chromaHeight) + 64, 0);
      for (int row = 0; row < sh; ++row) {
        std::memcpy(&s.copy[copyStride * row], planes.luma + planes.lumaStride * row, lumaRowBytes);
      }
      const uint8_t* chromaSource[2] = {planes.chroma, planes.cr};
      const size_t chromaStrides[2] = {planes.chromaStride, planes.crStride};
      for (int plane = 0; plane < chromaPlanes; ++plane) {
        uint8_t* first = &s.copy[copyStride * (sh + plane * chromaHeight)];
        for (int row = 0; row < chromaHeight; ++row) {
          std::memcpy(first + copyStride * row, chromaSource[plane] + chromaStrides[plane] * row,
                      chromaRowBytes);
        }
        source[1 + plane] = first;
        sourceStrides[1 + plane] = static_cast<int>(copyStride);
      }
      source[0] = s.copy.data();
      sourceStrides[0] = static_cast<int>(copyStride);
    }
    const int rowBytes = static_cast<int>(s.planeStride * 2);
    uint8_t* destination[4] = {reinterpret_cast<uint8_t*>(s.planes.data()),
                               reinterpret_cast<uint8_t*>(s.planes.data() + s.planeSize),
                               reinterpret_cast<uint8_t*>(s.planes.data() + 2 * s.planeSize), nullptr};
    const int destinationStrides[4] = {rowBytes, rowBytes, rowBytes, 0};
    const int written = s.swscale.scale(s.context, source, sourceStrides, 0, sh, destination,
                                        destinationStrides);
    if (written != th) return false;
  }

  const VideoColorUniforms uniforms = MakeVideoColorUniforms(color);
  rows_.resize(static_cast<size_t>(kChunk + 2) * 6 + static_cast<size_t>(chromaWidth + 2) * 2 + 16);

  RowJob job;
  job.width = tw;
  job.chromaWidth = chromaWidth;
  job.uniforms = &uniforms;
  job.directSdr = uniforms.outputMode == 0 && uniforms.transfer == 0 && uniforms.wide == 0;
  job.adjustments = adjustments;
  job.tables = job.directSdr ? nullptr : &GetTables();
  job.format = target.format;
  job.scratch = rows_.data();
  const Kernels& kernels = KernelsUpTo(highest_);
  job.lookupRow = kernels.lookupRow;
  job.pqCodes = kernels.pqCodes;
  job.pqCodesBi16 = kernels.pqCodesBi16;
  // The scaler and the halving write 8-bit codes as code << 8 and keep 16-bit words.
  job.planarScale = planes.tenBit ? 1.0f / 65535.0f : 1.0f / 65280.0f;
  const bool bgra = target.format == VideoOutputFormat::Bgra8;
  const bool fixed = !planes.tenBit && job.directSdr && adjustments.empty() &&
                     target.format != VideoOutputFormat::RgbaFloat;
  const FixedMatrix matrix = fixed ? MakeFixedMatrix(uniforms) : FixedMatrix{};
  auto outputRow = [&](int row) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target.pixels) + target.stride * row);
  };

  if (halved) {
    const size_t rowStride = (static_cast<size_t>(tw) + 31) / 32 * 32;
    halfRows_.resize(rowStride * 3);
    uint16_t* y = halfRows_.data();
    uint16_t* u = y + rowStride;
    uint16_t* v = u + rowStride;
    for (int row = 0; row < th; ++row) {
      const uint8_t* l0 = planes.luma + planes.lumaStride * (2 * row);
      const uint8_t* l1 = l0 + planes.lumaStride;
      const uint8_t* c = planes.chroma + planes.chromaStride * row;
      if (fixed && kernels.wholeRowsAvx512) {
        HalveRowFixedAvx512(matrix, bgra, l0, l1, c, threePlane ? planes.cr + planes.crStride * row : c + 1,
                            threePlane ? 1 : 2, tw, outputRow(row));
        continue;
      }
      if (planes.tenBit) {
        HalveRow16(reinterpret_cast<const uint16_t*>(l0), reinterpret_cast<const uint16_t*>(l1),
                   reinterpret_cast<const uint16_t*>(c), tw, y, u, v);
      } else if (threePlane) {
        HalveRow8ThreePlane(l0, l1, c, planes.cr + planes.crStride * row, tw, y, u, v);
      } else {
        HalveRow8(l0, l1, c, tw, y, u, v);
      }
      if (fixed) {
        ConvertRowFixedPlanar(matrix, bgra, y, u, v, tw, outputRow(row));
      } else {
        job.input = Input::Planar16;
        job.luma = reinterpret_cast<const uint8_t*>(y);
        job.planeCb = reinterpret_cast<const uint8_t*>(u);
        job.planeCr = reinterpret_cast<const uint8_t*>(v);
        job.out = outputRow(row);
        ConvertRow(job);
      }
    }
    return true;
  }
  if (fixed && !scaled) {
    fixedRows_.resize(static_cast<size_t>(chromaWidth + 2) * 2 + static_cast<size_t>(tw + 2) * 2);
    chromaWords_.resize(static_cast<size_t>(chromaWidth + 2));
    for (int row = 0; row < th; ++row) {
      const int k = row / 2;
      const int other = std::clamp((row % 2 == 0) ? k - 1 : k + 1, 0, chromaHeight - 1);
      const uint8_t* luma = planes.luma + planes.lumaStride * row;
      if (kernels.wholeRowsAvx512) {
        const uint8_t* a = planes.chroma + planes.chromaStride * k;
        const uint8_t* b = planes.chroma + planes.chromaStride * other;
        const uint8_t* crA = threePlane ? planes.cr + planes.crStride * k : a + 1;
        const uint8_t* crB = threePlane ? planes.cr + planes.crStride * other : b + 1;
        ConvertRowFixedAvx512(matrix, bgra, luma, a, b, crA, crB, threePlane ? 1 : 2, tw, chromaWidth,
                              chromaWords_.data(), outputRow(row));
      } else if (threePlane) {
        ConvertRowFixedThreePlane(matrix, bgra, luma, planes.chroma + planes.chromaStride * k,
                                  planes.chroma + planes.chromaStride * other,
                                  planes.cr + planes.crStride * k, planes.cr + planes.crStride * other,
                                  tw, chromaWidth, kernels.fixedPixels, fixedRows_.data(), outputRow(row));
      } else {
        ConvertRowFixed(matrix, bgra, luma, planes.chroma + planes.chromaStride * k,
                        planes.chroma + planes.chromaStride * other, tw, chromaWidth,
                        kernels.fixedPixels, fixedRows_.data(), outputRow(row));
      }
    }
    return true;
  }
  if (fixed) {
    for (int row = 0; row < th; ++row) {
      const uint16_t* base = scaler_->planes.data() + scaler_->planeStride * row;
      ConvertRowFixedPlanar(matrix, bgra, base, base + scaler_->planeSize,
                            base + 2 * scaler_->planeSize, tw, outputRow(row));
    }
    return true;
  }
  for (int row = 0; row < th; ++row) {
    job.out = outputRow(row);
    if (scaled) {
      const uint16_t* base = scaler_->planes.data() + scaler_->planeStride * row;
      job.input = Input::Planar16;
      job.luma = reinterpret_cast<const uint8_t*>(base);
      job.planeCb = reinterpret_cast<const uint8_t*>(base + scaler_->planeSize);
      job.planeCr = reinterpret_cast<const uint8_t*>(base + 2 * scaler_->planeSize);
    } else {
      // Chroma row k sits between luma rows 2k and 2k + 1: an even row takes a quarter of
      // the chroma row above, an odd row a quarter of the one below.
      const int k = row / 2;
      const int other = std::clamp((row % 2 == 0) ? k - 1 : k + 1, 0, chromaHeight - 1);
      job.input = planes.tenBit ? Input::Bi16 : threePlane ? Input::Tri8 : Input::Bi8;
      job.luma = planes.luma + planes.lumaStride * row;
      job.chromaA = planes.chroma + planes.chromaStride * k;
      job.chromaB = planes.chroma + planes.chromaStride * other;
      if (threePlane) {
        job.crA = planes.cr + planes.crStride * k;
        job.crB = planes.cr + planes.crStride * other;
      }
      job.weightA = 0.75f;
      job.weightB = 0.25f;
    }
    ConvertRow(job);
  }
  return true;
}

}  // namespace tl::skia
