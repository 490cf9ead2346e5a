// The fixed rows of the frame converter: the common case in integers, and the halving of a
// frame shown at exactly half its size into the 4:4:4 16-bit rows that the fixed and the
// float rows read. Each row function exists in an AVX-512, an AVX2 and a baseline build;
// the hand-written AVX2 and AVX-512 forms are for the converter to pick where the processor
// has them.
#pragma once

#include <cstdint>

#include "playback/video/video_color.h"
#include "playback/video/video_row_code.h"

namespace tl::skia::video_conversion {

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

FixedMatrix MakeFixedMatrix(const VideoColorUniforms& u);

// One row's pixels from luma codes and chroma in sixteenths of a code, at full width.
using FixedPixelsFunction = void (*)(const FixedMatrix&, bool, const uint8_t*, const int16_t*, const int16_t*,
                                     int, uint32_t*);

void FixedPixelsPlain(const FixedMatrix& m, bool bgra, const uint8_t* TL_RESTRICT luma,
                      const int16_t* TL_RESTRICT cb16, const int16_t* TL_RESTRICT cr16, int width,
                      uint32_t* TL_RESTRICT out);
#if defined(__x86_64__) && defined(__GNUC__)
// FixedPixelsPlain eight pixels at a time.
__attribute__((target("avx2"))) void FixedPixelsAvx2(const FixedMatrix& m, bool bgra,
                                                     const uint8_t* TL_RESTRICT luma,
                                                     const int16_t* TL_RESTRICT cb16,
                                                     const int16_t* TL_RESTRICT cr16, int width,
                                                     uint32_t* TL_RESTRICT out);
// A whole row as ConvertRowFixed and ConvertRowFixedThreePlane make it, sixteen pixels at
// a time; Cb and Cr `step` apart (2 for pairs, 1 for planes of their own). `words` holds
// chromaWidth + 2.
TL_AVX512BW void ConvertRowFixedAvx512(
    const FixedMatrix& m, bool bgra, const uint8_t* TL_RESTRICT luma, const uint8_t* TL_RESTRICT cbA,
    const uint8_t* TL_RESTRICT cbB, const uint8_t* TL_RESTRICT crA, const uint8_t* TL_RESTRICT crB, int step,
    int width, int cw, uint32_t* TL_RESTRICT words, uint32_t* TL_RESTRICT out);
// An 8-bit frame shown at half its size both ways, HalveRow8 and ConvertRowFixedPlanar in
// one pass. Luma rows l0 and l1 of 2 x width samples; Cb and Cr `step` apart.
TL_AVX512BW void HalveRowFixedAvx512(
    const FixedMatrix& m, bool bgra, const uint8_t* TL_RESTRICT l0, const uint8_t* TL_RESTRICT l1,
    const uint8_t* TL_RESTRICT cb, const uint8_t* TL_RESTRICT cr, int step, int width, uint32_t* TL_RESTRICT out);
#endif

// Chroma rows a and b (b the farther one) of Cb Cr pairs, luma row, output row of width
// pixels; scratch holds 4 x (chromaWidth + 2) + 2 x (width + 2) values.
void ConvertRowFixed(const FixedMatrix& m, bool bgra, const uint8_t* TL_RESTRICT luma,
                     const uint8_t* TL_RESTRICT a, const uint8_t* TL_RESTRICT b, int width, int cw,
                     FixedPixelsFunction pixels, int16_t* TL_RESTRICT scratch, uint32_t* TL_RESTRICT out);
// The same from rows of separate Cb and Cr planes.
void ConvertRowFixedThreePlane(const FixedMatrix& m, bool bgra, const uint8_t* TL_RESTRICT luma,
                               const uint8_t* TL_RESTRICT cbA, const uint8_t* TL_RESTRICT cbB,
                               const uint8_t* TL_RESTRICT crA, const uint8_t* TL_RESTRICT crB, int width,
                               int cw, FixedPixelsFunction pixels, int16_t* TL_RESTRICT scratch,
                               uint32_t* TL_RESTRICT out);

// A frame shown at exactly half its size both ways: a bilinear sample at a target pixel's
// centre lies on the corner of four luma samples (their average) and on a chroma sample
// itself. Written as the scaler's 4:4:4 16-bit rows: 8-bit luma as the sum of four << 6
// (the average << 8, its quarters kept), 8-bit chroma as code << 8; 16-bit luma as the
// rounded average and chroma as it is.
// Luma rows l0, l1 of 2n samples and a row of Cb Cr pairs.
void HalveRow8(const uint8_t* TL_RESTRICT l0, const uint8_t* TL_RESTRICT l1, const uint8_t* TL_RESTRICT pairs,
               int n, uint16_t* TL_RESTRICT y, uint16_t* TL_RESTRICT u, uint16_t* TL_RESTRICT v);
// The same with Cb and Cr rows of their own.
void HalveRow8ThreePlane(const uint8_t* TL_RESTRICT l0, const uint8_t* TL_RESTRICT l1,
                         const uint8_t* TL_RESTRICT cb, const uint8_t* TL_RESTRICT cr, int n,
                         uint16_t* TL_RESTRICT y, uint16_t* TL_RESTRICT u, uint16_t* TL_RESTRICT v);
// 16-bit luma rows and Cb Cr pairs.
void HalveRow16(const uint16_t* TL_RESTRICT l0, const uint16_t* TL_RESTRICT l1, const uint16_t* TL_RESTRICT pairs,
                int n, uint16_t* TL_RESTRICT y, uint16_t* TL_RESTRICT u, uint16_t* TL_RESTRICT v);

// The fixed rows from 4:4:4 rows of 16-bit samples, the scaler's or the halving's (8-bit
// codes as code << 8, the scaler's fractions below), in quarters of a 14-bit code, so no
// sum leaves 31 bits.
void ConvertRowFixedPlanar(const FixedMatrix& m, bool bgra, const uint16_t* TL_RESTRICT luma,
                           const uint16_t* TL_RESTRICT cb, const uint16_t* TL_RESTRICT cr, int width,
                           uint32_t* TL_RESTRICT out);

}  // namespace tl::skia::video_conversion
