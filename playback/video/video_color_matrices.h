// The colour constants every video conversion reads: the luma coefficients of the YCbCr
// matrices and the conversions between the BT.709 and BT.2020 primaries. The per-sample
// maths (video_color.cpp) and the frame converter's float rows (video_float_rows.cpp) both
// read these, so they cannot drift apart; being constexpr, they stay compile-time
// constants inside the row code's loops.
#pragma once

#include <cstdint>

namespace tl::skia {

// Weights of R', G' and B' in luma, as the recommendation publishes them. They also weigh
// linear colour where the conversion needs a luminance (tone mapping, saturation).
struct LumaCoefficients {
  float kr;
  float kg;
  float kb;

  constexpr float Weigh(float r, float g, float b) const { return kr * r + kg * g + kb * b; }
};

inline constexpr LumaCoefficients kLumaBt601{0.299f, 0.587f, 0.114f};      // ITU-R BT.601
inline constexpr LumaCoefficients kLumaBt709{0.2126f, 0.7152f, 0.0722f};   // ITU-R BT.709
inline constexpr LumaCoefficients kLumaBt2020{0.2627f, 0.6780f, 0.0593f};  // ITU-R BT.2020

// The coefficients of VideoColor::matrix (0 BT.601, 1 BT.709, 2 BT.2020); any other code
// is taken as BT.601.
constexpr const LumaCoefficients& LumaCoefficientsOf(int32_t matrix) {
  return matrix == 1 ? kLumaBt709 : matrix == 2 ? kLumaBt2020 : kLumaBt601;
}

// Linear RGB from BT.709 primaries to BT.2020 primaries and back (ITU-R BT.2087; both
// D65), row by row: out[i] = sum over j of m[i][j] * in[j].
inline constexpr float kBt709ToBt2020[3][3] = {{0.627404f, 0.329283f, 0.043313f},
                                               {0.069097f, 0.919540f, 0.011362f},
                                               {0.016391f, 0.088013f, 0.895595f}};
inline constexpr float kBt2020ToBt709[3][3] = {{1.660491f, -0.587641f, -0.072850f},
                                               {-0.124550f, 1.132900f, -0.008349f},
                                               {-0.018151f, -0.100579f, 1.118730f}};

}  // namespace tl::skia
