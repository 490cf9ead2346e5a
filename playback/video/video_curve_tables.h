// The curve tables that the HDR and gamma conversions of the float rows share: transfer
// functions tabulated for interpolation, the sRGB byte codes, and the PQ and sRGB curves as
// cubic segments for the AVX-512 rows. Built once per process, on first use or ahead of it
// by PrepareVideoConverterTables (video_frame_converter.h), which the playback calls on a
// thread while the media opens.
#pragma once

#include <array>
#include <cstdint>

namespace tl::skia::video_conversion {

// A function tabulated on [0, limit] with linear interpolation; inputs are clamped. Each
// step keeps its value and its rise side by side, so one 8-byte read serves a lookup.
struct Table {
  static constexpr int kSteps = 8192;
  float limit = 1.0f;
  float scale = 0.0f;  // kSteps / limit
  std::array<float, 2 * (kSteps + 1)> pairs{};  // value at step i, then value(i + 1) - value(i)
};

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

// The sRGB power segment is fitted per half octave of the linear value, from 2^-9 (below
// the curve's linear part) to 1: the float's exponent and first mantissa bit pick it.
inline constexpr int kSrgbFirstHalfOctave = (127 - 9) * 2;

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

// Built on the first call; any thread.
const Tables& GetTables();

}  // namespace tl::skia::video_conversion
