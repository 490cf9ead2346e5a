/*
 * Feeds Scene::build hand-made frames with chosen sequence numbers and clock times, then checks
 * the smoothed state and the triangles it leaves. Play supplies a steady 60 Hz stream, and Lines
 * turns line triangles back into endpoints, width and colour. The scene carries state from build
 * to build, so the order of calls matters: a step back in clock or sequence restarts it, and a
 * sequence that stops rising makes the input fade to zero. Expected positions are fractions of the
 * area size.
 */
#include "playback/audio/audio_visualization_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

using namespace player_core::audio_visualization;

constexpr float kW = 900.0f;
constexpr float kH = 500.0f;
constexpr double kFrameStep = 1.0 / 60.0;
// About 0.379: one 1/60 s step with a time constant of 0.035 s covers that share of the distance
// to the target.
const double kFirstFactor = 1.0 - std::exp(-kFrameStep / 0.035);  // a rising band's first step

Frame Loud(uint64_t sequence, float band = 1.0f, float rms = 1.0f) {
  Frame f;
  f.bands.fill(band);
  f.rms = {rms, rms};
  f.sequence = sequence;
  return f;
}

// Builds `seconds` of 60 Hz frames from `start`, each with a new sequence number when
// `live`; returns the time after the last build.
double Play(Scene& scene, Effect effect, Frame frame, double start, double seconds, bool live = true) {
  // The frame is taken by value, so the caller's sequence number does not move. A live run raises
  // it before each build: starting from 0, the first build sees 1 and the sixtieth sees 60. The
  // returned time is one step after the last build, ready to be the start of the next run.
  double t = start;
  const int builds = static_cast<int>(std::lround(seconds / kFrameStep));
  for (int i = 0; i < builds; ++i) {
    if (live) ++frame.sequence;
    scene.build(effect, frame, kW, kH, t);
    t += kFrameStep;
  }
  return t;
}

struct Line {
  Point a, b;
  float width;
  Vertex color;
};

// The lines of a vertex list made only of lines.
std::vector<Line> Lines(const std::vector<Vertex>& v) {
  std::vector<Line> out;
  // Each line takes 18 vertices, of which the first six are the core; the fringes are skipped. A
  // leftover shorter than a full line is ignored.
  for (size_t i = 0; i + 18 <= v.size(); i += 18) {
    const Vertex* q = &v[i];
    out.push_back({{(q[0].x + q[5].x) / 2, (q[0].y + q[5].y) / 2},
                   {(q[1].x + q[2].x) / 2, (q[1].y + q[2].y) / 2},
                   std::hypot(q[0].x - q[5].x, q[0].y - q[5].y),
                   q[0]});
  }
  return out;
}

TEST(AudioVisualizationScene, ParsesExactEffectNames) {
  const std::pair<const char*, Effect> cases[] = {
      {"spectrum", Effect::spectrum}, {"scope", Effect::scope},
      {"spectrometer", Effect::spectrometer}, {"vuMeter", Effect::vuMeter},
      {"", Effect::none}, {"Spectrum", Effect::none}, {"vumeter", Effect::none},
      {"spectrum ", Effect::none}, {"none", Effect::none}};
  for (const auto& [name, effect] : cases) EXPECT_EQ(ParseEffect(name), effect) << name;
}

TEST(AudioVisualizationScene, NothingIsBuiltForNoEffectOrABadAreaAndTheStateStays) {
  Scene scene;
  Play(scene, Effect::spectrum, Loud(0), 10.0, 0.5);
  // auto makes a copy here, so later builds can't change the values compared against.
  const auto bands = scene.bands();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    Effect effect;
    float w, h;
    double t;
  };
  const Case cases[] = {{Effect::none, kW, kH, 11.0},
                        {static_cast<Effect>(9), kW, kH, 11.0},
                        {Effect::spectrum, 0, kH, 11.0},
                        {Effect::spectrum, kW, -1, 11.0},
                        {Effect::spectrum, nan, kH, 11.0},
                        {Effect::spectrum, kW, inf, 11.0},
                        {Effect::spectrum, kW, kH, std::numeric_limits<double>::quiet_NaN()},
                        {Effect::spectrum, kW, kH, std::numeric_limits<double>::infinity()}};
  for (const auto& c : cases) {
    // The silent frame has a new, higher sequence, so the bands would fall if a refused build
    // still consumed its input. The triangles of the previous build are cleared all the same.
    scene.build(c.effect, Loud(500, 0.0f), c.w, c.h, c.t);
    EXPECT_TRUE(scene.triangles().empty());
    EXPECT_EQ(scene.bands(), bands);
    EXPECT_EQ(scene.currentEffect(), Effect::spectrum);
  }
}

TEST(AudioVisualizationScene, FirstBuildStepsOneSixtiethAndALongPauseAtMostATenth) {
  Scene scene;
  scene.build(Effect::spectrum, Loud(1, 0.5f), kW, kH, 100.0);
  EXPECT_FLOAT_EQ(scene.bands()[0], static_cast<float>(0.5 * kFirstFactor));
  const float before = scene.bands()[0];
  // Five seconds pass, but the step is capped at 0.1 s. The band goes from about 0.189 to 0.482;
  // an uncapped step would land on 0.5.
  scene.build(Effect::spectrum, Loud(2, 0.5f), kW, kH, 105.0);
  EXPECT_FLOAT_EQ(scene.bands()[0], static_cast<float>(before + (0.5 - before) * (1.0 - std::exp(-0.1 / 0.035))));
}

TEST(AudioVisualizationScene, RestartsOnEffectChangeClockGoingBackOrAnOlderAnalyzer) {
  struct Case {
    const char* what;
    Effect effect;
    double time;
    uint64_t sequence;
  };
  // Each case breaks one condition and keeps the others valid. The run before it ends just short
  // of 11 s with sequence 160, so time 20 and sequence 1000 are normal progress, while time 5 and
  // sequence 3 are steps back.
  const Case cases[] = {{"effect change", Effect::scope, 20.0, 1000},
                        {"clock went back", Effect::spectrum, 5.0, 1000},
                        {"lower sequence", Effect::spectrum, 20.0, 3}};
  for (const auto& c : cases) {
    Scene scene;
    const double t = Play(scene, Effect::spectrum, Loud(100), 10.0, 1.0);
    ASSERT_GT(scene.bands()[10], 0.99f);
    ASSERT_LT(t, 20.0);
    scene.build(c.effect, Loud(c.sequence), kW, kH, c.time);
    // From zero, one 1/60 s step toward the frame.
    EXPECT_FLOAT_EQ(scene.bands()[10], static_cast<float>(kFirstFactor)) << c.what;
    // Without a restart band and peak would stay near 1 instead of dropping to about 0.379.
    EXPECT_FLOAT_EQ(scene.peaks()[10], static_cast<float>(kFirstFactor)) << c.what;
    EXPECT_EQ(scene.currentEffect(), c.effect) << c.what;
  }
}

TEST(AudioVisualizationScene, ASequenceZeroFrameAfterAResetIsNeverFresh) {
  Scene scene;
  Play(scene, Effect::spectrum, Loud(10), 1.0, 0.5);
  scene.reset();
  EXPECT_TRUE(scene.triangles().empty());
  EXPECT_EQ(scene.currentEffect(), Effect::none);
  // The clock runs on and the bands ask for 1, yet sequence 0 doesn't count as new input, so the
  // state stays at exactly zero.
  for (int i = 0; i < 30; ++i) scene.build(Effect::spectrum, Loud(0), kW, kH, 2.0 + i * kFrameStep);
  for (float b : scene.bands()) EXPECT_EQ(b, 0.0f);
  EXPECT_EQ(scene.meterLevels()[0], 0.0f);
  EXPECT_TRUE(scene.triangles().empty());
}

TEST(AudioVisualizationScene, WithoutNewFramesEverythingDecaysToRest) {
  Scene scene;
  Frame frame = Loud(1);
  // Neighbouring points jump between -1 and 1, so a trace still using this frame would be steep
  // and fail the flatness check below.
  for (int k = 0; k < kScopePoints; ++k) frame.scopeLeft[k] = frame.scopeRight[k] = k % 2 ? 1.0f : -1.0f;
  // Play returns the time after its last build; taking one step off gives the moment the last new
  // frame arrived, from which staleness is counted.
  const double last = Play(scene, Effect::scope, frame, 0.0, 1.0) - kFrameStep;
  const float level = scene.meterLevels()[0];
  EXPECT_GT(level, 0.99f);
  // The last sequence stays: still fresh for 0.15 s, then every input counts as 0.
  frame.sequence = 61;
  // Play advanced its own copy from 1 to 61 in 60 builds, so setting 61 here repeats the last
  // sequence. A lower number would restart the scene instead.
  scene.build(Effect::scope, frame, kW, kH, last + 0.14);
  EXPECT_GT(scene.meterLevels()[0], 0.99f);
  scene.build(Effect::scope, frame, kW, kH, last + 0.16);
  EXPECT_LT(scene.meterLevels()[0], level);
  // Traces are flat on their baselines once the frame is stale.
  for (const auto& line : Lines(scene.triangles())) {
    // Guides and stale traces both lie on the baselines, at 150 and 350 for a height of 500, so
    // one check serves both.
    EXPECT_EQ(line.a.y, line.b.y);
    EXPECT_TRUE(line.a.y == 0.3f * kH || line.a.y == 0.7f * kH) << line.a.y;
  }
  // With live false the sequence stays at 61. Bands and peaks are checked too, since they advance
  // even while the scope is the effect being built.
  Play(scene, Effect::scope, frame, last + 0.2, 8.0, false);
  EXPECT_LT(scene.meterLevels()[0], 1e-6f);
  EXPECT_LT(scene.bands()[0], 1e-6f);
  EXPECT_LT(scene.peaks()[0], 1e-6f);
}

TEST(AudioVisualizationScene, PeaksHoldThenFallSlowerThanTheBars) {
  Scene scene;
  double t = Play(scene, Effect::spectrum, Loud(0), 0.0, 1.0);
  ASSERT_GT(scene.peaks()[5], 0.999f);
  // Sequence 1000 is above the 60 reached so far, so the scene carries on and the bars fall from
  // their height rather than restarting at zero.
  Frame quiet = Loud(1000, 0.0f);
  // 0.3 s: bars fall, the peak holds.
  for (int i = 0; i < 18; ++i, t += kFrameStep) {
    ++quiet.sequence;
    scene.build(Effect::spectrum, quiet, kW, kH, t);
  }
  EXPECT_LT(scene.bands()[5], 0.35f);
  EXPECT_GT(scene.peaks()[5], 0.999f);
  // A further 0.5 s: held until 0.35 s, then 0.55 per second.
  for (int i = 0; i < 30; ++i, t += kFrameStep) {
    ++quiet.sequence;
    scene.build(Effect::spectrum, quiet, kW, kH, t);
  }
  // 48 quiet builds make 0.8 s, of which 0.35 s is hold: 1 - 0.55 * 0.45 = 0.7525. One frame of
  // falling is about 0.009, so the tolerance allows roughly two frames.
  EXPECT_NEAR(scene.peaks()[5], 1.0f - 0.55f * (0.8f - 0.35f), 0.02f);
  EXPECT_GT(scene.peaks()[5], scene.bands()[5]);
}

TEST(AudioVisualizationScene, SpectrumBarsAndPeaksFollowTheLayout) {
  Scene scene;
  Frame frame = Loud(0, 0.0f);
  frame.bands[3] = 0.5f;
  frame.bands[40] = 1.0f;
  // Two seconds bring the smoothed bands to their targets, so the layout can be checked against
  // 0.5 and 1 directly.
  Play(scene, Effect::spectrum, frame, 0.0, 2.0);
  const auto& v = scene.triangles();
  // Two bars and their two peak markers, six vertices each.
  ASSERT_EQ(v.size(), 4u * 6);
  const float margin = 0.045f * kW;
  const float pitch = (kW - 2 * margin) / 64;
  const float s = 1.0f;  // 900 x 500
  struct Bar {
    const Vertex* rect;
    int band;
    float value;
  };
  // Silent bands add no vertices, and a bar is followed at once by its own marker. The list is
  // therefore bar 3, marker 3, bar 40, marker 40, with the bars at 0 and 12.
  for (const auto& [q, band, value] : {Bar{&v[0], 3, 0.5f}, Bar{&v[12], 40, 1.0f}}) {
    EXPECT_NEAR(q[0].x, margin + band * pitch, 1e-3f);
    EXPECT_NEAR(q[1].x - q[0].x, 0.76f * pitch, 1e-3f);
    // The base is at 445 and full height is 360, so 0.5 puts the top at 265 and 1.0 at 85.
    // Vertices 0, 1 and 2 are the top-left, top-right and bottom-right corners.
    EXPECT_NEAR(q[0].y, 0.89f * kH - 0.72f * kH * value, 0.01f);
    EXPECT_NEAR(q[2].y, 0.89f * kH, 1e-3f);
    // Top colour by height, bottom always green.
    EXPECT_NEAR(q[0].r, std::min(2 * value, 1.0f), 1e-4f);
    // Green is still full at half height, as 3 * 0.5 is capped to 1, and gone at full height.
    EXPECT_NEAR(q[0].g, std::min(3 * (1 - value), 1.0f), 1e-3f);
    EXPECT_EQ(q[2].r, 0.0f);
    EXPECT_EQ(q[2].g, 1.0f);
    const Vertex* peak = q + 6;
    EXPECT_NEAR(peak[0].y, 0.89f * kH - 0.72f * kH * value - 3 * s, 0.01f);
    EXPECT_NEAR(peak[2].y - peak[0].y, 2 * s, 1e-3f);
    EXPECT_EQ(peak[0].g, 236.0f / 255.0f);
  }
}

TEST(AudioVisualizationScene, ScopeDrawsLeftAboveRightWithGuides) {
  Scene scene;
  Frame frame = Loud(0);
  for (int k = 0; k < kScopePoints; ++k) {
    frame.scopeLeft[k] = std::sin(k * 0.1f);
    frame.scopeRight[k] = k == 7 ? std::numeric_limits<float>::quiet_NaN() : 2.0f;  // clamped to 1
  }
  Play(scene, Effect::scope, frame, 0.0, 0.1);
  const auto lines = Lines(scene.triangles());
  ASSERT_EQ(lines.size(), 2u + 2 * 255);
  EXPECT_EQ(lines[0].a.y, 0.3f * kH);       // upper guide first
  EXPECT_EQ(lines[256].a.y, 0.7f * kH);     // lower guide before the right trace
  EXPECT_NEAR(lines[0].width, 0.5f, 1e-5f);
  EXPECT_NEAR(lines[1].width, 1.5f, 1e-5f);
  for (int k = 0; k < 255; ++k) {
    const Line& left = lines[1 + k];
    EXPECT_NEAR(left.a.x, 0.04f * kW + 0.92f * kW * k / 255.0f, 1e-3f);
    // Positive samples go up, which is toward smaller y, by at most 0.18 * 500 = 90 px.
    EXPECT_NEAR(left.a.y, 0.3f * kH - 0.18f * kH * std::sin(k * 0.1f), 1e-3f);
    EXPECT_EQ(left.color.b, 1.0f);  // RGB(82, 189, 255)
    const Line& right = lines[257 + k];
    // The NaN sample counts as 0 and sits on the baseline at 350; the samples of 2 are clamped to
    // 1 and sit at 260.
    const float want = (k == 7 ? 0.0f : 1.0f);
    EXPECT_NEAR(right.a.y, 0.7f * kH - 0.18f * kH * want, 1e-3f) << k;
    EXPECT_EQ(right.color.r, 1.0f);  // RGB(255, 100, 127)
  }
}

TEST(AudioVisualizationScene, SpectrometerRingsShowOlderSnapshotsFurtherOut) {
  Scene scene;
  Frame frame = Loud(0, 0.8f);
  double t = Play(scene, Effect::spectrometer, frame, 0.0, 1.0);
  // A slow rise at 30 Hz: each snapshot is louder than the one before.
  for (int i = 0; i < 40; ++i, t += 1.0 / 30.0) {
    frame.sequence += 1;
    frame.bands.fill(0.8f + 0.2f * static_cast<float>(i) / 39.0f);
    scene.build(Effect::spectrometer, frame, kW, kH, t);
  }
  const auto lines = Lines(scene.triangles());
  // A ring has 64 bands with two lines each, so ring age starts at line age * 128, the newest ring
  // first.
  ASSERT_EQ(lines.size(), 24u * 64 * 2);  // every band of every ring passes its threshold
  const float radius = 0.44f * kH;
  const Point centre{kW / 2, kH / 2};
  // Above the possible range, so the first ring passes the comparison and later ones are held
  // against the ring before.
  float newer = 2.0f;
  for (int age = 0; age < 24; ++age) {
    const Line& first = lines[age * 128];
    const float r = std::hypot(first.a.x - centre.x, first.a.y - centre.y);
    const float ring = (0.27f + 0.68f * age / 23.0f) * radius;
    // Solves the layout for the band value: a point lies outside its ring's base radius by value *
    // 0.06 * radius, at most 13.2 px here. The base grows from 0.27 to 0.95 of the radius with
    // age.
    const float value = (r - ring) / (0.06f * radius);
    EXPECT_LT(value, newer) << "age " << age;
    EXPECT_GT(value, 0.79f) << "age " << age;
    newer = value;
    // Band 0 starts straight up.
    EXPECT_NEAR(first.a.x, centre.x, 1e-3f);
    EXPECT_LT(first.a.y, centre.y);
    // Opacity is the square root of how far the value exceeds the age's threshold, times a fade by
    // age. At age 23 the fade is 0, so the outermost ring is still in the list but fully
    // transparent.
    EXPECT_NEAR(first.color.a, std::sqrt(std::min((value - (0.12f + 0.65f * age / 23.0f)) / (0.88f - 0.65f * age / 23.0f), 1.0f)) *
                                   std::pow(1.0f - age / 23.0f, 2.0f), 0.01f) << age;
  }
}

TEST(AudioVisualizationScene, SpectrometerThresholdsGrowWithAgeAndSnapshotsAreAtMost30PerSecond) {
  struct Case {
    float band;
    int rings;  // ages 0..rings-1 pass: v >= 0.04 + 0.96 * (0.12 + 0.65 * age / 23)
  };
  // For 0.5, age 12 needs about 0.481 and passes while age 13 needs about 0.508 and fails, which
  // leaves 13 rings. For 0.16, age 0 needs 0.155 and age 1 already 0.182.
  const Case cases[] = {{0.1f, 0}, {0.16f, 1}, {0.5f, 13}, {0.77f, 23}, {1.0f, 24}};
  for (const auto& c : cases) {
    Scene scene;
    // 24 snapshots at 30 per second span 0.8 s, so after 3 s the whole history holds the settled
    // value.
    Play(scene, Effect::spectrometer, Loud(0, c.band), 0.0, 3.0);
    EXPECT_EQ(Lines(scene.triangles()).size(), static_cast<size_t>(c.rings) * 128) << c.band;
  }
  // 0.2 s of builds at 240 Hz take about six snapshots, so only the inner rings show.
  Scene scene;
  Frame frame = Loud(0, 1.0f);
  double t = 0.0;
  for (int i = 0; i < 48; ++i, t += 1.0 / 240.0) {
    ++frame.sequence;
    scene.build(Effect::spectrometer, frame, kW, kH, t);
  }
  // At 240 Hz a snapshot falls due after about eight builds, so 48 builds give six; the range
  // allows for rounding of the clock. Rings without a snapshot yet add no lines.
  const size_t rings = Lines(scene.triangles()).size() / 128;
  EXPECT_GE(rings, 5u);
  EXPECT_LE(rings, 7u);
}

TEST(AudioVisualizationScene, VuNeedlesPointAtTheLevel) {
  struct Case {
    float rms;
    float level;  // 0 at -48 dBFS, 1 at 0 dBFS
  };
  // The level is 1 + dB / 48, limited to 0..1. An RMS of 0.0631 is about -24 dBFS and gives 0.5,
  // 0.00398 is about -48 dBFS and gives 0, and NaN counts as silence.
  const Case cases[] = {{1.0f, 1.0f}, {2.0f, 1.0f}, {0.0631f, 0.5f}, {0.00398f, 0.0f},
                        {0.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
  for (const auto& c : cases) {
    Scene scene;
    Frame frame = Loud(0);
    frame.rms = {c.rms, 0.0f};
    Play(scene, Effect::vuMeter, frame, 0.0, 4.0);
    // The smaller of 215 and 193.5 wins, so the needles are 0.87 * 193.5, about 168 px, long.
    const float o = std::min(0.43f * kH, 0.215f * kW);
    const float pivot_y = 0.67f * kH;
    std::vector<Point> tips;
    const auto& v = scene.triangles();
    // Discs and lines both come in multiples of 18 vertices; needles are the lines in
    // RGB(255, 211, 139), whose core runs from the pivot to the tip.
    for (size_t i = 0; i + 18 <= v.size(); i += 18) {
      // The first vertex of a block belongs to the core of a line, so alpha 1 fits the needle. The
      // exact float comparison works because the expected colour is written as the same division
      // by 255.
      if (v[i].r == 1.0f && v[i].g == 211.0f / 255.0f && v[i].b == 139.0f / 255.0f && v[i].a == 1.0f) {
        tips.push_back({(v[i + 1].x + v[i + 2].x) / 2, (v[i + 1].y + v[i + 2].y) / 2});
      }
    }
    ASSERT_EQ(tips.size(), 2u) << c.rms;
    // Level 0 is 1.18 pi and level 1 is 1.82 pi, so 0.5 gives 1.5 pi. With y growing downward that
    // points straight up.
    const float angle = (1.18f + 0.64f * c.level) * std::numbers::pi_v<float>;
    EXPECT_NEAR(tips[0].x, 0.26f * kW + 0.87f * o * std::cos(angle), 0.5f) << c.rms;
    EXPECT_NEAR(tips[0].y, pivot_y + 0.87f * o * std::sin(angle), 0.5f) << c.rms;
    // The silent right channel rests at the bottom of the scale.
    EXPECT_NEAR(tips[1].x, 0.74f * kW + 0.87f * o * std::cos(1.18f * std::numbers::pi_v<float>), 0.5f);
  }
}

// The meter faces reach 3 % below the area by their geometry (disc radius 1.1 O around a
// centre 0.27 O above the pivot at 0.67 H): allowed, as drawing is not clipped to the area.
TEST(AudioVisualizationScene, EveryEffectStaysInsideItsArea) {
  Frame frame = Loud(0, 1.0f, 1.0f);
  for (int k = 0; k < kScopePoints; ++k) frame.scopeLeft[k] = frame.scopeRight[k] = k % 2 ? 1.0f : -1.0f;
  for (const auto effect : {Effect::spectrum, Effect::scope, Effect::spectrometer, Effect::vuMeter}) {
    // Besides two ordinary shapes, a tall and a very flat area test whether sizes tied to one side
    // still fit the other.
    for (const auto& [w, h] : {std::pair{900.0f, 500.0f}, {1280.0f, 720.0f}, {300.0f, 900.0f}, {2000.0f, 120.0f}}) {
      Scene scene;
      // The state settles at 900 x 500 and a single build then uses the size under test, so its
      // vertices must come from the new size alone.
      Play(scene, effect, frame, 0.0, 2.0);
      Frame next = frame;
      // Play worked on its own copy, so this frame's sequence must be set above the 120 already
      // used to avoid a restart.
      next.sequence = 1000;
      scene.build(effect, next, w, h, 2.0);
      ASSERT_FALSE(scene.triangles().empty());
      for (const auto& p : scene.triangles()) {
        // The lowest point of a face is 0.67 H - 0.27 O + 1.1 O. With O at its largest, 0.43 H,
        // that is about 1.027 H.
        const float bottom = effect == Effect::vuMeter ? 1.03f * h : h;
        EXPECT_TRUE(p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= bottom)
            << static_cast<int>(effect) << " " << w << "x" << h << ": " << p.x << "," << p.y;
        // Stops at the first stray vertex, as one bad layout would otherwise report thousands of
        // failures.
        if (HasFailure()) return;
      }
    }
  }
}

}  // namespace
