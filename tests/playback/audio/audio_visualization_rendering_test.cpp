// Renders every visualization to PNG from frames the analyzer recorded while listening to a
// generated music-like file and to silence, and measures what the images show.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "playback/audio/audio_visualization_analyzer.h"
#include "playback/audio/audio_visualization_renderer.h"
#include "tests/support/generated_media.h"
#include "tests/support/process.h"

namespace {

using player_core::audio_visualization::Analyzer;
using player_core::audio_visualization::Frame;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr uint32_t kBackground = 0xFF000000;

// A chord, a plucked high note every quarter second and a little noise, in stereo.
std::vector<float> MusicPcm() {
  const auto wav = test::GeneratedMedia(
      "music.wav",
      {"-f", "lavfi", "-i",
       "aevalsrc=0.25*sin(2*PI*220*t)+0.2*sin(2*PI*277.2*t)+0.15*sin(2*PI*329.6*t)"
       "+0.2*sin(2*PI*1760*t)*exp(-8*mod(t\\,0.25))+0.05*(2*random(0)-1)"
       "|0.2*sin(2*PI*110*t)+0.2*sin(2*PI*440*t)+0.15*sin(2*PI*3520*t)*exp(-8*mod(t\\,0.25))"
       "+0.05*(2*random(1)-1):s=48000:d=2",
       "-c:a", "pcm_s16le"});
  const auto decoded = test::RunProcess({"ffmpeg", "-hide_banner", "-loglevel", "error", "-i",
                                         wav.string(), "-f", "f32le", "-ac", "2", "-"});
  EXPECT_EQ(decoded.exit_code, 0);
  std::vector<float> pcm(decoded.output.size() / sizeof(float));
  std::memcpy(pcm.data(), decoded.output.data(), pcm.size() * sizeof(float));
  return pcm;
}

// The analyzer's frame after every block of 800 frames (60 blocks a second at 48 kHz).
std::vector<Frame> Record(const std::vector<float>& pcm) {
  Analyzer analyzer;
  std::vector<Frame> frames;
  for (size_t at = 0; at + 1600 <= pcm.size(); at += 1600) {
    analyzer.consumeFloatInterleaved(pcm.data() + at, 1600, 2);
    frames.push_back(analyzer.snapshot());
  }
  return frames;
}

struct Picture {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  ~Picture() { cairo_surface_destroy(surface); }
  uint32_t at(int x, int y) const {
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                             y * cairo_image_surface_get_stride(surface))[x];
  }
};

// Plays the recorded frames at 60 Hz for a second and keeps the last picture as PNG.
void Render(const char* effect, const std::vector<Frame>& frames, Picture& picture,
            const std::string& png_name) {
  tl::skia::AudioVisualizationRenderer renderer;
  cairo_t* cr = cairo_create(picture.surface);
  for (int i = 0; i < 60; ++i) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    renderer.drawAt(cr, {0, 0, kWidth, kHeight}, effect, frames[30 + i], 10.0 + i / 60.0);
  }
  cairo_destroy(cr);
  cairo_surface_flush(picture.surface);
  const auto dir = std::filesystem::path(TL_BINARY_DIR) / "test-output" / "visualizations";
  std::filesystem::create_directories(dir);
  const auto path = dir / png_name;
  ASSERT_EQ(cairo_surface_write_to_png(picture.surface, path.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_t* back = cairo_image_surface_create_from_png(path.c_str());
  EXPECT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(back), kWidth);
  EXPECT_EQ(cairo_image_surface_get_height(back), kHeight);
  cairo_surface_destroy(back);
}

struct Measure {
  int lit = 0;                        // pixels that are not background
  int lit_rows_near_left_trace = 0;   // scope: rows 0.3 H +- 0.18 H with a lit pixel
  double needle_angle_deg = 0;        // vu meter: mean angle of the left needle's pixels
};

Measure Inspect(const Picture& p) {
  Measure m;
  double sx = 0, sy = 0;
  int needle = 0;
  const double o = std::min(0.43 * kHeight, 0.215 * kWidth), cx = 0.26 * kWidth, py = 0.67 * kHeight;
  for (int y = 0; y < kHeight; ++y) {
    bool row_lit = false;
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t c = p.at(x, y);
      if (c == kBackground) continue;
      ++m.lit;
      row_lit = true;
      const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      // The needle, RGB(255, 211, 139), of the left meter, away from the cap.
      if (r > 245 && std::abs(g - 211) < 8 && std::abs(b - 139) < 8 && x < kWidth / 2 &&
          std::hypot(x - cx, y - py) > 0.2 * o) {
        sx += x - cx;
        sy += y - py;
        ++needle;
      }
    }
    if (row_lit && std::abs(y - 0.3 * kHeight) > 4 && std::abs(y - 0.3 * kHeight) < 0.18 * kHeight) {
      ++m.lit_rows_near_left_trace;
    }
  }
  if (needle > 0) {
    m.needle_angle_deg = std::atan2(sy, sx) * 180 / std::numbers::pi;
    if (m.needle_angle_deg < 0) m.needle_angle_deg += 360;
  }
  return m;
}

int DifferingPixels(const Picture& a, const Picture& b) {
  int n = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) n += a.at(x, y) != b.at(x, y);
  return n;
}

TEST(AudioVisualizationRendering, EveryEffectShowsMusicAndRestsOnSilence) {
  const auto music = Record(MusicPcm());
  const auto silence = Record(std::vector<float>(2 * 48000 * 2, 0.0f));
  ASSERT_GE(music.size(), 90u);
  ASSERT_GE(silence.size(), 90u);

  struct Picture_pair {
    Picture music, silence;
  };
  for (const char* effect : {"spectrum", "scope", "spectrometer", "vuMeter"}) {
    SCOPED_TRACE(effect);
    Picture_pair p;
    Render(effect, music, p.music, std::string(effect) + "-music.png");
    Render(effect, silence, p.silence, std::string(effect) + "-silence.png");
    const Measure loud = Inspect(p.music);
    const Measure quiet = Inspect(p.silence);
    // Visibly different: at least 0.5 % of the picture (the meters differ in their needles only).
    EXPECT_GT(DifferingPixels(p.music, p.silence), kWidth * kHeight / 200);
    const std::string name = effect;
    if (name == "spectrum" || name == "spectrometer") {
      EXPECT_EQ(quiet.lit, 0);
      EXPECT_GT(loud.lit, kWidth * kHeight / 200);
    } else if (name == "scope") {
      // Silence: flat traces on their baselines; music: the left trace swings around its own.
      EXPECT_EQ(quiet.lit_rows_near_left_trace, 0);
      EXPECT_GT(loud.lit_rows_near_left_trace, 40);
    } else {
      // Silence rests the needle at the bottom of the scale (1.18 pi, 212.4 degrees);
      // the music, about -12 dBFS RMS, lifts it past the top (270 degrees).
      EXPECT_NEAR(quiet.needle_angle_deg, 212.4, 2.0);
      EXPECT_GT(loud.needle_angle_deg, 270.0);
      EXPECT_LT(loud.needle_angle_deg, 327.6);
    }
  }
}

}  // namespace
