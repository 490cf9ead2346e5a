// The float rows of the frame converter: one target row at a time from 4:2:0 rows (8 or
// 16-bit Cb Cr pairs, or three 8-bit planes) or 4:4:4 16-bit rows, chroma widened with
// centred siting, converted with the maths of video_color.h (matrix, transfer, primaries,
// tone mapping, encoding), adjusted and written as 8-bit pixels or linear floats.
#pragma once

#include <cstdint>
#include <span>

#include "playback/video/video_color.h"
#include "playback/video/video_curve_tables.h"
#include "playback/video/video_frame_converter.h"
#include "playback/video/video_row_code.h"

namespace tl::skia::video_conversion {

// Pixels converted together: the rows of one chunk stay in the first-level cache.
inline constexpr int kChunk = 512;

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

// Every value of the row through the table, in place.
void LookupRowPlain(const Table& t, float* TL_RESTRICT v, int n);
#if defined(__x86_64__) && defined(__GNUC__)
// LookupRowPlain with gathers.
__attribute__((target("avx2,fma"))) void LookupRowAvx2(const Table& t, float* TL_RESTRICT v, int n);
// PQ video to SDR bytes, sixteen pixels at a time, from rows already widened to floats.
TL_AVX512 int PqCodesAvx512(const VideoColorUniforms& u, const Tables& t, const float* TL_RESTRICT y,
                            const float* TL_RESTRICT cb, const float* TL_RESTRICT cr, bool bgra,
                            uint32_t* TL_RESTRICT out, int n);
// The same from a whole 16-bit luma row and the padded chroma rows of ConvertRow.
TL_AVX512 int PqCodesBi16Avx512(const VideoColorUniforms& u, const Tables& t, const uint16_t* TL_RESTRICT luma,
                                const float* TL_RESTRICT paddedCb, const float* TL_RESTRICT paddedCr, bool bgra,
                                uint32_t* TL_RESTRICT out, int n);
#endif

// One target row as the job describes it; in an AVX-512, an AVX2 and a baseline build.
void ConvertRow(const RowJob& job);

}  // namespace tl::skia::video_conversion
