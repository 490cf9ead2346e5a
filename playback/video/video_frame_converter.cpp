#include "playback/video/video_frame_converter.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "playback/video/video_color_matrices.h"

namespace tl::skia {
namespace {

static_assert(std::endian::native == std::endian::little,
              "pixels are packed as little-endian words");

// The row code is written as plain loops over float rows so the compiler vectorises it;
// each row is converted by one function that exists in an AVX-512, an AVX2 and a baseline
// build, chosen once at load time.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define TL_VECTOR_CLONES \
  __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define TL_VECTOR_CLONES
#endif
#define TL_INLINE inline __attribute__((always_inline))
// The rows handed to one helper never overlap.
#define TL_RESTRICT __restrict__

constexpr int kMaxSide = 16384;

// The target is usually the window's shared image, last read by the display server: its
// lines are fetched a few kilobytes before they are written (as the row runs on into the
// next one), else every line's write waits for memory.
constexpr int kPrefetchPixels = 512;

TL_INLINE void PrefetchTarget(const uint32_t* at) { __builtin_prefetch(at + kPrefetchPixels, 1, 3); }

// A function tabulated on [0, limit] with linear interpolation; inputs are clamped. Each
// step keeps its value and its rise side by side, so one 8-byte read serves a lookup.
struct Table {
  static constexpr int kSteps = 8192;
  float limit = 1.0f;
  float scale = 0.0f;  // kSteps / limit
  std::array<float, 2 * (kSteps + 1)> pairs{};  // value at step i, then value(i + 1) - value(i)
};

template <typename F>
Table MakeTable(float limit, F f) {
  Table t;
  t.limit = limit;
  t.scale = Table::kSteps / limit;
  float next = f(0.0f);
  for (int i = 0; i <= Table::kSteps; ++i) {
    const float value = next;
    next = i < Table::kSteps ? f(limit * (i + 1) / Table::kSteps) : value;
    t.pairs[2 * i] = value;
    t.pairs[2 * i + 1] = next - value;
  }
  return t;
}

// sRGB encoding straight to the 8-bit code, for linear values quantised to 1/kSteps. The
// curve's steepest part (slope 12.92 near black) moves at most a tenth of a code within
// half a step, so the byte is as near as the float curve rounded.
struct ByteTable {
  static constexpr int kSteps = 16384;
  std::array<uint8_t, kSteps + 1> codes{};
};

// A function on consecutive segments, each a cubic in the position t (0..1) within it:
// ((c3 t + c2) t + c1) t + c0. Fitted through four Chebyshev points per segment, so 32
// segments hold the curves below to a few parts in a hundred thousand, well within what
// an 8-bit code shows; the vector code keeps each coefficient in two registers.
struct Cubics {
  static constexpr int kSegments = 32;
  alignas(64) std::array<float, kSegments> c0{}, c1{}, c2{}, c3{};
};

// Segment i spans [start(i), start(i + 1)].
template <typename F, typename S>
Cubics FitCubics(int segments, F f, S start) {
  Cubics cubics;
  for (int i = 0; i < segments; ++i) {
    const double a = start(i), b = start(i + 1);
    double t[4], y[4];
    for (int k = 0; k < 4; ++k) {
      t[k] = 0.5 - 0.5 * std::cos(3.14159265358979323846 * (2 * k + 1) / 8);
      y[k] = f(a + t[k] * (b - a));
    }
    // The interpolating polynomial in Lagrange form, multiplied out.
    double c[4] = {};
    for (int k = 0; k < 4; ++k) {
      double p[4] = {1, 0, 0, 0};
      double d = 1;
      int degree = 0;
      for (int j = 0; j < 4; ++j) {
        if (j == k) continue;
        d *= t[k] - t[j];
        for (int m = degree + 1; m > 0; --m) p[m] = p[m - 1] - p[m] * t[j];
        p[0] *= -t[j];
        ++degree;
      }
      for (int m = 0; m < 4; ++m) c[m] += y[k] * p[m] / d;
    }
    cubics.c0[i] = static_cast<float>(c[0]);
    cubics.c1[i] = static_cast<float>(c[1]);
    cubics.c2[i] = static_cast<float>(c[2]);
    cubics.c3[i] = static_cast<float>(c[3]);
  }
  return cubics;
}

// The sRGB power segment is fitted per half octave of the linear value, from 2^-9 (below
// the curve's linear part) to 1: the float's exponent and first mantissa bit pick it.
constexpr int kSrgbFirstHalfOctave = (127 - 9) * 2;
constexpr int kSrgbHalfOctaves = 18;

float HalfOctaveStart(int i) {
  const uint32_t bits = static_cast<uint32_t>(kSrgbFirstHalfOctave + i) << 22;
  return std::bit_cast<float>(bits);
}

struct Tables {
  Table pqNits100;  // ST 2084 EOTF in units of 100 nits
  Table hlg;        // HLG inverse OETF
  Table gamma24;
  Table pow02;      // x^0.2 on 0..1 for the HLG system gamma (x at least 0.000001)
  Table srgb;       // sRGB encoding of 0..1
  ByteTable srgbCodes;
  Cubics pqSdr;      // ST 2084 EOTF in units of 203 nits (SDR white) on 0..1
  Cubics srgbPower;  // the power part of the sRGB curve, by half octaves
};

const Tables& GetTables() {
  static const Tables tables = [] {
    Tables t;
    t.pqNits100 = MakeTable(1.0f, [](float x) { return PqEotfNits(x) / 100.0f; });
    // Saturated out-of-range codes give signals up to about 2.1; 4 covers every code.
    t.hlg = MakeTable(4.0f, HlgInverseOetf);
    t.gamma24 = MakeTable(4.0f, [](float x) { return std::pow(x, 2.4f); });
    t.pow02 = MakeTable(1.0f, [](float x) { return std::pow(std::max(x, 0.000001f), 0.2f); });
    t.srgb = MakeTable(1.0f, SrgbEncode);
    t.pqSdr = FitCubics(
        Cubics::kSegments, [](double x) { return PqEotfNits(static_cast<float>(x)) / 203.0; },
        [](int i) { return static_cast<double>(i) / Cubics::kSegments; });
    t.srgbPower = FitCubics(kSrgbHalfOctaves, [](double x) { return SrgbEncodePower(static_cast<float>(x)); },
                            HalfOctaveStart);
    for (int i = 0; i <= ByteTable::kSteps; ++i) {
      const float code = SrgbEncode(static_cast<float>(i) / ByteTable::kSteps) * 255.0f;
      t.srgbCodes.codes[i] = static_cast<uint8_t>(std::clamp(std::lround(code), 0L, 255L));
    }
    return t;
  }();
  return tables;
}

// 4:2:0 with Cb Cr pairs (8 or 16-bit), 4:2:0 in three 8-bit planes, or 4:4:4 16-bit.
enum class Input { Bi8, Tri8, Bi16, Planar16 };

// The row helpers that exist in more than one instruction-set form.
using LookupRowFunction = void (*)(const Table&, float*, int);
// Returns how many of the pixels it converted; null where there is no such form.
using PqCodesFunction = int (*)(const VideoColorUniforms&, const Tables&, const float*, const float*, const float*,
                                bool, uint32_t*, int);
// The same from a 16-bit luma row and chroma rows before widening (edges repeated).
using PqCodesBi16Function = int (*)(const VideoColorUniforms&, const Tables&, const uint16_t*, const float*,
                                    const float*, bool, uint32_t*, int);

struct RowJob {
  Input input = Input::Bi8;
  int width = 0;
  // 4:2:0: luma row and the two chroma rows with their vertical weights; the chroma rows
  // hold Cb Cr pairs, or (Tri8) Cb alone with crA and crB the Cr rows.
  const uint8_t* luma = nullptr;
  const uint8_t* chromaA = nullptr;
  const uint8_t* chromaB = nullptr;
  const uint8_t* crA = nullptr;
  const uint8_t* crB = nullptr;
  float weightA = 1.0f;
  float weightB = 0.0f;
  int chromaWidth = 0;
  // Planar 4:4:4 at the target size, 16-bit, and the factor that makes a word a fraction
  // of the source's word.
  const uint8_t* planeCb = nullptr;
  const uint8_t* planeCr = nullptr;
  float planarScale = 1.0f;

  const VideoColorUniforms* uniforms = nullptr;
  bool directSdr = false;  // SDR output of an SDR BT.601/709 stream: matrix and clamp only
  std::span<const VideoAdjustment> adjustments;
  const Tables* tables = nullptr;
  VideoOutputFormat format = VideoOutputFormat::Bgra8;
  void* out = nullptr;
  float* scratch = nullptr;  // 2 chroma rows of chromaWidth + 2 floats, 6 of kChunk + 2
  LookupRowFunction lookupRow = nullptr;
  PqCodesFunction pqCodes = nullptr;
  PqCodesBi16Function pqCodesBi16 = nullptr;
};

TL_INLINE float Lookup(const Table& t, float x) {
  const float p = std::clamp(x, 0.0f, t.limit) * t.scale;
  const int i = static_cast<int>(p);
  const float f = p - static_cast<float>(i);
  return t.pairs[2 * i] + f * t.pairs[2 * i + 1];
}

void LookupRowPlain(const Table& t, float* TL_RESTRICT v, int n) {
  for (int i = 0; i < n; ++i) v[i] = Lookup(t, v[i]);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The compiler does not vectorise table reads for the generic tuning; gathers do. One
// 64-bit gather element fetches a step's value and rise together: two four-element gathers
// per eight lookups, which costs far less than two eight-element ones.
__attribute__((target("avx2,fma"))) void LookupRowAvx2(const Table& t, float* TL_RESTRICT v, int n) {
  const __m256 zero = _mm256_setzero_ps();
  const __m256 limit = _mm256_set1_ps(t.limit);
  const __m256 scale = _mm256_set1_ps(t.scale);
  const auto* pairs = reinterpret_cast<const double*>(t.pairs.data());
  // The masked form: the plain one leaves its source register unset, which GCC warns about.
  const __m256d none = _mm256_setzero_pd();
  const __m256d every = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256 x = _mm256_min_ps(_mm256_max_ps(_mm256_loadu_ps(v + i), zero), limit);
    const __m256 p = _mm256_mul_ps(x, scale);
    const __m256i index = _mm256_cvttps_epi32(p);
    const __m256 f = _mm256_sub_ps(p, _mm256_cvtepi32_ps(index));
    // Steps 0 1 4 5 in the low gather and 2 3 6 7 in the high one, so that splitting the
    // pairs by lane puts the values back in order.
    const __m256i order = _mm256_permute4x64_epi64(index, _MM_SHUFFLE(3, 1, 2, 0));
    const __m256 lo = _mm256_castpd_ps(
        _mm256_mask_i32gather_pd(none, pairs, _mm256_castsi256_si128(order), every, 8));
    const __m256 hi = _mm256_castpd_ps(
        _mm256_mask_i32gather_pd(none, pairs, _mm256_extracti128_si256(order, 1), every, 8));
    const __m256 a = _mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
    const __m256 rise = _mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
    _mm256_storeu_ps(v + i, _mm256_fmadd_ps(f, rise, a));
  }
  LookupRowPlain(t, v + i, n - i);
}
#endif


TL_INLINE void ScaleRow(float* TL_RESTRICT v, int n, float s) {
  for (int i = 0; i < n; ++i) v[i] *= s;
}

TL_INLINE void Multiply3(float* TL_RESTRICT r, float* TL_RESTRICT g, float* TL_RESTRICT b, int n,
                         const float (&m)[3][3]) {
  for (int i = 0; i < n; ++i) {
    const float x = r[i], y = g[i], z = b[i];
    r[i] = m[0][0] * x + m[0][1] * y + m[0][2] * z;
    g[i] = m[1][0] * x + m[1][1] * y + m[1][2] * z;
    b[i] = m[2][0] * x + m[2][1] * y + m[2][2] * z;
  }
}

// Two chroma rows blended vertically into Cb and Cr (as fractions of the word); the Cb
// and Cr samples are kStep apart within their rows (2 for pairs, 1 for separate planes).
template <typename T, int kStep>
TL_INLINE void BlendChroma(const T* TL_RESTRICT cbA, const T* TL_RESTRICT cbB,
                           const T* TL_RESTRICT crA, const T* TL_RESTRICT crB, float wa, float wb,
                           float scale, int cw, float* TL_RESTRICT cb, float* TL_RESTRICT cr) {
  wa *= scale;
  wb *= scale;
  for (int m = 0; m < cw; ++m) {
    cb[m] = wa * static_cast<float>(cbA[kStep * m]) + wb * static_cast<float>(cbB[kStep * m]);
    cr[m] = wa * static_cast<float>(crA[kStep * m]) + wb * static_cast<float>(crB[kStep * m]);
  }
}

template <typename T>
TL_INLINE void WidenRow(const T* TL_RESTRICT in, float scale, float* TL_RESTRICT out, int n) {
  for (int i = 0; i < n; ++i) out[i] = static_cast<float>(in[i]) * scale;
}

TL_INLINE void MatrixRow(const VideoColorUniforms& u, const float* TL_RESTRICT y,
                         const float* TL_RESTRICT cb, const float* TL_RESTRICT cr,
                         float* TL_RESTRICT r, float* TL_RESTRICT g, float* TL_RESTRICT b, int n) {
  const float r0 = u.rowR[0], r2 = u.rowR[2], r3 = u.rowR[3];
  const float g0 = u.rowG[0], g1 = u.rowG[1], g2 = u.rowG[2], g3 = u.rowG[3];
  const float b0 = u.rowB[0], b1 = u.rowB[1], b3 = u.rowB[3];
  for (int i = 0; i < n; ++i) {
    r[i] = std::max(r0 * y[i] + r2 * cr[i] + r3, 0.0f);
    g[i] = std::max(g0 * y[i] + g1 * cb[i] + g2 * cr[i] + g3, 0.0f);
    b[i] = std::max(b0 * y[i] + b1 * cb[i] + b3, 0.0f);
  }
}

// Steps 3 and 4 of the conversion (transfer, primaries, tone mapping, encoding).
// `spare` is a row the function may overwrite. Without `encode`, SDR output stays linear
// for PackCodesRow to encode.
TL_INLINE void TransferRow(const VideoColorUniforms& u, const Tables& t, LookupRowFunction LookupRow, float* TL_RESTRICT r,
                           float* TL_RESTRICT g, float* TL_RESTRICT b, float* TL_RESTRICT spare,
                           int n, bool encode) {
  const bool edr = u.outputMode == 1;
  if (u.transfer == 1) {
    LookupRow(t.pqNits100, r, n);
    LookupRow(t.pqNits100, g, n);
    LookupRow(t.pqNits100, b, n);
    if (!edr) {
      ScaleRow(r, n, 100.0f / 203.0f);
      ScaleRow(g, n, 100.0f / 203.0f);
      ScaleRow(b, n, 100.0f / 203.0f);
    }
  } else {
    const Table& curve = u.transfer == 2 ? t.hlg : t.gamma24;
    LookupRow(curve, r, n);
    LookupRow(curve, g, n);
    LookupRow(curve, b, n);
    if (u.transfer == 2 && !edr) {
      float* gain = spare;
      const float limit = t.pow02.limit;
      int superWhite = 0;
      for (int i = 0; i < n; ++i) {
        gain[i] = kLumaBt2020.Weigh(r[i], g[i], b[i]);
        superWhite |= gain[i] > limit ? 1 : 0;
      }
      if (superWhite != 0) {
        // Super-white signals leave the table: the exact power for them.
        for (int i = 0; i < n; ++i) {
          gain[i] = gain[i] > t.pow02.limit ? std::pow(gain[i], 0.2f) : Lookup(t.pow02, gain[i]);
        }
      } else {
        LookupRow(t.pow02, gain, n);
      }
      for (int i = 0; i < n; ++i) {
        const float k = gain[i] * (1000.0f / 203.0f);
        r[i] *= k;
        g[i] *= k;
        b[i] *= k;
      }
    }
  }
  if (edr) {
    if (u.wide == 0) Multiply3(r, g, b, n, kBt709ToBt2020);
    return;
  }
  if (u.wide == 1) Multiply3(r, g, b, n, kBt2020ToBt709);
  if (u.transfer != 0) {
    constexpr float w2 = (1000.0f / 203.0f) * (1000.0f / 203.0f);
    for (int i = 0; i < n; ++i) {
      const float y = kLumaBt709.Weigh(r[i], g[i], b[i]);
      const float l = y > 0.0f ? y : 0.0f;
      const float s = (1.0f + l / w2) / (1.0f + l);
      r[i] *= s;
      g[i] *= s;
      b[i] *= s;
    }
  }
  if (!encode) return;
  LookupRow(t.srgb, r, n);
  LookupRow(t.srgb, g, n);
  LookupRow(t.srgb, b, n);
}

TL_INLINE void AdjustRow(const VideoAdjustment& a, float* TL_RESTRICT r, float* TL_RESTRICT g,
                         float* TL_RESTRICT b, int n) {
  const float c = a.contrast;
  const float k = a.brightness;
  const float s = a.saturation;
  const LumaCoefficients weights = a.wideLuma ? kLumaBt2020 : kLumaBt709;
  for (int i = 0; i < n; ++i) {
    const float x = ((r[i] - 0.5f) * c + 0.5f) * k;
    const float y = ((g[i] - 0.5f) * c + 0.5f) * k;
    const float z = ((b[i] - 0.5f) * c + 0.5f) * k;
    const float l = weights.Weigh(x, y, z);
    r[i] = std::max(l + (x - l) * s, 0.0f);
    g[i] = std::max(l + (y - l) * s, 0.0f);
    b[i] = std::max(l + (z - l) * s, 0.0f);
  }
}

// Signed conversion: the vector units have no float-to-unsigned one.
TL_INLINE uint32_t ToByte(float v) {
  float x = v * 255.0f + 0.5f;
  x = x > 0.0f ? x : 0.0f;
  x = x < 255.0f ? x : 255.0f;
  return static_cast<uint32_t>(static_cast<int32_t>(x));
}

// Bytes c0, c1, c2, 255 in memory order, as one little-endian word per pixel.
TL_INLINE void PackRow(const float* TL_RESTRICT c0, const float* TL_RESTRICT c1,
                       const float* TL_RESTRICT c2, uint32_t* TL_RESTRICT out, int n) {
  for (int i = 0; i < n; ++i) {
    out[i] = ToByte(c0[i]) | (ToByte(c1[i]) << 8) | (ToByte(c2[i]) << 16) | 0xFF000000u;
  }
}

// Pixels converted together: the rows of one chunk stay in the first-level cache.
constexpr int kChunk = 512;

// PackRow of linear SDR colour, sRGB-encoded by the byte table: the steps are worked out
// for the whole chunk first (that part vectorises), then read one by one (gathers of the
// bytes measured no faster).
TL_INLINE void PackCodesRow(const float* TL_RESTRICT c0, const float* TL_RESTRICT c1,
                            const float* TL_RESTRICT c2, const ByteTable& t,
                            uint32_t* TL_RESTRICT out, int n) {
  int32_t steps[3][kChunk];
  constexpr float kScale = ByteTable::kSteps;
  auto step = [](float v) {
    v = v > 0.0f ? v : 0.0f;
    v = v < 1.0f ? v : 1.0f;
    return static_cast<int32_t>(v * kScale + 0.5f);
  };
  for (int i = 0; i < n; ++i) {
    steps[0][i] = step(c0[i]);
    steps[1][i] = step(c1[i]);
    steps[2][i] = step(c2[i]);
  }
  const uint8_t* codes = t.codes.data();
  for (int i = 0; i < n; ++i) {
    out[i] = static_cast<uint32_t>(codes[steps[0][i]]) | (static_cast<uint32_t>(codes[steps[1][i]]) << 8) |
             (static_cast<uint32_t>(codes[steps[2][i]]) << 16) | 0xFF000000u;
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define TL_AVX512 __attribute__((target("avx512f")))
// GCC 12 takes the undefined sources that its AVX-512 intrinsics pass along internally
// for uninitialised reads.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

TL_AVX512 TL_INLINE __m512 CubicAvx512(const Cubics& c, __m512i segment, __m512 t) {
  const auto pick = [segment](const std::array<float, Cubics::kSegments>& table) TL_AVX512 {
    return _mm512_permutex2var_ps(_mm512_load_ps(table.data()), segment, _mm512_load_ps(table.data() + 16));
  };
  __m512 v = pick(c.c3);
  v = _mm512_fmadd_ps(v, t, pick(c.c2));
  v = _mm512_fmadd_ps(v, t, pick(c.c1));
  return _mm512_fmadd_ps(v, t, pick(c.c0));
}

// PQ signal to linear SDR light (1 = 203 nits), as the pqNits100 table and the scale.
TL_AVX512 TL_INLINE __m512 PqSdrAvx512(const Cubics& c, __m512 x) {
  x = _mm512_min_ps(_mm512_max_ps(x, _mm512_setzero_ps()), _mm512_set1_ps(1.0f));
  const __m512 p = _mm512_mul_ps(x, _mm512_set1_ps(static_cast<float>(Cubics::kSegments)));
  const __m512i segment = _mm512_min_epi32(_mm512_cvttps_epi32(p), _mm512_set1_epi32(Cubics::kSegments - 1));
  return CubicAvx512(c, segment, _mm512_sub_ps(p, _mm512_cvtepi32_ps(segment)));
}

// Linear SDR light to its 8-bit sRGB code, as the byte table rounds it.
TL_AVX512 TL_INLINE __m512i SrgbCodesAvx512(const Cubics& c, __m512 v) {
  // The top segment ends just below 1, where the curve gives code 255 either way.
  v = _mm512_min_ps(_mm512_max_ps(v, _mm512_setzero_ps()), _mm512_set1_ps(0.99999994f));
  const __m512i bits = _mm512_castps_si512(v);
  const __m512i segment = _mm512_sub_epi32(_mm512_srli_epi32(bits, 22), _mm512_set1_epi32(kSrgbFirstHalfOctave));
  const __m512 t = _mm512_mul_ps(_mm512_cvtepi32_ps(_mm512_and_si512(bits, _mm512_set1_epi32((1 << 22) - 1))),
                                 _mm512_set1_ps(1.0f / (1 << 22)));
  const __m512 power = CubicAvx512(c, segment, t);
  const __m512 linear = _mm512_mul_ps(v, _mm512_set1_ps(kSrgbLinearSlope));
  const __mmask16 dark = _mm512_cmp_ps_mask(v, _mm512_set1_ps(kSrgbLinearLimit), _CMP_LE_OQ);
  const __m512 encoded = _mm512_mask_blend_ps(dark, power, linear);
  return _mm512_cvttps_epi32(_mm512_fmadd_ps(encoded, _mm512_set1_ps(255.0f), _mm512_set1_ps(0.5f)));
}

// MatrixRow, TransferRow and PackCodesRow of PQ video to SDR bytes in one pass, sixteen
// pixels at a time in registers, the curves as cubic segments picked by register
// permutes instead of table reads. Returns how many pixels it did (whole groups of
// sixteen); the caller does the rest.
template <typename Load>
TL_AVX512 TL_INLINE int PqCodesLoopAvx512(const VideoColorUniforms& u, const Tables& t, Load load, bool bgra,
                                          uint32_t* TL_RESTRICT out, int n) {
  const __m512 zero = _mm512_setzero_ps();
  const __m512 one = _mm512_set1_ps(1.0f);
  const __m512 r0 = _mm512_set1_ps(u.rowR[0]), r2 = _mm512_set1_ps(u.rowR[2]), r3 = _mm512_set1_ps(u.rowR[3]);
  const __m512 g0 = _mm512_set1_ps(u.rowG[0]), g1 = _mm512_set1_ps(u.rowG[1]), g2 = _mm512_set1_ps(u.rowG[2]),
               g3 = _mm512_set1_ps(u.rowG[3]);
  const __m512 b0 = _mm512_set1_ps(u.rowB[0]), b1 = _mm512_set1_ps(u.rowB[1]), b3 = _mm512_set1_ps(u.rowB[3]);
  const bool wide = u.wide == 1;
  __m512 m[3][3];
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) m[row][col] = _mm512_set1_ps(kBt2020ToBt709[row][col]);
  }
  const __m512 lr = _mm512_set1_ps(kLumaBt709.kr), lg = _mm512_set1_ps(kLumaBt709.kg),
               lb = _mm512_set1_ps(kLumaBt709.kb);
  const __m512 inverseW2 = _mm512_set1_ps(1.0f / ((1000.0f / 203.0f) * (1000.0f / 203.0f)));
  const __m512 two = _mm512_set1_ps(2.0f);
  const __m512i opaque = _mm512_set1_epi32(static_cast<int32_t>(0xFF000000u));
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    PrefetchTarget(out + i);
    __m512 vy, vcb, vcr;
    load(i, vy, vcb, vcr);
    __m512 r = _mm512_add_ps(_mm512_add_ps(_mm512_mul_ps(r0, vy), _mm512_mul_ps(r2, vcr)), r3);
    __m512 g = _mm512_add_ps(
        _mm512_add_ps(_mm512_add_ps(_mm512_mul_ps(g0, vy), _mm512_mul_ps(g1, vcb)), _mm512_mul_ps(g2, vcr)), g3);
    __m512 b = _mm512_add_ps(_mm512_add_ps(_mm512_mul_ps(b0, vy), _mm512_mul_ps(b1, vcb)), b3);
    r = PqSdrAvx512(t.pqSdr, r);
    g = PqSdrAvx512(t.pqSdr, g);
    b = PqSdrAvx512(t.pqSdr, b);
    if (wide) {
      const __m512 x = r, z = g, w = b;
      r = _mm512_add_ps(_mm512_add_ps(_mm512_mul_ps(m[0][0], x), _mm512_mul_ps(m[0][1], z)), _mm512_mul_ps(m[0][2], w));
      g = _mm512_add_ps(_mm512_add_ps(_mm512_mul_ps(m[1][0], x), _mm512_mul_ps(m[1][1], z)), _mm512_mul_ps(m[1][2], w));
      b = _mm512_add_ps(_mm512_add_ps(_mm512_mul_ps(m[2][0], x), _mm512_mul_ps(m[2][1], z)), _mm512_mul_ps(m[2][2], w));
    }
    const __m512 l = _mm512_max_ps(
        _mm512_add_ps(_mm512_add_ps(_mm512_mul_ps(lr, r), _mm512_mul_ps(lg, g)), _mm512_mul_ps(lb, b)), zero);
    // The tone mapper's (1 + l / w^2) / (1 + l), the division as a reciprocal estimate
    // refined once (to within a few float steps).
    const __m512 d = _mm512_add_ps(one, l);
    __m512 inverse = _mm512_rcp14_ps(d);
    inverse = _mm512_mul_ps(inverse, _mm512_fnmadd_ps(d, inverse, two));
    const __m512 scale = _mm512_mul_ps(_mm512_fmadd_ps(l, inverseW2, one), inverse);
    const __m512i cr8 = SrgbCodesAvx512(t.srgbPower, _mm512_mul_ps(r, scale));
    const __m512i cg8 = SrgbCodesAvx512(t.srgbPower, _mm512_mul_ps(g, scale));
    const __m512i cb8 = SrgbCodesAvx512(t.srgbPower, _mm512_mul_ps(b, scale));
    const __m512i nearByte = bgra ? cb8 : cr8, farByte = bgra ? cr8 : cb8;
    const __m512i pixels = _mm512_or_si512(_mm512_or_si512(nearByte, _mm512_slli_epi32(cg8, 8)),
                                           _mm512_or_si512(_mm512_slli_epi32(farByte, 16), opaque));
    _mm512_storeu_si512(out + i, pixels);
  }
  return i;
}

// From rows already widened to floats.
TL_AVX512 int PqCodesAvx512(const VideoColorUniforms& u, const Tables& t, const float* TL_RESTRICT y,
                            const float* TL_RESTRICT cb, const float* TL_RESTRICT cr, bool bgra,
                            uint32_t* TL_RESTRICT out, int n) {
  const auto load = [=](int i, __m512& vy, __m512& vcb, __m512& vcr) TL_AVX512 {
    vy = _mm512_loadu_ps(y + i);
    vcb = _mm512_loadu_ps(cb + i);
    vcr = _mm512_loadu_ps(cr + i);
  };
  return PqCodesLoopAvx512(u, t, load, bgra, out, n);
}

// From a whole 16-bit luma row and the padded chroma rows of ConvertRow, widened here as
// WidenRow and WidenChromaRange do.
TL_AVX512 int PqCodesBi16Avx512(const VideoColorUniforms& u, const Tables& t, const uint16_t* TL_RESTRICT luma,
                                const float* TL_RESTRICT paddedCb, const float* TL_RESTRICT paddedCr, bool bgra,
                                uint32_t* TL_RESTRICT out, int n) {
  const __m512 toFraction = _mm512_set1_ps(1.0f / 65535.0f);
  const __m256 quarter = _mm256_set1_ps(0.25f), threeQuarters = _mm256_set1_ps(0.75f);
  // Even pixels from the first eight, odd ones from the second eight, alternately.
  const __m512i alternate = _mm512_setr_epi32(0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
  const auto widen = [&](const float* padded) TL_AVX512 {
    const __m256 a = _mm256_loadu_ps(padded), b = _mm256_loadu_ps(padded + 1), c = _mm256_loadu_ps(padded + 2);
    const __m256 even = _mm256_add_ps(_mm256_mul_ps(quarter, a), _mm256_mul_ps(threeQuarters, b));
    const __m256 odd = _mm256_add_ps(_mm256_mul_ps(threeQuarters, b), _mm256_mul_ps(quarter, c));
    return _mm512_permutex2var_ps(_mm512_castps256_ps512(even), alternate, _mm512_castps256_ps512(odd));
  };
  const auto load = [&](int i, __m512& vy, __m512& vcb, __m512& vcr) TL_AVX512 {
    const __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(luma + i));
    vy = _mm512_mul_ps(_mm512_cvtepi32_ps(_mm512_cvtepu16_epi32(words)), toFraction);
    vcb = widen(paddedCb + i / 2);
    vcr = widen(paddedCr + i / 2);
  };
  return PqCodesLoopAvx512(u, t, load, bgra, out, n);
}
#pragma GCC diagnostic pop
#endif


// Half-resolution chroma widened to full resolution for pixels x0 .. x0 + count (x0 even),
// centred siting: pixel 2m sits a quarter of a chroma step left of chroma m, pixel 2m + 1 a
// quarter right. `padded` holds the chroma row with its edge samples repeated once on each
// side. Writes count rounded up to even.
TL_INLINE void WidenChromaRange(const float* TL_RESTRICT padded, int x0, int count,
                                float* TL_RESTRICT out) {
  const float* c = padded + x0 / 2;
  const int pairs = (count + 1) / 2;
  for (int m = 0; m < pairs; ++m) {
    out[2 * m] = 0.25f * c[m] + 0.75f * c[m + 1];
    out[2 * m + 1] = 0.75f * c[m + 1] + 0.25f * c[m + 2];
  }
}

TL_VECTOR_CLONES void ConvertRow(const RowJob& job) {
  const int width = job.width;
  const int cw = job.chromaWidth;
  float* paddedCb = job.scratch;
  float* paddedCr = paddedCb + cw + 2;
  float* y = paddedCr + cw + 2;
  float* cb = y + kChunk + 2;
  float* cr = cb + kChunk + 2;
  float* r = cr + kChunk + 2;
  float* g = r + kChunk + 2;
  float* b = g + kChunk + 2;

  const bool subsampled = job.input != Input::Planar16;
  // Tone-mapped (PQ or HLG) SDR bytes with nothing after the encoding: linear colour to
  // code by table. SDR-gamma streams keep the float curve, whose codes stay as they were.
  const bool codes = job.uniforms->transfer != 0 && job.uniforms->outputMode == 0 &&
                     job.adjustments.empty() && job.format != VideoOutputFormat::RgbaFloat;
  const bool bgra = job.format == VideoOutputFormat::Bgra8;
  if (job.input == Input::Bi8) {
    BlendChroma<uint8_t, 2>(job.chromaA, job.chromaB, job.chromaA + 1, job.chromaB + 1,
                            job.weightA, job.weightB, 1.0f / 255.0f, cw, paddedCb + 1, paddedCr + 1);
  } else if (job.input == Input::Tri8) {
    BlendChroma<uint8_t, 1>(job.chromaA, job.chromaB, job.crA, job.crB, job.weightA, job.weightB,
                            1.0f / 255.0f, cw, paddedCb + 1, paddedCr + 1);
  } else if (job.input == Input::Bi16) {
    const auto* a = reinterpret_cast<const uint16_t*>(job.chromaA);
    const auto* b = reinterpret_cast<const uint16_t*>(job.chromaB);
    BlendChroma<uint16_t, 2>(a, b, a + 1, b + 1, job.weightA, job.weightB, 1.0f / 65535.0f, cw,
                             paddedCb + 1, paddedCr + 1);
  }
  if (subsampled) {
    paddedCb[0] = paddedCb[1];
    paddedCr[0] = paddedCr[1];
    paddedCb[cw + 1] = paddedCb[cw];
    paddedCr[cw + 1] = paddedCr[cw];
  }

  int start = 0;
  if (codes && job.input == Input::Bi16 && job.uniforms->transfer == 1 && job.pqCodesBi16 != nullptr) {
    start = job.pqCodesBi16(*job.uniforms, *job.tables, reinterpret_cast<const uint16_t*>(job.luma), paddedCb,
                            paddedCr, bgra, static_cast<uint32_t*>(job.out), width);
  }
  for (int x0 = start; x0 < width; x0 += kChunk) {
    const int n = std::min(kChunk, width - x0);
    switch (job.input) {
      case Input::Bi8:
      case Input::Tri8:
        WidenRow(job.luma + x0, 1.0f / 255.0f, y, n);
        break;
      case Input::Bi16:
        WidenRow(reinterpret_cast<const uint16_t*>(job.luma) + x0, 1.0f / 65535.0f, y, n);
        break;
      case Input::Planar16:
        WidenRow(reinterpret_cast<const uint16_t*>(job.luma) + x0, job.planarScale, y, n);
        WidenRow(reinterpret_cast<const uint16_t*>(job.planeCb) + x0, job.planarScale, cb, n);
        WidenRow(reinterpret_cast<const uint16_t*>(job.planeCr) + x0, job.planarScale, cr, n);
        break;
    }
    if (subsampled) {
      WidenChromaRange(paddedCb, x0, n, cb);
      WidenChromaRange(paddedCr, x0, n, cr);
    }

    if (codes) {
      uint32_t* out = static_cast<uint32_t*>(job.out) + x0;
      const int done =
          job.pqCodes != nullptr && job.uniforms->transfer == 1
              ? job.pqCodes(*job.uniforms, *job.tables, y, cb, cr, bgra, out, n)
              : 0;
      const int rest = n - done;
      if (rest > 0) {
        MatrixRow(*job.uniforms, y + done, cb + done, cr + done, r, g, b, rest);
        TransferRow(*job.uniforms, *job.tables, job.lookupRow, r, g, b, y + done, rest, false);
        PackCodesRow(bgra ? b : r, g, bgra ? r : b, job.tables->srgbCodes, out + done, rest);
      }
      continue;
    }
    MatrixRow(*job.uniforms, y, cb, cr, r, g, b, n);
    if (!job.directSdr) {
      TransferRow(*job.uniforms, *job.tables, job.lookupRow, r, g, b, y, n, true);
    } else if (!job.adjustments.empty()) {
      // The adjustment works on the converted colour, which this case clamps to 0..1.
      for (int i = 0; i < n; ++i) {
        r[i] = std::min(r[i], 1.0f);
        g[i] = std::min(g[i], 1.0f);
        b[i] = std::min(b[i], 1.0f);
      }
    }
    for (const VideoAdjustment& adjustment : job.adjustments) AdjustRow(adjustment, r, g, b, n);

    switch (job.format) {
      case VideoOutputFormat::Bgra8:
        PackRow(b, g, r, static_cast<uint32_t*>(job.out) + x0, n);
        break;
      case VideoOutputFormat::Rgba8:
        PackRow(r, g, b, static_cast<uint32_t*>(job.out) + x0, n);
        break;
      case VideoOutputFormat::RgbaFloat: {
        auto* TL_RESTRICT out = static_cast<float*>(job.out) + 4 * x0;
        for (int i = 0; i < n; ++i) {
          out[4 * i] = r[i];
          out[4 * i + 1] = g[i];
          out[4 * i + 2] = b[i];
          out[4 * i + 3] = 1.0f;
        }
        break;
      }
    }
  }
}

// The common case in integers: an 8-bit SDR BT.601/709 frame at its own size, no
// adjustment, 8-bit output. Chroma is widened in sixteenths (3:1 blends both ways) and the
// matrix runs in 14-bit fixed point, which stays within half a code of the float maths.
struct FixedMatrix {
  int32_t y[3];     // per luma code
  int32_t cb[3];    // per sixteenth of a chroma code
  int32_t cr[3];
  int32_t bias[3];  // with the rounding half
  // One luma coefficient, no Cb in red and no Cr in blue, as in every YCbCr matrix: the
  // row code then leaves the zero products out (same sums, 5 products a pixel, not 9).
  bool standard = false;
};

FixedMatrix MakeFixedMatrix(const VideoColorUniforms& u) {
  constexpr double kOne = 1 << 14;
  const std::array<float, 4>* rows[3] = {&u.rowR, &u.rowG, &u.rowB};
  FixedMatrix m{};
  for (int k = 0; k < 3; ++k) {
    const auto& row = *rows[k];
    m.y[k] = static_cast<int32_t>(std::lround(row[0] * kOne));
    m.cb[k] = static_cast<int32_t>(std::lround(row[1] * kOne / 16));
    m.cr[k] = static_cast<int32_t>(std::lround(row[2] * kOne / 16));
    m.bias[k] = static_cast<int32_t>(std::lround(row[3] * 255 * kOne)) + (1 << 13);
  }
  m.standard = m.y[0] == m.y[1] && m.y[1] == m.y[2] && m.cb[0] == 0 && m.cr[2] == 0;
  return m;
}

TL_INLINE uint32_t FixedToByte(int32_t v) {
  v >>= 14;
  v = v < 0 ? 0 : v;
  return static_cast<uint32_t>(v > 255 ? 255 : v);
}

// One pixel from its luma code and chroma in sixteenths of a code: bytes R, G, B or B, G,
// R (near and far are the byte places of red and blue), then 255.
TL_INLINE uint32_t FixedPixel(const FixedMatrix& m, int near, int far, int32_t y, int32_t u, int32_t v) {
  const uint32_t r = FixedToByte(m.y[0] * y + m.cb[0] * u + m.cr[0] * v + m.bias[0]);
  const uint32_t g = FixedToByte(m.y[1] * y + m.cb[1] * u + m.cr[1] * v + m.bias[1]);
  const uint32_t bl = FixedToByte(m.y[2] * y + m.cb[2] * u + m.cr[2] * v + m.bias[2]);
  return (r << (8 * near)) | (g << 8) | (bl << (8 * far)) | 0xFF000000u;
}

// One row's pixels from luma codes and chroma in sixteenths of a code, at full width.
template <bool kStandard>
TL_INLINE void FixedPixelsBody(const FixedMatrix& m, bool bgra, const uint8_t* TL_RESTRICT luma,
                               const int16_t* TL_RESTRICT cb16, const int16_t* TL_RESTRICT cr16,
                               int from, int width, uint32_t* TL_RESTRICT out) {
  const int near = bgra ? 2 : 0, far = bgra ? 0 : 2;
  for (int i = from; i < width; ++i) {
    const int32_t y = luma[i], u = cb16[i], v = cr16[i];
    uint32_t r, g, bl;
    if constexpr (kStandard) {
      const int32_t yy = m.y[0] * y;
      r = FixedToByte(yy + m.cr[0] * v + m.bias[0]);
      g = FixedToByte(yy + m.cb[1] * u + m.cr[1] * v + m.bias[1]);
      bl = FixedToByte(yy + m.cb[2] * u + m.bias[2]);
    } else {
      out[i] = FixedPixel(m, near, far, y, u, v);
      continue;
    }
    out[i] = (r << (8 * near)) | (g << 8) | (bl << (8 * far)) | 0xFF000000u;
  }
}

TL_VECTOR_CLONES void FixedPixelsPlain(const FixedMatrix& m, bool bgra, const uint8_t* TL_RESTRICT luma,
                                       const int16_t* TL_RESTRICT cb16, const int16_t* TL_RESTRICT cr16,
                                       int width, uint32_t* TL_RESTRICT out) {
  if (m.standard) {
    FixedPixelsBody<true>(m, bgra, luma, cb16, cr16, 0, width, out);
  } else {
    FixedPixelsBody<false>(m, bgra, luma, cb16, cr16, 0, width, out);
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
// A Cb, Cr pair of 16-bit coefficients as one 32-bit lane, Cb in the low half.
__attribute__((target("avx2"))) __m256i CoefficientPair(int32_t cb, int32_t cr) {
  return _mm256_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(cr) << 16) |
                                                (static_cast<uint32_t>(cb) & 0xFFFFu)));
}

// The same sums eight pixels at a time: every coefficient and sample fits 16 bits, so a
// multiply-add of 16-bit pairs gives the exact 32-bit products (luma paired with zero,
// Cb with Cr), and the saturating packs clamp to bytes as FixedToByte does.
__attribute__((target("avx2"))) void FixedPixelsAvx2(const FixedMatrix& m, bool bgra,
                                                     const uint8_t* TL_RESTRICT luma,
                                                     const int16_t* TL_RESTRICT cb16,
                                                     const int16_t* TL_RESTRICT cr16, int width,
                                                     uint32_t* TL_RESTRICT out) {
  const __m256i ky[3] = {_mm256_set1_epi32(m.y[0]), _mm256_set1_epi32(m.y[1]), _mm256_set1_epi32(m.y[2])};
  const __m256i kc[3] = {CoefficientPair(m.cb[0], m.cr[0]), CoefficientPair(m.cb[1], m.cr[1]),
                         CoefficientPair(m.cb[2], m.cr[2])};
  const __m256i bias[3] = {_mm256_set1_epi32(m.bias[0]), _mm256_set1_epi32(m.bias[1]),
                           _mm256_set1_epi32(m.bias[2])};
  const __m256i alpha = _mm256_set1_epi32(255);
  // After the packs each 128-bit half holds four pixels as R0-3 G0-3 B0-3 A0-3.
  const __m256i order = bgra ? _mm256_setr_epi8(8, 4, 0, 12, 9, 5, 1, 13, 10, 6, 2, 14, 11, 7, 3, 15, 8, 4, 0, 12,
                                                9, 5, 1, 13, 10, 6, 2, 14, 11, 7, 3, 15)
                             : _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12,
                                                1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  int i = 0;
  for (; i + 8 <= width; i += 8) {
    PrefetchTarget(out + i);
    const __m256i y = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(luma + i)));
    const __m128i cb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cb16 + i));
    const __m128i cr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cr16 + i));
    const __m256i uv = _mm256_set_m128i(_mm_unpackhi_epi16(cb, cr), _mm_unpacklo_epi16(cb, cr));
    __m256i c[3];
    for (int k = 0; k < 3; ++k) {
      const __m256i sum = _mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(y, ky[k]), _mm256_madd_epi16(uv, kc[k])),
                                           bias[k]);
      c[k] = _mm256_srai_epi32(sum, 14);
    }
    const __m256i bytes =
        _mm256_packus_epi16(_mm256_packs_epi32(c[0], c[1]), _mm256_packs_epi32(c[2], alpha));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_shuffle_epi8(bytes, order));
  }
  FixedPixelsBody<false>(m, bgra, luma, cb16, cr16, i, width, out);
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// The vertical 3:1 chroma blend with each column's Cb and Cr sums side by side in one
// 32-bit word, edges repeated: both sums stay below 2^12, so words add without carrying
// from one into the other.
template <int kStep>
TL_INLINE void BlendChromaWords(const uint8_t* TL_RESTRICT cbA, const uint8_t* TL_RESTRICT cbB,
                                const uint8_t* TL_RESTRICT crA, const uint8_t* TL_RESTRICT crB, int cw,
                                uint32_t* TL_RESTRICT words) {
  for (int i = 0; i < cw; ++i) {
    words[i + 1] = static_cast<uint32_t>(3 * cbA[kStep * i] + cbB[kStep * i]) |
                   (static_cast<uint32_t>(3 * crA[kStep * i] + crB[kStep * i]) << 16);
  }
  words[0] = words[1];
  words[cw + 1] = words[cw];
}

#define TL_AVX512BW __attribute__((target("avx512f,avx512bw")))

// A FixedMatrix in registers: luma coefficients beside zero, Cb and Cr coefficients side by
// side as 16-bit pairs (every coefficient and sample fits 16 bits, so multiply-adds of pairs
// give exact 32-bit sums), and the byte order of the packed pixels.
struct FixedRegisters {
  __m512i ky[3], kc[3], bias[3], alpha, order;
};

TL_AVX512BW TL_INLINE FixedRegisters LoadFixedRegisters(const FixedMatrix& m, bool bgra) {
  FixedRegisters r;
  for (int k = 0; k < 3; ++k) {
    r.ky[k] = _mm512_set1_epi32(m.y[k]);
    r.kc[k] = _mm512_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(m.cr[k]) << 16) |
                                                     (static_cast<uint32_t>(m.cb[k]) & 0xFFFFu)));
    r.bias[k] = _mm512_set1_epi32(m.bias[k]);
  }
  r.alpha = _mm512_set1_epi32(255);
  // After the packs each 128-bit quarter holds four pixels as R0-3 G0-3 B0-3 A0-3.
  r.order = bgra ? _mm512_broadcast_i32x4(_mm_setr_epi8(8, 4, 0, 12, 9, 5, 1, 13, 10, 6, 2, 14, 11, 7, 3, 15))
                 : _mm512_broadcast_i32x4(_mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15));
  return r;
}

// Sixteen pixels from luma (beside zero) and Cb, Cr pairs, one per 32-bit lane; the sums
// are shifted right by kPreShift before the bias is added. The saturating packs clamp to
// bytes as FixedToByte does.
template <int kPreShift>
TL_AVX512BW TL_INLINE __m512i FixedPixelsOf(const FixedRegisters& r, __m512i y, __m512i uv) {
  __m512i c[3];
  for (int k = 0; k < 3; ++k) {
    __m512i sum = _mm512_add_epi32(_mm512_madd_epi16(y, r.ky[k]), _mm512_madd_epi16(uv, r.kc[k]));
    if constexpr (kPreShift > 0) sum = _mm512_srai_epi32(sum, kPreShift);
    c[k] = _mm512_srai_epi32(_mm512_add_epi32(sum, r.bias[k]), 14);
  }
  const __m512i bytes = _mm512_packus_epi16(_mm512_packs_epi32(c[0], c[1]), _mm512_packs_epi32(c[2], r.alpha));
  return _mm512_shuffle_epi8(bytes, r.order);
}

// A whole row as ConvertRowFixedBody makes it, the horizontal 1:3 blend done on those
// words in registers instead of in rows of its own. `words` holds chromaWidth + 2.
TL_AVX512BW void ConvertRowFixedAvx512(
    const FixedMatrix& m, bool bgra, const uint8_t* TL_RESTRICT luma, const uint8_t* TL_RESTRICT cbA,
    const uint8_t* TL_RESTRICT cbB, const uint8_t* TL_RESTRICT crA, const uint8_t* TL_RESTRICT crB, int step,
    int width, int cw, uint32_t* TL_RESTRICT words, uint32_t* TL_RESTRICT out) {
  if (step == 2) {
    BlendChromaWords<2>(cbA, cbB, crA, crB, cw, words);
  } else {
    BlendChromaWords<1>(cbA, cbB, crA, crB, cw, words);
  }
  const FixedRegisters registers = LoadFixedRegisters(m, bgra);
  // Even pixels from the first eight words, odd ones from the second eight, alternately.
  const __m512i alternate = _mm512_setr_epi32(0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
  int i = 0;
  for (; i + 16 <= width; i += 16) {
    PrefetchTarget(out + i);
    const uint32_t* w = words + i / 2;
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 1));
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 2));
    const __m256i b3 = _mm256_add_epi32(b, _mm256_slli_epi32(b, 1));
    const __m512i uv = _mm512_permutex2var_epi32(_mm512_castsi256_si512(_mm256_add_epi32(a, b3)), alternate,
                                                 _mm512_castsi256_si512(_mm256_add_epi32(b3, c)));
    const __m512i y = _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(luma + i)));
    _mm512_storeu_si512(out + i, FixedPixelsOf<0>(registers, y, uv));
  }
  const int near = bgra ? 2 : 0, far = bgra ? 0 : 2;
  for (; i < width; ++i) {
    const int j = i / 2;
    const uint32_t w = i % 2 == 0 ? words[j] + 3 * words[j + 1] : 3 * words[j + 1] + words[j + 2];
    out[i] = FixedPixel(m, near, far, luma[i], static_cast<int32_t>(w & 0xFFFFu), static_cast<int32_t>(w >> 16));
  }
}

// An 8-bit frame shown at half its size both ways, HalveRow8 and ConvertRowFixedPlanar in
// one pass: with S the sum of a 2 x 2 luma block and Cb, Cr scaled by 64, the planar sums
// are 16 times X = y S + cb Cb + cr Cr, so shifting X by 2 gives their shift by 6.
TL_INLINE uint32_t HalvedFixedPixel(const FixedMatrix& m, int near, int far, int32_t sum, int32_t cb, int32_t cr) {
  uint32_t c[3];
  for (int k = 0; k < 3; ++k) c[k] = FixedToByte(((m.y[k] * sum + m.cb[k] * (cb << 6) + m.cr[k] * (cr << 6)) >> 2) + m.bias[k]);
  return (c[0] << (8 * near)) | (c[1] << 8) | (c[2] << (8 * far)) | 0xFF000000u;
}

// Luma rows l0 and l1 of 2 x width samples; Cb and Cr `step` apart (2 for pairs, 1 for
// planes of their own).
TL_AVX512BW void HalveRowFixedAvx512(
    const FixedMatrix& m, bool bgra, const uint8_t* TL_RESTRICT l0, const uint8_t* TL_RESTRICT l1,
    const uint8_t* TL_RESTRICT cb, const uint8_t* TL_RESTRICT cr, int step, int width, uint32_t* TL_RESTRICT out) {
  const FixedRegisters registers = LoadFixedRegisters(m, bgra);
  const __m256i ones = _mm256_set1_epi8(1);
  int i = 0;
  for (; i + 16 <= width; i += 16) {
    PrefetchTarget(out + i);
    const __m256i top = _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(l0 + 2 * i)), ones);
    const __m256i bottom =
        _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(l1 + 2 * i)), ones);
    const __m512i y = _mm512_cvtepu16_epi32(_mm256_add_epi16(top, bottom));
    __m512i uv;
    if (step == 2) {
      // Pairs widened to 16 bits are already a Cb, Cr word per pixel.
      uv = _mm512_slli_epi16(_mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(cb + 2 * i))), 6);
    } else {
      const __m512i u = _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cb + i)));
      const __m512i v = _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cr + i)));
      uv = _mm512_or_si512(_mm512_slli_epi32(u, 6), _mm512_slli_epi32(v, 22));
    }
    _mm512_storeu_si512(out + i, FixedPixelsOf<2>(registers, y, uv));
  }
  const int near = bgra ? 2 : 0, far = bgra ? 0 : 2;
  for (; i < width; ++i) {
    const int32_t sum = l0[2 * i] + l0[2 * i + 1] + l1[2 * i] + l1[2 * i + 1];
    out[i] = HalvedFixedPixel(m, near, far, sum, cb[step * i], cr[step * i]);
  }
}
#pragma GCC diagnostic pop
#endif

using FixedPixelsFunction = void (*)(const FixedMatrix&, bool, const uint8_t*, const int16_t*, const int16_t*,
                                     int, uint32_t*);


// Chroma rows A and B (B the farther one) with Cb and Cr kStep apart, luma row, output row
// of width pixels; scratch holds 4 x (chromaWidth + 2) + 2 x (width + 2) values. Chroma
// sums (at most 16 x 255) are kept in 16 bits, twice as many to a vector as in 32.
template <int kStep>
TL_INLINE void ConvertRowFixedBody(const FixedMatrix& m, bool bgra, const uint8_t* TL_RESTRICT luma,
                                   const uint8_t* TL_RESTRICT cbA, const uint8_t* TL_RESTRICT cbB,
                                   const uint8_t* TL_RESTRICT crA, const uint8_t* TL_RESTRICT crB,
                                   int width, int cw, FixedPixelsFunction FixedPixels,
                                   int16_t* TL_RESTRICT scratch, uint32_t* TL_RESTRICT out) {
  int16_t* TL_RESTRICT cb4 = scratch;           // cw + 2, edges repeated
  int16_t* TL_RESTRICT cr4 = cb4 + cw + 2;
  int16_t* TL_RESTRICT cb16 = cr4 + cw + 2;     // width + 2
  int16_t* TL_RESTRICT cr16 = cb16 + width + 2;
  for (int i = 0; i < cw; ++i) {
    cb4[i + 1] = static_cast<int16_t>(3 * cbA[kStep * i] + cbB[kStep * i]);
    cr4[i + 1] = static_cast<int16_t>(3 * crA[kStep * i] + crB[kStep * i]);
  }
  cb4[0] = cb4[1];
  cr4[0] = cr4[1];
  cb4[cw + 1] = cb4[cw];
  cr4[cw + 1] = cr4[cw];
  const int pairs = (width + 1) / 2;
  for (int i = 0; i < pairs; ++i) {
    cb16[2 * i] = static_cast<int16_t>(cb4[i] + 3 * cb4[i + 1]);
    cb16[2 * i + 1] = static_cast<int16_t>(3 * cb4[i + 1] + cb4[i + 2]);
    cr16[2 * i] = static_cast<int16_t>(cr4[i] + 3 * cr4[i + 1]);
    cr16[2 * i + 1] = static_cast<int16_t>(3 * cr4[i + 1] + cr4[i + 2]);
  }
  FixedPixels(m, bgra, luma, cb16, cr16, width, out);
}

// Rows a and b of Cb Cr pairs.
TL_VECTOR_CLONES void ConvertRowFixed(const FixedMatrix& m, bool bgra, const uint8_t* TL_RESTRICT luma,
                                      const uint8_t* TL_RESTRICT a, const uint8_t* TL_RESTRICT b,
                                      int width, int cw, FixedPixelsFunction pixels, int16_t* TL_RESTRICT scratch,
                                      uint32_t* TL_RESTRICT out) {
  ConvertRowFixedBody<2>(m, bgra, luma, a, b, a + 1, b + 1, width, cw, pixels, scratch, out);
}

// Rows of separate Cb and Cr planes.
TL_VECTOR_CLONES void ConvertRowFixedThreePlane(const FixedMatrix& m, bool bgra,
                                                const uint8_t* TL_RESTRICT luma,
                                                const uint8_t* TL_RESTRICT cbA, const uint8_t* TL_RESTRICT cbB,
                                                const uint8_t* TL_RESTRICT crA, const uint8_t* TL_RESTRICT crB,
                                                int width, int cw, FixedPixelsFunction pixels,
                                                int16_t* TL_RESTRICT scratch,
                                                uint32_t* TL_RESTRICT out) {
  ConvertRowFixedBody<1>(m, bgra, luma, cbA, cbB, crA, crB, width, cw, pixels, scratch, out);
}

// A frame shown at exactly half its size both ways: a bilinear sample at a target pixel's
// centre lies on the corner of four luma samples (their average) and on a chroma sample
// itself. Written as the scaler's 4:4:4 16-bit rows: 8-bit luma as the sum of four << 6
// (the average << 8, its quarters kept), 8-bit chroma as code << 8; 16-bit luma as the
// rounded average and chroma as it is. Luma rows l0, l1 of 2n samples; Cb and Cr kStep
// apart.
template <int kStep>
TL_INLINE void HalveRow8Body(const uint8_t* TL_RESTRICT l0, const uint8_t* TL_RESTRICT l1,
                             const uint8_t* TL_RESTRICT cb, const uint8_t* TL_RESTRICT cr, int n,
                             uint16_t* TL_RESTRICT y, uint16_t* TL_RESTRICT u, uint16_t* TL_RESTRICT v) {
  for (int i = 0; i < n; ++i) {
    y[i] = static_cast<uint16_t>((l0[2 * i] + l0[2 * i + 1] + l1[2 * i] + l1[2 * i + 1]) << 6);
  }
  for (int i = 0; i < n; ++i) {
    u[i] = static_cast<uint16_t>(cb[kStep * i] << 8);
    v[i] = static_cast<uint16_t>(cr[kStep * i] << 8);
  }
}

TL_VECTOR_CLONES void HalveRow8(const uint8_t* TL_RESTRICT l0, const uint8_t* TL_RESTRICT l1,
                                const uint8_t* TL_RESTRICT pairs, int n, uint16_t* TL_RESTRICT y,
                                uint16_t* TL_RESTRICT u, uint16_t* TL_RESTRICT v) {
  HalveRow8Body<2>(l0, l1, pairs, pairs + 1, n, y, u, v);
}

TL_VECTOR_CLONES void HalveRow8ThreePlane(const uint8_t* TL_RESTRICT l0, const uint8_t* TL_RESTRICT l1,
                                          const uint8_t* TL_RESTRICT cb, const uint8_t* TL_RESTRICT cr,
                                          int n, uint16_t* TL_RESTRICT y, uint16_t* TL_RESTRICT u,
                                          uint16_t* TL_RESTRICT v) {
  HalveRow8Body<1>(l0, l1, cb, cr, n, y, u, v);
}

TL_VECTOR_CLONES void HalveRow16(const uint16_t* TL_RESTRICT l0, const uint16_t* TL_RESTRICT l1,
                                 const uint16_t* TL_RESTRICT pairs, int n, uint16_t* TL_RESTRICT y,
                                 uint16_t* TL_RESTRICT u, uint16_t* TL_RESTRICT v) {
  for (int i = 0; i < n; ++i) {
    const uint32_t sum = static_cast<uint32_t>(l0[2 * i]) + l0[2 * i + 1] + l1[2 * i] + l1[2 * i + 1];
    y[i] = static_cast<uint16_t>((sum + 2) >> 2);
  }
  for (int i = 0; i < n; ++i) {
    u[i] = pairs[2 * i];
    v[i] = pairs[2 * i + 1];
  }
}

// The same at another size: 4:4:4 rows of 16-bit samples (8-bit codes as code << 8, the
// scaler's fractions below) in quarters of a 14-bit code, so no sum leaves 31 bits.
template <bool kStandard>
TL_INLINE void ConvertRowFixedPlanarBody(const FixedMatrix& m, bool bgra, const uint16_t* TL_RESTRICT luma,
                                         const uint16_t* TL_RESTRICT cb, const uint16_t* TL_RESTRICT cr,
                                         int width, uint32_t* TL_RESTRICT out) {
  int32_t ky[3], kb[3], kr[3];
  for (int k = 0; k < 3; ++k) {
    ky[k] = m.y[k];
    kb[k] = m.cb[k] * 16;
    kr[k] = m.cr[k] * 16;
  }
  const int near = bgra ? 2 : 0, far = bgra ? 0 : 2;
  for (int i = 0; i < width; ++i) {
    const int32_t y = luma[i] >> 2, u = cb[i] >> 2, v = cr[i] >> 2;
    uint32_t r, g, bl;
    if constexpr (kStandard) {
      const int32_t yy = ky[0] * y;
      r = FixedToByte(((yy + kr[0] * v) >> 6) + m.bias[0]);
      g = FixedToByte(((yy + kb[1] * u + kr[1] * v) >> 6) + m.bias[1]);
      bl = FixedToByte(((yy + kb[2] * u) >> 6) + m.bias[2]);
    } else {
      r = FixedToByte(((ky[0] * y + kb[0] * u + kr[0] * v) >> 6) + m.bias[0]);
      g = FixedToByte(((ky[1] * y + kb[1] * u + kr[1] * v) >> 6) + m.bias[1]);
      bl = FixedToByte(((ky[2] * y + kb[2] * u + kr[2] * v) >> 6) + m.bias[2]);
    }
    out[i] = (r << (8 * near)) | (g << 8) | (bl << (8 * far)) | 0xFF000000u;
  }
}

TL_VECTOR_CLONES void ConvertRowFixedPlanar(const FixedMatrix& m, bool bgra, const uint16_t* TL_RESTRICT luma,
                                            const uint16_t* TL_RESTRICT cb, const uint16_t* TL_RESTRICT cr,
                                            int width, uint32_t* TL_RESTRICT out) {
  if (m.standard) {
    ConvertRowFixedPlanarBody<true>(m, bgra, luma, cb, cr, width, out);
  } else {
    ConvertRowFixedPlanarBody<false>(m, bgra, luma, cb, cr, width, out);
  }
}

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
  ~Scaler() { sws_freeContext(context); }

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

void PrepareVideoConverterTables() { (void)GetTables(); }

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
    if (!scaler_) scaler_ = std::make_unique<Scaler>();
    Scaler& s = *scaler_;
    if (s.context == nullptr || s.sourceWidth != sw || s.sourceHeight != sh ||
        s.targetWidth != tw || s.targetHeight != th || s.tenBit != planes.tenBit ||
        s.threePlane != threePlane) {
      sws_freeContext(s.context);
      // Bilinear with the default chroma position samples 4:2:0 chroma centred, as above.
      // The 16-bit result keeps the interpolated fractions that 8 bits would round away
      // (a PQ code step is a visible step of light). Range is our maths' business, so
      // three planes are plain YUV420P.
      const AVPixelFormat format = planes.tenBit ? AV_PIX_FMT_P010LE
                                   : threePlane  ? AV_PIX_FMT_YUV420P
                                                 : AV_PIX_FMT_NV12;
      s.context = sws_getContext(sw, sh, format, tw, th, AV_PIX_FMT_YUV444P16LE, SWS_BILINEAR,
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
    const int written = sws_scale(s.context, source, sourceStrides, 0, sh, destination,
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
