// The colour facts of a video frame and the maths that turns its plane samples into output
// colours: YUV matrix with range expansion, transfer functions (SDR gamma, PQ, HLG),
// BT.709/BT.2020 primaries, the HDR-to-SDR tone mapper, sRGB encoding, and the picture
// adjustment. These are the reference functions, one sample at a time; the whole-frame
// converter (video_frame_converter.h) must agree with them.
#pragma once

#include <array>
#include <cstdint>

namespace tl::skia {

// A frame's colour description.
struct VideoColor {
  int32_t matrix = 0;      // 0 BT.601, 1 BT.709, 2 BT.2020
  int32_t transfer = 0;    // 0 SDR gamma, 1 PQ (SMPTE ST 2084), 2 HLG (ITU-R BT.2100)
  bool tenBit = false;     // 10-bit samples in 16-bit words
  bool fullRange = false;  // else video (limited) range
  int32_t outputMode = 0;  // 0 SDR output, 1 EDR output

  bool operator==(const VideoColor&) const = default;
};

// A frame's HDR metadata, byte blocks as the pixel buffer's attachments carry them.
struct VideoDisplayMetadata {
  int32_t kind = 0;  // 0 none, 1 HDR10, 2 HLG
  std::array<uint8_t, 24> mastering{};
  std::array<uint8_t, 4> contentLight{};
  std::array<uint8_t, 8> ambient{};
  bool hasMastering = false;
  bool hasContentLight = false;
  bool hasAmbient = false;

  bool operator==(const VideoDisplayMetadata&) const = default;
};

// What the conversion needs of a VideoColor: for (sY, sCb, sCr, 1), with the samples as
// fractions of the word (code / 255 or / 65535), each row gives one of R', G', B' with all
// offsets folded into the fourth coefficient.
struct VideoColorUniforms {
  std::array<float, 4> rowR{};
  std::array<float, 4> rowG{};
  std::array<float, 4> rowB{};
  int32_t transfer = 0;
  int32_t wide = 0;  // 1 for BT.2020
  int32_t outputMode = 0;
};

VideoColorUniforms MakeVideoColorUniforms(const VideoColor& color);

struct Rgb {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
};

// One sample (the three plane values as fractions of the word) to its output colour:
// SDR output gives sRGB-encoded BT.709 in 0..1; EDR output gives linear BT.2020 with
// 1.0 = 100 nits, not clamped.
Rgb ConvertVideoSample(const VideoColorUniforms& uniforms, Rgb planeValues);

// ST 2084 EOTF: a signal (clamped to 0..1) to nits.
float PqEotfNits(float signal);
// BT.2100 HLG inverse OETF of one channel (scene light 0..1 for signals 0..1).
float HlgInverseOetf(float signal);
// The sRGB curve of one linear channel, clamped to 0..1: a line up to the limit, then a
// power.
float SrgbEncode(float linear);
inline constexpr float kSrgbLinearLimit = 0.0031308f;
inline constexpr float kSrgbLinearSlope = 12.92f;
// The power part alone, for linear values above the limit.
float SrgbEncodePower(float linear);

// The picture adjustment: factors 1 leave the colour as it is.
struct VideoAdjustment {
  float brightness = 1.0f;  // 0..2
  float contrast = 1.0f;    // 0..2
  float saturation = 1.0f;  // 0..3
  bool wideLuma = false;    // luminance weights of BT.2020 (linear EDR output) instead of BT.709

  bool operator==(const VideoAdjustment&) const = default;
};

// Contrast about 0.5, then brightness, then saturation about the luminance; negatives
// become 0. No upper clamp (the target clamps).
Rgb AdjustVideoSample(const VideoAdjustment& adjustment, Rgb color);

}  // namespace tl::skia
