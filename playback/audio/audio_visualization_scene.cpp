/*
 * Animates analysis frames over time and turns them into triangles for one of four effects. Each
 * accepted build works out the time step, decides whether the audio is still fresh, moves the
 * bands, peaks and meter levels toward their targets, and then calls the builder of the chosen
 * effect. The builders append through Painter and Disc in back-to-front order. State carries over
 * between builds and starts again when the effect changes or when the clock or the frame sequence
 * runs backwards.
 */
#include "playback/audio/audio_visualization_scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "playback/audio/audio_visualization_painter.h"

namespace player_core::audio_visualization {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr double kFirstStepSeconds = 1.0 / 60.0;
constexpr double kLongestStepSeconds = 0.1;
constexpr double kFreshSeconds = 0.15;
constexpr double kHistoryIntervalSeconds = 1.0 / 30.0;
constexpr int kDiscTriangles = 48;
constexpr int kArcLines = 40;

constexpr Color kPeakMarker = Rgb(255, 236, 145);
constexpr Color kGuide = Rgb(25, 36, 49);
constexpr Color kLeftTrace = Rgb(82, 189, 255);
constexpr Color kRightTrace = Rgb(255, 100, 127);
constexpr Color kFaceCentre = Rgb(32, 45, 58);
constexpr Color kFaceRim = Rgb(8, 13, 19);
constexpr Color kScale = Rgb(113, 217, 177);
constexpr Color kRedZone = Rgb(255, 99, 103);
constexpr Color kRedTick = Rgb(255, 160, 160);
constexpr Color kTick = Rgb(181, 197, 205);
constexpr Color kLabel = Rgb(217, 228, 233);
constexpr Color kChannelLabel = Rgb(229, 237, 240);
constexpr Color kUnitLabel = Rgb(141, 159, 170);
constexpr Color kNeedleShadow{0.0f, 0.0f, 0.0f, 0.7f};
constexpr Color kNeedle = Rgb(255, 211, 139);
constexpr Color kCapCentre = Rgb(213, 227, 233);
constexpr Color kCapRim = Rgb(76, 98, 110);

// Mathematical modulo: never negative, whatever the sign of `a`.
int64_t FloorMod(int64_t a, int64_t m) {
  // The % operator keeps the sign of a: -1 % 24 is -1, which becomes 23.
  const int64_t r = a % m;
  return r < 0 ? r + m : r;
}

float Finite01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// The spectrum colour scale: green through yellow to red as c goes from 0 to 1.
Color Heat(float c, float alpha) {
  // Red is full from c = 0.5, green starts to fall at c = 2/3 and reaches 0 at c = 1. Above 1
  // green would go negative, so callers limit c first.
  return {std::min(2.0f * c, 1.0f), std::min(3.0f * (1.0f - c), 1.0f), 0.08f, alpha};
}

// Moves `value` toward `target` with a time constant that depends on the direction.
void Follow(float& value, float target, double dt, double rise_tau, double fall_tau) {
  // The exponential step makes the speed independent of the frame rate. With a time constant of
  // 0.035 s and a step of 1/60 s, the value covers about 38% of the remaining distance; with 0.25
  // s, about 6%.
  const double tau = target > value ? rise_tau : fall_tau;
  value += (target - value) * static_cast<float>(1.0 - std::exp(-dt / tau));
}

// A fan of 48 triangles of 7.5 degrees each around the centre, shaded from inner to rim.
void Disc(std::vector<Vertex>& out, Point centre, float radius, Color inner, Color rim) {
  for (int k = 0; k < kDiscTriangles; ++k) {
    const float a0 = 2.0f * kPi * static_cast<float>(k) / kDiscTriangles;
    const float a1 = 2.0f * kPi * static_cast<float>(k + 1) / kDiscTriangles;
    out.push_back({centre.x, centre.y, inner.r, inner.g, inner.b, inner.a});
    out.push_back({centre.x + radius * std::cos(a0), centre.y + radius * std::sin(a0), rim.r,
                   rim.g, rim.b, rim.a});
    out.push_back({centre.x + radius * std::cos(a1), centre.y + radius * std::sin(a1), rim.r,
                   rim.g, rim.b, rim.a});
  }
}

// With y pointing down, growing angles run clockwise on the screen and 1.5 pi is straight up.
Point OnCircle(Point centre, float radius, float angle) {
  return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

// Meter level 0..1 to its screen angle: from the upper left over the top to the upper right.
float MeterAngle(float level) { return (1.18f + 0.64f * level) * kPi; }

}  // namespace

Effect ParseEffect(std::string_view name) {
  if (name == "spectrum") return Effect::spectrum;
  if (name == "scope") return Effect::scope;
  if (name == "spectrometer") return Effect::spectrometer;
  if (name == "vuMeter") return Effect::vuMeter;
  return Effect::none;
}

void Scene::reset() {
  vertices.clear();
  Restart(Effect::none);
  // Restart leaves lastTime alone because build sets it right afterwards; a full reset has to
  // clear it here.
  lastTime = -1.0;
}

void Scene::Restart(Effect next) {
  smoothedBands.fill(0.0f);
  peakBands.fill(0.0f);
  peakHoldSeconds.fill(0.0f);
  vuLevels.fill(0.0f);
  for (auto& row : history) row.fill(0.0f);
  historyHead = 0;
  // Zero makes the next frame with a sequence of 1 or more count as new, while the empty frame,
  // sequence 0, stays stale.
  lastSequence = 0;
  lastSequenceTime = -1.0;
  lastHistoryTime = -1.0;
  effect = next;
}

Scene& Scene::build(Effect next, const Frame& frame, float width, float height,
                    double timeSeconds) {
  // Cleared before the checks, so a rejected call leaves an empty list and not the previous
  // picture.
  vertices.clear();
  const bool known = next == Effect::spectrum || next == Effect::scope ||
                     next == Effect::spectrometer || next == Effect::vuMeter;
  if (!known || !std::isfinite(width) || !std::isfinite(height) || !(width > 0.0f) ||
      !(height > 0.0f) || !std::isfinite(timeSeconds)) {
    return *this;
  }

  double dt = kFirstStepSeconds;
  // A lower sequence means the analyzer was reset, for example from 500 back to 1. After a restart
  // dt stays at 1/60 s, as the time since the last build says nothing about the new animation.
  if (next != effect || (lastTime >= 0.0 && timeSeconds < lastTime) ||
      frame.sequence < lastSequence) {
    Restart(next);
  } else if (lastTime >= 0.0) {
    // The limit of 0.1 s keeps a long pause between builds from finishing the whole movement in
    // one step.
    dt = std::clamp(timeSeconds - lastTime, 0.0, kLongestStepSeconds);
  }
  lastTime = timeSeconds;
  if (frame.sequence != lastSequence) {
    lastSequence = frame.sequence;
    lastSequenceTime = timeSeconds;
  }
  // When no new frame has come for 0.15 s, the targets below become 0, so bars and needles sink
  // smoothly instead of freezing.
  const bool fresh = lastSequenceTime >= 0.0 && timeSeconds - lastSequenceTime < kFreshSeconds;

  for (int i = 0; i < kBandCount; ++i) {
    const float target = fresh ? Finite01(frame.bands[i]) : 0.0f;
    Follow(smoothedBands[i], target, dt, 0.035, 0.25);
    // A bar that reaches its peak carries it along and renews the hold of 0.35 s. Once the hold
    // has run out, the peak falls by 0.55 per second but not below the bar.
    if (smoothedBands[i] >= peakBands[i]) {
      peakBands[i] = smoothedBands[i];
      peakHoldSeconds[i] = 0.35f;
    } else {
      peakHoldSeconds[i] -= static_cast<float>(dt);
      if (peakHoldSeconds[i] <= 0.0f) {
        peakBands[i] = std::max(peakBands[i] - 0.55f * static_cast<float>(dt), smoothedBands[i]);
      }
    }
  }
  for (int c = 0; c < 2; ++c) {
    const float v = fresh ? std::clamp(frame.rms[c], 0.0f, 1.0f) : 0.0f;
    // Maps -48 dB to 0 and 0 dB to 1: an RMS of 0.25 is about -12 dB and gives 0.75.
    float level = std::clamp((20.0f * std::log10(std::max(v, 0.00001f)) + 48.0f) / 48.0f, 0.0f, 1.0f);
    // A NaN level passes through max, log10 and clamp, and would stay in vuLevels through Follow.
    if (!std::isfinite(level)) level = 0.0f;
    Follow(vuLevels[c], level, dt, 0.12, 0.38);
  }

  // Scale for line widths and small offsets: 1 at 900 x 500, set by the tighter side for other
  // shapes.
  const float s = std::min(height / 500.0f, width / 900.0f);
  switch (effect) {
    case Effect::spectrum: BuildSpectrum(width, height, s); break;
    case Effect::scope: BuildScope(frame, fresh, width, height, s); break;
    case Effect::spectrometer: BuildSpectrometer(timeSeconds, width, height, s); break;
    case Effect::vuMeter: BuildVuMeter(width, height, s); break;
    case Effect::none: break;
  }
  return *this;
}

void Scene::BuildSpectrum(float w, float h, float s) {
  Painter paint(vertices);
  const float margin = 0.045f * w;
  // For a width of 900 the margin is 40.5, the pitch about 12.8 and a bar about 9.7 wide.
  const float pitch = (w - 2.0f * margin) / kBandCount;
  const float bar_width = 0.76f * pitch;
  const float baseline = 0.89f * h;
  const float full = 0.72f * h;
  const Color bottom{0.0f, 1.0f, 0.08f, 1.0f};
  for (int i = 0; i < kBandCount; ++i) {
    const float x = margin + static_cast<float>(i) * pitch;
    const float v = smoothedBands[i];
    if (v > 0.001f) {
      // The bar is green at its foot and takes the heat colour of its own level at the top.
      paint.rect(x, baseline - full * v, bar_width, full * v, Heat(std::min(v, 1.0f), 1.0f), bottom);
    }
    const float p = peakBands[i];
    if (p > 0.002f) {
      // The marker floats just above the peak and stays at least one pixel high in small areas.
      paint.rect(x, baseline - full * p - 3.0f * s, bar_width, std::max(2.0f * s, 1.0f),
                 kPeakMarker, kPeakMarker);
    }
  }
}

void Scene::BuildScope(const Frame& frame, bool fresh, float w, float h, float s) {
  Painter paint(vertices);
  const float guide_width = std::max(0.5f * s, 0.5f);
  const float trace_width = std::max(1.5f * s, 1.0f);
  // Draws the guide first and the trace over it. Stale audio gives a flat trace.
  const auto trace = [&](const std::array<float, kScopePoints>& values, float baseline, Color c) {
    paint.line({0.04f * w, baseline}, {0.96f * w, baseline}, guide_width, kGuide);
    Point previous{};
    for (int k = 0; k < kScopePoints; ++k) {
      // The analyzer never gives NaN, but a recorded or foreign frame might: it counts as 0.
      const float v = fresh && std::isfinite(values[k]) ? std::clamp(values[k], -1.0f, 1.0f) : 0.0f;
      // Dividing by 255 puts the last point at 0.96 w. Subtracting makes positive samples go up.
      // At a height of 500 the left trace stays within 60 to 240 and the right one within 260 to
      // 440, so they cannot cross.
      const Point point{0.04f * w + 0.92f * w * static_cast<float>(k) / 255.0f, baseline - 0.18f * h * v};
      if (k > 0) paint.line(previous, point, trace_width, c);
      previous = point;
    }
  };
  trace(frame.scopeLeft, 0.3f * h, kLeftTrace);
  trace(frame.scopeRight, 0.7f * h, kRightTrace);
}

void Scene::BuildSpectrometer(double timeSeconds, float w, float h, float s) {
  // Stores at most one row per 1/30 s, so the 24 rows span at least about 0.8 s however fast the
  // builds come. The first build after a restart stores one at once.
  if (lastHistoryTime < 0.0 || timeSeconds - lastHistoryTime >= kHistoryIntervalSeconds) {
    history[historyHead] = smoothedBands;
    historyHead = static_cast<uint64_t>(FloorMod(static_cast<int64_t>(historyHead) + 1, kHistoryRows));
    lastHistoryTime = timeSeconds;
  }
  Painter paint(vertices);
  const float radius = 0.44f * std::min(w, h);
  const Point centre{0.5f * w, 0.5f * h};
  const float line_width = std::max(1.2f * s, 0.8f);
  for (int age = 0; age < kHistoryRows; ++age) {
    // Computed on signed integers: (head - 1 - age) goes below zero for older rows.
    const auto& row = history[FloorMod(static_cast<int64_t>(historyHead) - 1 - age, kHistoryRows)];
    const float t = static_cast<float>(age) / 23.0f;
    // The newest row is the innermost ring at 0.27 of the radius; rows move outward with age to
    // 0.95.
    const float ring = (0.27f + 0.68f * t) * radius;
    const float fade = 1.0f - t;
    // The threshold climbs from 0.12 to 0.77, so quiet bands vanish first as a row ages.
    const float threshold = 0.12f + 0.65f * t;
    for (int j = 0; j < kBandCount; ++j) {
      const float v = row[j];
      // Rescales the part above the threshold to 0..1: in the newest row v = 0.56 gives 0.44 /
      // 0.88 = 0.5.
      float q = (v - threshold) / (1.0f - threshold);
      if (!std::isfinite(q) || q < 0.0f) continue;
      q = std::min(q, 1.0f);
      if (q < 0.04f) continue;
      // Band 0 is at the top and the others follow clockwise.
      const float a = static_cast<float>(j) * 2.0f * kPi / kBandCount - kPi / 2.0f;
      // A band's slot is pi / 32 wide and the arc fills 0.25 to 0.55 of it, which leaves gaps
      // between neighbours. Two chords stand in for the curve.
      const float a2 = a + (0.25f + 0.3f * q) * kPi / 32.0f;
      const float r = ring + 0.06f * radius * v;
      // The square of fade dims old rows quickly; at age 23 it is 0 and the lines are fully
      // transparent.
      const Color c = Heat(Finite01(v), std::sqrt(q) * fade * fade);
      const Point p0 = OnCircle(centre, r, a);
      const Point p1 = OnCircle(centre, r, (a + a2) / 2.0f);
      const Point p2 = OnCircle(centre, r, a2);
      paint.line(p0, p1, line_width, c);
      paint.line(p1, p2, line_width, c);
    }
  }
}

void Scene::BuildVuMeter(float w, float h, float s) {
  Painter paint(vertices);
  // The limit of 0.215 w keeps the two faces apart: each has a radius of at most 1.1 x 0.215 w =
  // 0.2365 w, and their centres are 0.48 w apart.
  const float o = std::min(0.43f * h, 0.215f * w);
  const float pivot_y = 0.67f * h;
  const float scale_width = std::max(4.0f * s, 2.0f);
  const float label_size = std::max(0.067f * o, 4.0f);
  static constexpr const char* kLabels[6] = {"-48", "-40", "-32", "-24", "-16", "-8"};
  for (int channel = 0; channel < 2; ++channel) {
    const float cx = channel == 0 ? 0.26f * w : 0.74f * w;
    const Point pivot{cx, pivot_y};
    // The face comes first because everything below is painted over it.
    Disc(vertices, {cx, pivot_y - 0.27f * o}, 1.1f * o, kFaceCentre, kFaceRim);
    const auto arc = [&](float from, float to, Color c) {
      for (int k = 0; k < kArcLines; ++k) {
        const float a0 = from + (to - from) * static_cast<float>(k) / kArcLines;
        const float a1 = from + (to - from) * static_cast<float>(k + 1) / kArcLines;
        paint.line(OnCircle(pivot, o, a0), OnCircle(pivot, o, a1), scale_width, c);
      }
    };
    arc(1.18f * kPi, 1.74f * kPi, kScale);
    // 1.74 pi is level (1.74 - 1.18) / 0.64 = 0.875, or -6 dB on the 48 dB scale.
    arc(1.74f * kPi, 1.82f * kPi, kRedZone);
    // One tick per 2 dB, with a longer one every 8 dB where a label stands. The red ones begin at
    // k = 22, as k = 21 is exactly 0.875.
    for (int k = 0; k <= 24; ++k) {
      const float level = static_cast<float>(k) / 24.0f;
      const float angle = MeterAngle(level);
      const float inner = (k % 4 == 0 ? 0.88f : 0.94f) * o;
      paint.line(OnCircle(pivot, inner, angle), OnCircle(pivot, 0.985f * o, angle),
                 std::max(s, 1.0f), level > 0.875f ? kRedTick : kTick);
    }
    for (int m = 0; m < 6; ++m) {
      const float angle = MeterAngle(static_cast<float>(m) / 6.0f);
      // A three-glyph label is 2 x 0.82 + 0.55 = 2.19 sizes wide, so moving it left by 1.1 centres
      // it on the angle.
      paint.text(kLabels[m], cx + 0.75f * o * std::cos(angle) - 1.1f * label_size,
                 pivot_y + 0.75f * o * std::sin(angle) - 0.5f * label_size, label_size, kLabel);
    }
    // The two factors are the cosine and the negated sine of 1.82 pi, the angle of level 1.
    paint.text("0", cx + 0.75f * o * 0.84432787f - 0.25f * label_size,
               pivot_y - 0.75f * o * 0.53582686f - 0.5f * label_size, label_size, kLabel);
    paint.text(channel == 0 ? "L" : "R", cx - 0.06f * o, pivot_y - 0.43f * o, 0.13f * o,
               kChannelLabel);
    paint.text("dBFS", cx - 0.16f * o, pivot_y + 0.14f * o, 0.09f * o, kUnitLabel);
    const Point tip = OnCircle(pivot, 0.87f * o, MeterAngle(vuLevels[channel]));
    // The shadow is shifted right and down and goes in before the needle, so that it lies
    // underneath.
    paint.line({cx + 2.0f * s, pivot_y + 3.0f * s}, {tip.x + 2.0f * s, tip.y + 3.0f * s},
               3.0f * s, kNeedleShadow);
    paint.line(pivot, tip, std::max(2.3f * s, 1.4f), kNeedle);
    // Drawn last to cover the needle's end at the pivot.
    Disc(vertices, pivot, 0.048f * o, kCapCentre, kCapRim);
  }
}

}  // namespace player_core::audio_visualization
