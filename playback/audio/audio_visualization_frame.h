// One published audio analysis, the data behind the audio visualizations.
#pragma once

#include <array>
#include <cstdint>

namespace player_core::audio_visualization {

constexpr int kScopePoints = 256;
constexpr int kBandCount = 64;

// A plain value, copied whole between the audio thread and the main thread.
struct Frame {
  std::array<float, kScopePoints> scopeMix{};    // (left + right) / 2, oldest first, -1..1
  std::array<float, kScopePoints> scopeLeft{};   // first channel
  std::array<float, kScopePoints> scopeRight{};  // second channel; the left one for mono
  std::array<float, kBandCount> bands{};         // 0..1, lowest frequency first
  std::array<float, 2> rms{};                    // of the last block, left and right, linear
  std::array<float, 2> peak{};                   // largest |sample| of the last block
  uint64_t sequence = 0;                         // 1 for the first frame; 0 = empty frame
};

}  // namespace player_core::audio_visualization
