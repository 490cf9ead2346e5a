// Arithmetic shared by the window and full-screen geometry: 64-bit intermediates and a
// check that a result still fits the 32-bit integers the records hold.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace player_core::geometry {

inline bool FitsInt32(int64_t value) {
  return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

inline bool FitsInt32(double value) {
  return std::isfinite(value) && value >= std::numeric_limits<int32_t>::min() &&
         value <= std::numeric_limits<int32_t>::max();
}

// An aspect, pinch scale or ratio is usable only when it is a positive finite number.
inline bool IsValidFactor(double value) { return std::isfinite(value) && value > 0.0; }

// To the nearest whole number, halves away from zero.
inline int64_t Round(double value) { return static_cast<int64_t>(std::llround(value)); }

}  // namespace player_core::geometry
