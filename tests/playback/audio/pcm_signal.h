// Synthetic interleaved PCM for the audio analysis tests, in the tap's three formats.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace test {

// Test signals are plain functions of frame number and channel, with no state carried from one
// call to the next. Pcm therefore gives the same samples for a frame whatever block it falls in,
// and consecutive blocks join without a seam. It samples the signal frame by frame, channel by
// channel, and packs each value into bytes of the chosen format.
enum class PcmFormat { Float32 = 1, Signed16 = 2, Signed32 = 3 };

inline const char* Name(PcmFormat f) {
  switch (f) {
    case PcmFormat::Float32: return "f32";
    case PcmFormat::Signed16: return "s16";
    case PcmFormat::Signed32: return "s32";
  }
  return "?";
}

// Value of channel `c` at frame `n`, nominally -1..1.
using Signal = std::function<double(uint64_t n, unsigned c)>;

inline Signal Sine(double amplitude, double hz, double rate) {
  return [=](uint64_t n, unsigned) {
    return amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(n) / rate);
  };
}

inline Signal Square(double amplitude, uint64_t half_period_frames) {
  return [=](uint64_t n, unsigned) {
    // Half-period 3 gives frames 0 to 2 high and 3 to 5 low. It must not be zero, since it
    // divides.
    return (n / half_period_frames) % 2 == 0 ? amplitude : -amplitude;
  };
}

inline Signal Silence() {
  return [](uint64_t, unsigned) { return 0.0; };
}

// Interleaved bytes of `frames` frames starting at frame `first`.
inline std::vector<unsigned char> Pcm(const Signal& signal, PcmFormat format, unsigned channels,
                                      uint64_t first, uint64_t frames) {
  const size_t width = format == PcmFormat::Signed16 ? 2 : 4;
  std::vector<unsigned char> out(frames * channels * width);
  unsigned char* p = out.data();
  for (uint64_t n = first; n < first + frames; ++n) {
    for (unsigned c = 0; c < channels; ++c, p += width) {
      const double v = signal(n, c);
      if (format == PcmFormat::Float32) {
        const float f = static_cast<float>(v);
        std::memcpy(p, &f, 4);
      } else if (format == PcmFormat::Signed16) {
        // Clamping comes before the cast because +1.0 scales to 32768, one above the int16_t
        // range, and becomes 32767; -1.0 fits as -32768. Float output is not clamped.
        const int16_t s = static_cast<int16_t>(std::lround(std::clamp(v * 32768.0, -32768.0, 32767.0)));
        std::memcpy(p, &s, 2);
      } else {
        // Both limits are exact in a double, so +1.0 ends at 2147483647 and does not overflow.
        const int32_t s = static_cast<int32_t>(
            std::llround(std::clamp(v * 2147483648.0, -2147483648.0, 2147483647.0)));
        std::memcpy(p, &s, 4);
      }
    }
  }
  return out;
}

inline size_t SampleWidth(PcmFormat format) { return format == PcmFormat::Signed16 ? 2 : 4; }

}  // namespace test
