// The audio visualizations as a flat list of coloured triangles: a bar spectrum, a
// two-channel oscilloscope, a radial spectrum history and a pair of analog VU meters.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "playback/audio/audio_visualization_frame.h"
#include "playback/audio/audio_visualization_vertex.h"

namespace player_core::audio_visualization {

enum class Effect : int32_t { none = 0, spectrum = 1, scope = 2, spectrometer = 3, vuMeter = 4 };

// Exact, case-sensitive: "spectrum", "scope", "spectrometer", "vuMeter"; anything else none.
Effect ParseEffect(std::string_view name);

constexpr int kHistoryRows = 24;

// Keeps its own smoothing, peak hold and history between builds. Main thread only.
class Scene {
 public:
  Scene() { reset(); }

  // Back to rest: no vertices, everything zero, no effect.
  void reset();
  // Rebuilds the triangles for one frame of a width x height area (pixels). timeSeconds is
  // a monotonic clock. Nothing is drawn for `none`, a non-finite or empty area or a
  // non-finite time, and the state is then left as it was.
  Scene& build(Effect effect, const Frame& frame, float width, float height, double timeSeconds);

  const std::vector<Vertex>& triangles() const { return vertices; }
  const std::array<float, kBandCount>& bands() const { return smoothedBands; }
  const std::array<float, kBandCount>& peaks() const { return peakBands; }
  const std::array<float, 2>& meterLevels() const { return vuLevels; }
  Effect currentEffect() const { return effect; }

 private:
  void Restart(Effect next);
  void BuildSpectrum(float w, float h, float s);
  void BuildScope(const Frame& frame, bool fresh, float w, float h, float s);
  void BuildSpectrometer(double timeSeconds, float w, float h, float s);
  void BuildVuMeter(float w, float h, float s);

  std::vector<Vertex> vertices;  // keeps its capacity between builds
  std::array<float, kBandCount> smoothedBands{};
  std::array<float, kBandCount> peakBands{};
  std::array<float, kBandCount> peakHoldSeconds{};
  std::array<float, 2> vuLevels{};
  std::array<std::array<float, kBandCount>, kHistoryRows> history{};
  uint64_t historyHead = 0;  // next row to write, 0..23
  uint64_t lastSequence = 0;
  double lastTime = -1.0;          // seconds; -1 = none
  double lastSequenceTime = -1.0;  // seconds; -1 = none
  double lastHistoryTime = -1.0;   // seconds; -1 = none
  Effect effect = Effect::none;
};

}  // namespace player_core::audio_visualization
