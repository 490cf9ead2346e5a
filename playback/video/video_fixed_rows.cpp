#include "playback/video/video_fixed_rows.h"

#include <array>
#include <cmath>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tl::skia::video_conversion {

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

namespace {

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

}  // namespace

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
namespace {

// A Cb, Cr pair of 16-bit coefficients as one 32-bit lane, Cb in the low half.
__attribute__((target("avx2"))) __m256i CoefficientPair(int32_t cb, int32_t cr) {
  return _mm256_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(cr) << 16) |
                                                (static_cast<uint32_t>(cb) & 0xFFFFu)));
}

}  // namespace

// FixedPixelsPlain's sums eight pixels at a time: every coefficient and sample fits 16 bits, so a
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

namespace {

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

}  // namespace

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

namespace {

// An 8-bit frame shown at half its size both ways, HalveRow8 and ConvertRowFixedPlanar in
// one pass: with S the sum of a 2 x 2 luma block and Cb, Cr scaled by 64, the planar sums
// are 16 times X = y S + cb Cb + cr Cr, so shifting X by 2 gives their shift by 6.
TL_INLINE uint32_t HalvedFixedPixel(const FixedMatrix& m, int near, int far, int32_t sum, int32_t cb, int32_t cr) {
  uint32_t c[3];
  for (int k = 0; k < 3; ++k) c[k] = FixedToByte(((m.y[k] * sum + m.cb[k] * (cb << 6) + m.cr[k] * (cr << 6)) >> 2) + m.bias[k]);
  return (c[0] << (8 * near)) | (c[1] << 8) | (c[2] << (8 * far)) | 0xFF000000u;
}

}  // namespace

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

namespace {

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

}  // namespace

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

namespace {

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

}  // namespace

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

namespace {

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

}  // namespace

TL_VECTOR_CLONES void ConvertRowFixedPlanar(const FixedMatrix& m, bool bgra, const uint16_t* TL_RESTRICT luma,
                                            const uint16_t* TL_RESTRICT cb, const uint16_t* TL_RESTRICT cr,
                                            int width, uint32_t* TL_RESTRICT out) {
  if (m.standard) {
    ConvertRowFixedPlanarBody<true>(m, bgra, luma, cb, cr, width, out);
  } else {
    ConvertRowFixedPlanarBody<false>(m, bgra, luma, cb, cr, width, out);
  }
}

}  // namespace tl::skia::video_conversion
