/*
 * Converts single YCbCr samples to output colours in two stages. MakeVideoColorUniforms folds
 * range, bit depth and matrix into three rows once per colour description; ConvertVideoSample
 * applies them to each sample, then linearises, changes primaries and, for SDR output, tone maps
 * HDR and encodes for sRGB. AdjustVideoSample is a separate step on a finished colour. The
 * functions keep no state.
 */
#include "playback/video/video_color.h"

#include <algorithm>
#include <cmath>

#include "playback/video/video_color_matrices.h"

namespace tl::skia {
namespace {

Rgb Multiply(const float (&m)[3][3], Rgb c) {
  return {m[0][0] * c.r + m[0][1] * c.g + m[0][2] * c.b,
          m[1][0] * c.r + m[1][1] * c.g + m[1][2] * c.b,
          m[2][0] * c.r + m[2][1] * c.g + m[2][2] * c.b};
}

Rgb PerChannel(Rgb c, float (*f)(float)) { return {f(c.r), f(c.g), f(c.b)}; }

float Gamma24(float x) { return std::pow(x, 2.4f); }

float Luminance(const LumaCoefficients& k, Rgb c) { return k.Weigh(c.r, c.g, c.b); }

}  // namespace

VideoColorUniforms MakeVideoColorUniforms(const VideoColor& color) {
  // Ten-bit codes sit in the high bits of the word: 1023 x 64 = 65472 is full-range white, and
  // limited-range black is 64 x 64 = 16 x 256 = 4096. That is why the limited-range figures are
  // the 8-bit ones times 256.
  const float c = color.tenBit ? 65535.0f : 255.0f;
  const float b = color.tenBit ? 256.0f : 1.0f;
  const float lumaOffset = color.fullRange ? 0.0f : 16.0f * b;
  const float fullSpan = color.tenBit ? 65472.0f : 255.0f;
  const float lumaSpan = color.fullRange ? fullSpan : 219.0f * b;
  const float chromaSpan = color.fullRange ? fullSpan : 224.0f * b;
  const float chromaCentre = 128.0f * b;

  const LumaCoefficients& luma = LumaCoefficientsOf(color.matrix);
  const float kr = luma.kr;
  const float kb = luma.kb;
  // Green's weight is what red and blue leave; for BT.601 and BT.2020 that lies a float
  // step away from the published one, and the matrix has always used this one.
  const float kg = 1.0f - kr - kb;
  // R = Y + 2(1-kr)Cr; G = Y - (2kb(1-kb)/kg)Cb - (2kr(1-kr)/kg)Cr; B = Y + 2(1-kb)Cb.
  const float crToR = 2.0f * (1.0f - kr);
  const float cbToG = -2.0f * kb * (1.0f - kb) / kg;
  const float crToG = -2.0f * kr * (1.0f - kr) / kg;
  const float cbToB = 2.0f * (1.0f - kb);

  // Y = yScale*sY + yBias; C = cScale*sC + cBias.
  const float yScale = c / lumaSpan;
  const float yBias = -lumaOffset / lumaSpan;
  const float cScale = c / chromaSpan;
  const float cBias = -chromaCentre / chromaSpan;

  VideoColorUniforms u;
  u.rowR = {yScale, 0.0f, crToR * cScale, yBias + crToR * cBias};
  u.rowG = {yScale, cbToG * cScale, crToG * cScale, yBias + (cbToG + crToG) * cBias};
  u.rowB = {yScale, cbToB * cScale, 0.0f, yBias + cbToB * cBias};
  u.transfer = color.transfer;
  u.wide = color.matrix == 2 ? 1 : 0;
  u.outputMode = color.outputMode;
  return u;
}

float PqEotfNits(float signal) {
  constexpr float m1 = 2610.0f / 16384.0f;
  constexpr float m2 = 2523.0f / 4096.0f * 128.0f;
  constexpr float c1 = 3424.0f / 4096.0f;
  constexpr float c2 = 2413.0f / 4096.0f * 32.0f;
  constexpr float c3 = 2392.0f / 4096.0f * 32.0f;
  // Signal 1 gives e = 1, where num and den are both 0.1640625, hence 10000 nits; signal 0 makes
  // num 0 and gives 0 nits.
  const float e = std::pow(std::clamp(signal, 0.0f, 1.0f), 1.0f / m2);
  const float num = std::max(e - c1, 0.0f);
  const float den = std::max(c2 - c3 * e, 0.000001f);
  return 10000.0f * std::pow(num / den, 1.0f / m1);
}

float HlgInverseOetf(float x) {
  // The two branches meet at 0.5, where both give 1/12.
  if (x <= 0.5f) return x * x / 3.0f;
  return (std::exp((x - 0.55991073f) / 0.17883277f) + 0.28466892f) / 12.0f;
}

float SrgbEncodePower(float linear) { return 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f; }

float SrgbEncode(float linear) {
  const float x = std::clamp(linear, 0.0f, 1.0f);
  return x <= kSrgbLinearLimit ? kSrgbLinearSlope * x : SrgbEncodePower(x);
}

Rgb ConvertVideoSample(const VideoColorUniforms& u, Rgb s) {
  auto row = [&](const std::array<float, 4>& r) {
    // Negatives are cut here because the power functions below would return NaN for them.
    return std::max(r[0] * s.r + r[1] * s.g + r[2] * s.b + r[3], 0.0f);
  };
  Rgb rgb{row(u.rowR), row(u.rowG), row(u.rowB)};

  // Plain SDR is already gamma encoded, so it is only clamped; decoding it and encoding it for
  // sRGB would alter its tones.
  if (u.outputMode == 0 && u.transfer == 0 && u.wide == 0) {
    return {std::min(rgb.r, 1.0f), std::min(rgb.g, 1.0f), std::min(rgb.b, 1.0f)};
  }

  if (u.outputMode == 1) {
    if (u.transfer == 1) {
      rgb = PerChannel(rgb, [](float x) { return PqEotfNits(x) / 100.0f; });
    } else if (u.transfer == 2) {
      rgb = PerChannel(rgb, HlgInverseOetf);
    } else {
      rgb = PerChannel(rgb, Gamma24);
    }
    if (u.wide == 0) rgb = Multiply(kBt709ToBt2020, rgb);
    return rgb;
  }

  if (u.transfer == 1) {
    // For SDR output 203 nits becomes 1.0, whereas the EDR branch puts 1.0 at 100 nits.
    rgb = PerChannel(rgb, [](float x) { return PqEotfNits(x) / 203.0f; });
  } else if (u.transfer == 2) {
    rgb = PerChannel(rgb, HlgInverseOetf);
    const float l = Luminance(kLumaBt2020, rgb);
    // Scaling by luminance to the power 0.2 gives an overall gamma of 1.2 without shifting hue; a
    // luminance of 1 lands on 1000 nits.
    const float gain = std::pow(std::max(l, 0.000001f), 0.2f) * (1000.0f / 203.0f);
    rgb = {rgb.r * gain, rgb.g * gain, rgb.b * gain};
  } else {
    rgb = PerChannel(rgb, Gamma24);
  }
  if (u.wide == 1) rgb = Multiply(kBt2020ToBt709, rgb);
  if (u.transfer != 0) {
    // The primaries change can leave negative channels; the floor at 0 keeps the divisor below at
    // 1 or more.
    const float l = std::max(Luminance(kLumaBt709, rgb), 0.0f);
    constexpr float w = 1000.0f / 203.0f;
    // Luminance w, about 4.93, gets the scale 1/w and so maps to exactly 1; luminance 1 drops to
    // about 0.52.
    const float scale = (1.0f + l / (w * w)) / (1.0f + l);
    rgb = {rgb.r * scale, rgb.g * scale, rgb.b * scale};
  }
  return PerChannel(rgb, SrgbEncode);
}

Rgb AdjustVideoSample(const VideoAdjustment& a, Rgb c) {
  Rgb rgb{((c.r - 0.5f) * a.contrast + 0.5f) * a.brightness,
          ((c.g - 0.5f) * a.contrast + 0.5f) * a.brightness,
          ((c.b - 0.5f) * a.contrast + 0.5f) * a.brightness};
  // Measured after contrast and brightness, so saturation 0 gives a grey of the adjusted
  // luminance.
  const float luminance = Luminance(a.wideLuma ? kLumaBt2020 : kLumaBt709, rgb);
  auto mix = [&](float x) { return std::max(luminance + (x - luminance) * a.saturation, 0.0f); };
  return {mix(rgb.r), mix(rgb.g), mix(rgb.b)};
}

}  // namespace tl::skia
