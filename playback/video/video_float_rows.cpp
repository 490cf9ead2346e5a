#include "playback/video/video_float_rows.h"

#include <algorithm>
#include <array>
#include <cmath>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "playback/video/video_color_matrices.h"

namespace tl::skia::video_conversion {
namespace {

TL_INLINE float Lookup(const Table& t, float x) {
  const float p = std::clamp(x, 0.0f, t.limit) * t.scale;
  const int i = static_cast<int>(p);
  const float f = p - static_cast<float>(i);
  return t.pairs[2 * i] + f * t.pairs[2 * i + 1];
}

// The few values that the gather form leaves over, one by one. Not a call to
// LookupRowPlain: a function that other files see is not inlined into position-independent
// code, and its own loop is built as a function of its own.
TL_INLINE void LookupEach(const Table& t, float* TL_RESTRICT v, int n) {
  for (int i = 0; i < n; ++i) v[i] = Lookup(t, v[i]);
}

}  // namespace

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
  LookupEach(t, v + i, n - i);
}
#endif

namespace {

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

}  // namespace

#if defined(__x86_64__) && defined(__GNUC__)
// GCC 12 takes the undefined sources that its AVX-512 intrinsics pass along internally
// for uninitialised reads.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace {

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

}  // namespace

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

namespace {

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

}  // namespace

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

}  // namespace tl::skia::video_conversion
