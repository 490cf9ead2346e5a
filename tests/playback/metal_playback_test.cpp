// The playback object on a real player of the playback library with our plug-ins, playing
// generated media through the dummy audio output. Frames of known content are also handed
// in through the video output's callbacks while an audio file plays, so placement, flips,
// colour adjustment and the failure paths can be checked exactly.
#include "playback/metal_playback.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/player_state.h"
#include "core/video_placement.h"
#include "playback/metal_playback_testing.h"
#include "playback/video/video_color.h"
#include "playback/video/video_placement.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "render/metal_backend.h"
#include "tests/playback/frame_number_clip.h"
#include "tests/playback/video/video_frames.h"
#include "tests/support/generated_media.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace {

using tl::platform::MetalPlayback;
using tl::platform::MetalPlaybackInspector;
using tl::platform::PixelBufferRef;
using tl::platform::kPixelFormat420f;
using video_test::Blue;
using video_test::Canvas;
using video_test::CanvasBackend;
using video_test::Green;
using video_test::Red;

// GoogleTest runs the set-up of global environments before the first test, so the plug-in path is
// in place before a player is created. The last argument of setenv replaces a value inherited from
// the shell.
class PluginPath : public ::testing::Environment {
 public:
  void SetUp() override { setenv("VLC_PLUGIN_PATH", TL_APP_PLUGINS_DIR, 1); }
};
// Registration happens while globals are initialised, ahead of the test run. GoogleTest takes
// ownership of the object, so nothing here deletes it.
const auto* const kPlugins = ::testing::AddGlobalTestEnvironment(new PluginPath);

// Sound without a picture: the player really runs, yet no decoded frame mixes with those a test
// hands in, so frame counts and reference counts can be checked exactly.
std::filesystem::path Tone() {
  return test::GeneratedMedia("playback_tone_30s.wav",
                              {"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=48000:duration=30",
                               "-c:a", "pcm_s16le"});
}

// 3 s of one colour (R 32, G 96, B 192), 320 x 240, with a default SubRip track whose one
// cue shows from 0.3 s to 2.7 s.
std::filesystem::path ColourClipWithCue(const std::string& name = "playback_colour_cue.mkv") {
  const std::filesystem::path cues = std::filesystem::path(TL_TEST_MEDIA_DIR) / "playback_cue.srt";
  std::filesystem::create_directories(cues.parent_path());
  // The cue file is written once and then reused, so a change to the text below has no effect
  // while an old copy is still in the media folder.
  if (!std::filesystem::exists(cues)) {
    // The stream is a temporary, closed at the end of this statement, so the text is complete on
    // disk before the clip is generated from it.
    std::ofstream(cues) << "1\n00:00:00,300 --> 00:00:02,700\nTOLVANE TOLVANE\n\n";
  }
  // The subtitle track is marked as default so that the player selects it without the test asking
  // for it.
  return test::GeneratedMedia(name, {"-f", "lavfi", "-i", "color=c=0x2060C0:s=320x240:r=25:d=3", "-i",
                                     cues.string(), "-map", "0:v", "-map", "1:s", "-c:v", "libx264",
                                     "-pix_fmt", "yuv420p", "-c:s", "srt", "-disposition:s:0", "default"});
}

// The number a frame-number clip's picture shows in its ten bars across the middle row; -1
// while a bar is neither lit nor dark (a picture blended into the next).
int ShownFrameNumber(const Canvas& canvas) {
  int number = 0;
  for (int b = 0; b < 10; ++b) {
    // The fixed coordinates expect a 320 x 240 picture filling the canvas: bars are 32 pixels wide
    // with centres at 16, 48 and so on to 304. Lit bars at 16 and 80 give 1 + 4 = 5.
    const int green = Green(canvas.at((2 * b + 1) * 16, 120));
    if (green > 200) {
      number |= 1 << b;
    } else if (green > 50) {
      return -1;
    }
  }
  return number;
}

// The fourth argument is the audio output choice, which the construction failure test sets to an
// unknown device.
std::unique_ptr<MetalPlayback> Open(const std::filesystem::path& media, bool edr = false) {
  return std::make_unique<MetalPlayback>(nullptr, media.string(), edr, "", true, false, nullptr);
}

// Repeats `step` every 20 ms until `done` or the time is up.
bool Until(const std::function<bool()>& done, int timeoutMs, const std::function<void()>& step = {}) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The condition is tested before the clock and before the step. One that already holds succeeds
  // without running the step, and one that comes true during the last sleep still counts.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    // The step runs on the calling thread, so a slow step can stretch the wait past the time
    // limit.
    if (step) step();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Draws the video layer with the placement the player's loop builds from `state`.
void Draw(MetalPlayback& p, tl::skia::GpuBackend& backend, int width, int height,
          const player_core::PlayerState& state) {
  const tl::skia::VideoPlacement placement = player_core::BuildVideoPlacement(state);
  p.draw(backend, width, height, &placement);
}

// Goes in by the way the video output's callbacks use, so the frame stays pending until the next
// prepare(). The pixel shape defaults to square.
void Deliver(MetalPlayback& p, const PixelBufferRef& buffer, unsigned w, unsigned h,
             unsigned sarNum = 1, unsigned sarDen = 1) {
  MetalPlaybackInspector::DeliverFrame(p, buffer.get(), w, h, sarNum, sarDen);
}

// The RGB bytes of a JPEG file, decoded by ImageMagick; width and height from it too.
struct Decoded {
  // Zeros stay in place when the file cannot be read, so a size comparison in the caller fails
  // instead of using leftover values.
  int width = 0, height = 0;
  std::string rgb;
};
Decoded DecodeJpeg(const std::filesystem::path& file) {
  Decoded d;
  const auto size = test::RunProcess({"identify", "-format", "%w %h", file.string()});
  // Both numbers must be parsed before the pixels are asked for; otherwise the result goes back
  // with no pixel data.
  if (size.exit_code != 0 || std::sscanf(size.output.c_str(), "%d %d", &d.width, &d.height) != 2) return d;
  // Eight bits a channel and no header: three bytes a pixel, row after row, so a 320 x 240 picture
  // gives 230400 bytes.
  d.rgb = test::RunProcess({"convert", file.string(), "-depth", "8", "rgb:-"}).output;
  return d;
}

TEST(MetalPlayback, PlaysAClipWithItsSubtitleSnapshotAndEnd) {
  const auto clip = ColourClipWithCue();
  test::TempDir dir;
  auto playback = Open(clip);
  Canvas canvas(704, 396);
  CanvasBackend backend(canvas);
  // Nothing has been prepared yet, so there is no picture to save, and the call must neither
  // succeed nor leave a file behind.
  EXPECT_FALSE(playback->saveSnapshotJpeg(backend, (dir.path() / "early.jpg").string()));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "early.jpg")) << "no frame, no file";

  player_core::PlayerState state;
  // One turn of the loop in the order it needs: prepare() takes over what is pending, the clear
  // removes the previous picture, and the subtitles go on after the video so that they lie on top.
  // An ASSERT inside leaves this lambda, not the test.
  const auto pass = [&] {
    ASSERT_TRUE(playback->prepare(backend));
    canvas.clear();
    const tl::skia::VideoPlacement placement = player_core::BuildVideoPlacement(state);
    playback->draw(backend, 704, 396, &placement);
    playback->drawSubtitles(backend, &placement);
  };
  // Waits for both counters, because the cue starts 0.3 s after the first picture and a frame
  // alone would prove nothing about subtitles.
  ASSERT_TRUE(Until([&] { return playback->imported() > 0 && playback->subtitleUpdates() > 0; }, 10000, pass));
  // The subtitle counter rises on delivery, before prepare() has taken the set. The wait can
  // therefore end with the cue still undrawn, and one more pass puts it on the canvas.
  pass();
  EXPECT_GT(playback->received(), 0u);
  EXPECT_TRUE(playback->softwareVerified()) << "our output confirmed the software upload";
  EXPECT_FALSE(playback->hardwareVerified());
  EXPECT_FLOAT_EQ(playback->sourceAspect(), 4.0f / 3.0f);
  const auto rect = MetalPlaybackInspector::VideoRect(*playback);
  // A 4:3 picture 396 high is 528 wide, which leaves (704 - 528) / 2 = 88 pixels on the left and
  // ends at 616.
  EXPECT_NEAR(rect.left, 88, 1e-3);
  EXPECT_NEAR(rect.right, 616, 1e-3);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.bottom, 396);

  // Halfway across the picture but in its upper part, clear of the cue at the bottom. The
  // tolerance allows for rounding and loss in the YUV coding.
  const uint32_t middle = canvas.at(352, 100);
  EXPECT_NEAR(Red(middle), 32, 4);
  EXPECT_NEAR(Green(middle), 96, 4);
  EXPECT_NEAR(Blue(middle), 192, 4);
  EXPECT_EQ(canvas.at(40, 200), 0xFF000000u) << "pillarbox";

  // The cue sits at the bottom where the output put it (98), at the top with 0.
  const auto whiteRows = [&](int top, int bottom) {
    int rows = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = 88; x < 616; ++x) {
        // The clip's own red is 32 and its green 96, so only the white lettering passes. One such
        // pixel is enough for the row, and the break keeps a row from counting twice.
        if (Red(canvas.at(x, y)) > 200 && Green(canvas.at(x, y)) > 200) {
          ++rows;
          break;
        }
      }
    }
    return rows;
  };
  // The two ranges are the bottom and top thirds of the 396 rows. Checking that the other third is
  // empty shows that the cue moved and was not drawn twice.
  EXPECT_GT(whiteRows(264, 396), 5);
  EXPECT_EQ(whiteRows(0, 132), 0);
  // The placement is rebuilt from the state in every pass, so the new position takes effect with
  // the next draw.
  state.settings.vertical_percent = 0;
  pass();
  EXPECT_GT(whiteRows(0, 132), 5);
  EXPECT_EQ(whiteRows(264, 396), 0);

  const auto shot = dir.path() / "shot.jpg";
  ASSERT_TRUE(playback->saveSnapshotJpeg(backend, shot.string()));
  const Decoded jpeg = DecodeJpeg(shot);
  // The snapshot has the size of the source picture, not of the 704 x 396 canvas, and so carries
  // no bars.
  EXPECT_EQ(jpeg.width, 320);
  EXPECT_EQ(jpeg.height, 240);
  ASSERT_EQ(jpeg.rgb.size(), 320u * 240 * 3);
  // Byte offset of the pixel in column 160 of row 120: (38400 + 160) * 3 = 115680.
  const size_t centre = (120 * 320 + 160) * 3;
  // The cast matters where char is signed: a blue value of 192 would otherwise be compared as -64.
  EXPECT_NEAR(static_cast<uint8_t>(jpeg.rgb[centre]), 32, 6);
  EXPECT_NEAR(static_cast<uint8_t>(jpeg.rgb[centre + 1]), 96, 6);
  EXPECT_NEAR(static_cast<uint8_t>(jpeg.rgb[centre + 2]), 192, 6);
  // The folder does not exist, so the file cannot be created, and the failure has to come back as
  // false.
  EXPECT_FALSE(playback->saveSnapshotJpeg(backend, (dir.path() / "missing" / "x.jpg").string()));

  // Asking for the end also takes it, which is why the next line must get false.
  ASSERT_TRUE(Until([&] { return playback->takeEndOfStream(); }, 10000));
  EXPECT_FALSE(playback->takeEndOfStream()) << "the end is reported once";
  EXPECT_TRUE(playback->prepare(backend)) << "a normal end is no error";
}

TEST(MetalPlayback, OnlyTheNewestPendingFrameIsImported) {
  auto playback = Open(Tone());
  Canvas canvas(64, 64);
  CanvasBackend backend(canvas);
  const PixelBufferRef first = video_test::QuadrantFrame(kPixelFormat420f, 16, 16);
  const PixelBufferRef second = video_test::QuadrantFrame(kPixelFormat420f, 16, 16);
  Deliver(*playback, first, 16, 16);
  // One reference belongs to the test and one to the playback, which holds the frame while it is
  // pending.
  EXPECT_EQ(first->reference_count(), 2u);
  Deliver(*playback, second, 16, 16);
  EXPECT_EQ(first->reference_count(), 1u) << "a frame still pending is dropped at once";
  EXPECT_EQ(playback->received(), 2u);
  ASSERT_TRUE(playback->prepare(backend));
  // Two frames were received but one was imported: the counters part here because the replaced
  // frame never reached prepare().
  EXPECT_EQ(playback->imported(), 1u);
  EXPECT_EQ(second->reference_count(), 2u) << "the shown frame is kept";
  ASSERT_TRUE(playback->prepare(backend));
  EXPECT_EQ(playback->imported(), 1u) << "no new frame, nothing imported";
  playback.reset();
  EXPECT_EQ(second->reference_count(), 1u) << "the end of the playback releases it";
}

// A loop waiting for work is woken by every frame and subtitle set, until the wake-up is
// taken away.
TEST(MetalPlayback, NewFramesAndSubtitleSetsWakeTheWaitingLoop) {
  auto playback = Open(Tone());
  // Atomic because wake-ups can come from the library's own threads while this thread reads the
  // counter.
  std::atomic<int> wakes{0};
  playback->setWakeup([&] { ++wakes; });
  const PixelBufferRef frame = video_test::QuadrantFrame(kPixelFormat420f, 16, 16);
  int before = wakes;
  Deliver(*playback, frame, 16, 16);
  // Asks for at least one, so an extra wake-up from the running player does not fail the test.
  EXPECT_GE(wakes - before, 1);
  before = wakes;
  // Even a set without regions has to wake the loop, since it clears subtitles that may be on the
  // screen.
  MetalPlaybackInspector::DeliverOverlays(*playback, 1, 1, nullptr, 0);
  EXPECT_GE(wakes - before, 1);
  playback->setWakeup(nullptr);
  before = wakes;
  Deliver(*playback, frame, 16, 16);
  EXPECT_EQ(wakes, before);
}

// On the window's own backend the clear skips the rectangle the picture covers: the bars
// around a letterboxed picture are cleared, and nothing stale shows through the picture.
TEST(MetalPlayback, LetterboxBarsAreClearedAndThePictureCoversTheRest) {
  auto playback = Open(Tone());
  cairo_surface_t* memory = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
  cairo_t* stale = cairo_create(memory);
  // The memory starts out in a colour that neither the clear nor the frame uses, so a pixel left
  // untouched can be recognised later.
  cairo_set_source_rgb(stale, 0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0);
  cairo_paint(stale);
  cairo_destroy(stale);
  // The real backend, not CanvasBackend, because skipping part of the clear is its own behaviour.
  auto backend = tl::skia::makeMetalBackend();
  // The test's reference is a temporary that ends with this statement, so from here on the
  // playback alone keeps the frame alive.
  Deliver(*playback, video_test::QuadrantFrame(kPixelFormat420f, 16, 8), 16, 8);
  ASSERT_TRUE(playback->prepare(*backend));
  backend->setDrawableTexture({memory}, false);
  backend->beginFrame(32, 32);
  // The clear comes before the draw, so the rectangle to leave out must already be known from the
  // prepared frame. A wrong rectangle shows up as the old colour at its edges.
  backend->clearFrame(0xFF000000u);
  playback->draw(*backend, 32, 32, nullptr);  // 2:1 picture: rows 8 to 23
  backend->submitFrame();
  auto at = [&](int x, int y) {
    // The stride counts bytes, so the row offset is added before the cast, and only then does x
    // count 32-bit pixels.
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(memory) +
                                             y * cairo_image_surface_get_stride(memory))[x];
  };
  // Rows 7 and 24 are the last and first rows outside the picture, where an error of one row would
  // show; 0 and 31 are the outer edges.
  for (int x : {0, 15, 31}) {
    EXPECT_EQ(at(x, 0), 0xFF000000u) << x;
    EXPECT_EQ(at(x, 7), 0xFF000000u) << x;
    EXPECT_EQ(at(x, 24), 0xFF000000u) << x;
    EXPECT_EQ(at(x, 31), 0xFF000000u) << x;
  }
  EXPECT_EQ(Red(at(4, 10)), video_test::kTopLeft);
  EXPECT_EQ(Red(at(27, 21)), video_test::kBottomRight);
  for (int y = 8; y < 24; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_NE(at(x, y) & 0xFFFFFFu, 0x123456u) << x << "," << y;
  cairo_surface_destroy(memory);
}

TEST(MetalPlayback, OverlaySetsReplaceOneAnotherAndAnEmptySetClears) {
  auto playback = Open(Tone());
  Canvas canvas(64, 64);
  CanvasBackend backend(canvas);
  // Four rows of eight pixels at four bytes each, which matches the pitch of 32 in the first
  // region.
  std::vector<uint8_t> pixels(8 * 4 * 4, 0xFF);
  const libvlc_cvpx_overlay_region regions[] = {
      {pixels.data(), 8, 4, 32, 10, 20, 16, 8, 255},
      {pixels.data(), 8, 4, 31, 0, 0, 8, 4, 255},  // pitch below four bytes a pixel: skipped
      {pixels.data(), 0, 4, 32, 0, 0, 8, 4, 255},  // no width: skipped
  };
  // Three regions go in as one set. The unusable two are dropped one by one, and the set still
  // counts as an update because a region remains.
  MetalPlaybackInspector::DeliverOverlays(*playback, 320, 240, regions, 3);
  EXPECT_EQ(playback->subtitleUpdates(), 1u);
  ASSERT_TRUE(playback->prepare(backend));
  EXPECT_EQ(MetalPlaybackInspector::OverlayCount(*playback), 1u);
  MetalPlaybackInspector::DeliverOverlays(*playback, 1, 1, nullptr, 0);
  EXPECT_EQ(playback->subtitleUpdates(), 1u) << "an empty set is no update";
  ASSERT_TRUE(playback->prepare(backend));
  EXPECT_EQ(MetalPlaybackInspector::OverlayCount(*playback), 0u) << "but it clears the overlays";
}

TEST(MetalPlayback, ABitmapThatCannotBeKeptStopsTheMediaWithItsText) {
  auto playback = Open(Tone());
  Canvas canvas(64, 64);
  CanvasBackend backend(canvas);
  // State 2 is playing. Waiting for it means that the later change to state 4 can only come from
  // the failure.
  ASSERT_TRUE(Until([&] { return vlc_lib::GetState(playback->player()) == 2; }, 10000));
  // Just 16 bytes stand behind the huge region, so the allocation has to fail before a single row
  // is copied from here.
  std::vector<uint8_t> row(4 * 4);
  // Four terabytes of region: the copy cannot be allocated.
  const libvlc_cvpx_overlay_region huge{row.data(), 1u << 20, 1u << 20, 4u << 20, 0, 0, 8, 8, 255};
  MetalPlaybackInspector::DeliverOverlays(*playback, 320, 240, &huge, 1);
  // The delivery itself reports nothing. The failure comes out at the next prepare(), on the
  // thread that runs the loop.
  EXPECT_FALSE(playback->prepare(backend));
  EXPECT_EQ(playback->failureText(), "Cannot retain decoded GPU surface");
  EXPECT_FALSE(playback->prepare(backend)) << "the flag is never cleared";
  EXPECT_TRUE(Until([&] { return vlc_lib::GetState(playback->player()) == 4; }, 10000))
      << "the media is stopped";
}

// One way to place the picture, with the grey expected near each of its corners and the rectangle
// it should fill on a 600 x 200 canvas.
struct Layout {
  std::string what;
  const char* aspect;
  bool rotate, flipH, flipV;
  // Grey seen near the top-left, top-right, bottom-left and bottom-right of the picture.
  int tl, tr, bl, br;
  tl::skia::Rect rect;
};

TEST(MetalPlayback, DrawPlacesTurnsAndMirrorsThePicture) {
  using namespace video_test;
  // At a height of 200 the 2:1 frame is 400 wide, from 100 to 500; 4:3 gives 266.667; a quarter
  // turn makes it 1:2, so 100 wide. The turn is clockwise, bringing the bottom-left quadrant to
  // the top left. With both options the frame is mirrored first and turned second, so the
  // bottom-right quadrant ends up there.
  const Layout layouts[] = {
      {"source aspect", nullptr, false, false, false, kTopLeft, kTopRight, kBottomLeft, kBottomRight, {100, 0, 500, 200}},
      {"4:3", "4:3", false, false, false, kTopLeft, kTopRight, kBottomLeft, kBottomRight, {166.667f, 0, 433.333f, 200}},
      {"fill", "fill", false, false, false, kTopLeft, kTopRight, kBottomLeft, kBottomRight, {0, 0, 600, 200}},
      {"unknown aspect text", "7:3x", false, false, false, kTopLeft, kTopRight, kBottomLeft, kBottomRight, {100, 0, 500, 200}},
      {"mirrored", nullptr, false, true, false, kTopRight, kTopLeft, kBottomRight, kBottomLeft, {100, 0, 500, 200}},
      {"upside down", nullptr, false, false, true, kBottomLeft, kBottomRight, kTopLeft, kTopRight, {100, 0, 500, 200}},
      {"turned", nullptr, true, false, false, kBottomLeft, kTopLeft, kBottomRight, kTopRight, {250, 0, 350, 200}},
      {"turned and mirrored", nullptr, true, true, false, kBottomRight, kTopRight, kBottomLeft, kTopLeft, {250, 0, 350, 200}},
  };
  auto playback = Open(Tone());
  Canvas canvas(600, 200);
  CanvasBackend backend(canvas);
  // A 2:1 frame of four quadrants.
  const PixelBufferRef frame = QuadrantFrame(kPixelFormat420f, 64, 32);
  // One import serves all the rows: aspect, turn and flips are applied when drawing, so changing
  // the state needs no new frame.
  Deliver(*playback, frame, 64, 32);
  ASSERT_TRUE(playback->prepare(backend));
  for (const auto& l : layouts) {
    player_core::PlayerState state;
    state.aspect_ratio = l.aspect;
    state.rotate_90 = l.rotate;
    state.flip_horizontal = l.flipH;
    state.flip_vertical = l.flipV;
    canvas.clear();
    Draw(*playback, backend, 600, 200, state);
    const auto r = MetalPlaybackInspector::VideoRect(*playback);
    EXPECT_NEAR(r.left, l.rect.left, 0.01) << l.what;
    EXPECT_NEAR(r.right, l.rect.right, 0.01) << l.what;
    EXPECT_NEAR(r.top, l.rect.top, 0.01) << l.what;
    EXPECT_NEAR(r.bottom, l.rect.bottom, 0.01) << l.what;
    // A fifth in from the edges lies well inside a quadrant, away from the filtered seams. For the
    // source aspect the points are x = 180 and 420, y = 40 and 160.
    const int x0 = static_cast<int>(r.left + r.width() * 0.2), x1 = static_cast<int>(r.left + r.width() * 0.8);
    const int y0 = static_cast<int>(r.top + r.height() * 0.2), y1 = static_cast<int>(r.top + r.height() * 0.8);
    EXPECT_EQ(Red(canvas.at(x0, y0)), l.tl) << l.what;
    EXPECT_EQ(Red(canvas.at(x1, y0)), l.tr) << l.what;
    EXPECT_EQ(Red(canvas.at(x0, y1)), l.bl) << l.what;
    EXPECT_EQ(Red(canvas.at(x1, y1)), l.br) << l.what;
    // Layouts that reach the left edge have no bar to look at, and two pixels further left would
    // be off the canvas.
    if (r.left >= 2) {
      EXPECT_EQ(canvas.at(static_cast<int>(r.left) - 2, 100), 0xFF000000u) << l.what;
    }
  }
  // Full screen: insets of 60 points left and right on a 300-point window zoom the width.
  player_core::PlayerState zoom;
  zoom.video_composition.fullscreen = true;
  zoom.video_composition.window_width = 300;
  zoom.video_composition.window_height = 100;
  zoom.video_composition.fullscreen_insets = {-60, 0, 60, 0};
  Draw(*playback, backend, 600, 200, zoom);
  const auto z = MetalPlaybackInspector::VideoRect(*playback);
  // The insets widen 300 points to 420, a factor of 1.4, and 60 points are 120 pixels on this
  // canvas of two pixels a point. The left edge lands at 140 - 120 = 20 and the right at 700 - 120
  // = 580.
  EXPECT_NEAR(z.left, 100 * 1.4 - 120, 0.01);
  EXPECT_NEAR(z.right, 500 * 1.4 - 120, 0.01);
  // Without a state: the source aspect, upright.
  playback->draw(backend, 600, 200, nullptr);
  EXPECT_EQ(MetalPlaybackInspector::VideoRect(*playback), (tl::skia::Rect{100, 0, 500, 200}));
}

TEST(MetalPlayback, ColourSettingsChangePixelsAsTheFormulasSay) {
  using namespace video_test;
  auto playback = Open(Tone());
  Canvas canvas(64, 64);
  CanvasBackend backend(canvas);
  // Full-range BT.601 colour (R 200, G 100, B 50) everywhere.
  const PixelBufferRef frame = MakeFrame(kPixelFormat420f, 16, 16, [](uint32_t, uint32_t) {
    return Yuv{124, 86, 182};  // Y = 0.299 R + 0.587 G + 0.114 B, and its chroma
  });
  // The three sample values stand for that colour only under the BT.601 matrix, so the frame has
  // to be tagged with it before delivery.
  frame->SetMatrix(tl::platform::YCbCrMatrix::ItuR601);
  Deliver(*playback, frame, 16, 16);
  ASSERT_TRUE(playback->prepare(backend));
  player_core::PlayerState state;
  // Redraws the same imported frame with the current settings. The frame is one flat colour, so a
  // single pixel from the middle speaks for all of it.
  const auto drawn = [&] {
    canvas.clear();
    Draw(*playback, backend, 64, 64, state);
    return canvas.at(32, 32);
  };
  const uint32_t plain = drawn();
  struct Case {
    std::string what;
    double brightness, contrast, saturation;
    std::function<float(float, float)> channel;  // (value, luminance) in 0..1
  };
  // Luminance with BT.709 weights, taken from the pixel as drawn and not from the nominal colour,
  // so rounding in the YUV conversion does not add to the error. Here it is about 0.46.
  const float lum = (0.2126f * Red(plain) + 0.7152f * Green(plain) + 0.0722f * Blue(plain)) / 255;
  const Case cases[] = {
      {"brightness +5 is a factor of 1.5", 5, 0, 1, [](float v, float) { return v * 1.5f; }},
      {"brightness -10 is black", -10, 0, 1, [](float, float) { return 0.0f; }},
      {"contrast -0.5 halves the distance from mid grey", 0, -0.5, 1,
       [](float v, float) { return (v - 0.5f) * 0.5f + 0.5f; }},
      {"saturation 0 is grey", 0, 0, 0, [](float, float l) { return l; }},
      {"saturation 2 doubles the colour", 0, 0, 2, [](float v, float l) { return l + 2 * (v - l); }},
  };
  for (const auto& c : cases) {
    // All three settings are written for each case, so nothing carries over from the case before.
    state.settings.brightness = c.brightness;
    state.settings.contrast = c.contrast;
    state.settings.saturation = c.saturation;
    const uint32_t got = drawn();
    const int in[3] = {Red(plain), Green(plain), Blue(plain)};
    const int out[3] = {Red(got), Green(got), Blue(got)};
    for (int k = 0; k < 3; ++k) {
      // Results beyond the range are cut off: brightness +5 would take red from 200 to 300, and
      // 255 is expected.
      const float want = std::clamp(c.channel(in[k] / 255.0f, lum), 0.0f, 1.0f) * 255;
      EXPECT_NEAR(out[k], want, 1.5) << c.what << " channel " << k;
    }
  }
  // Checks the starting colour itself, since the cases above compare with it and would also agree
  // on a wrongly decoded frame.
  EXPECT_NEAR(Red(plain), 200, 2);
  EXPECT_NEAR(Green(plain), 100, 2);
  EXPECT_NEAR(Blue(plain), 50, 2);
}

TEST(MetalPlayback, OddAndExtremeFramesDrawAndSnapshot) {
  auto playback = Open(Tone());
  Canvas canvas(200, 100);
  CanvasBackend backend(canvas);
  test::TempDir dir;
  struct Size {
    unsigned w, h, sarNum, sarDen;
  };
  // Odd sizes have chroma planes that do not divide evenly, and the thin ones shrink to almost
  // nothing on the canvas. The 0:0 pixel shape must be taken as square. That entry has to stay
  // last, because the checks after the loop expect its aspect of 1.25.
  for (const Size s : {Size{1917, 1079, 1, 1}, Size{1, 1, 1, 1}, Size{1000, 2, 1, 1}, Size{2, 1000, 1, 1},
                       Size{720, 576, 0, 0}}) {
    const PixelBufferRef frame = video_test::QuadrantFrame(kPixelFormat420f, s.w, s.h);
    Deliver(*playback, frame, s.w, s.h, s.sarNum, s.sarDen);
    ASSERT_TRUE(playback->prepare(backend)) << s.w << "x" << s.h;
    canvas.clear();
    playback->draw(backend, 200, 100, nullptr);
    playback->drawSubtitles(backend, nullptr);
    // Named by width alone, which is enough because the widths in the list all differ.
    const auto shot = dir.path() / ("s" + std::to_string(s.w) + ".jpg");
    ASSERT_TRUE(playback->saveSnapshotJpeg(backend, shot.string())) << s.w << "x" << s.h;
    const Decoded jpeg = DecodeJpeg(shot);
    // The snapshot follows the size of the frame, even when it is far larger than the 200 x 100
    // canvas.
    EXPECT_EQ(jpeg.width, static_cast<int>(s.w));
    EXPECT_EQ(jpeg.height, static_cast<int>(s.h));
  }
  // A refused frame keeps the picture on the screen and stops the media with the import's
  // text: the program goes on.
  const PixelBufferRef packed = tl::platform::PixelBuffer::Create(
      tl::platform::FourCharCode("BGRA"), 8, 8, std::vector<tl::platform::PlaneLayout>{{8, 8, 4}});
  Deliver(*playback, packed, 8, 8);
  // The wrong pixel format is accepted on delivery and refused here, when prepare() tries to
  // import it.
  EXPECT_FALSE(playback->prepare(backend));
  EXPECT_EQ(playback->failureText(), "Expected IOSurface NV12/P010; CPU conversion forbidden");
  EXPECT_EQ(playback->sourceAspect(), 720.0f / 576.0f);
  const PixelBufferRef fine = video_test::QuadrantFrame(kPixelFormat420f, 16, 16);
  // A good frame after the failure must not revive the playback: prepare() stays false and the
  // aspect is still that of the last accepted picture.
  Deliver(*playback, fine, 16, 16);
  EXPECT_FALSE(playback->prepare(backend)) << "the media stays stopped";
  EXPECT_EQ(playback->sourceAspect(), 720.0f / 576.0f);
}

TEST(MetalPlayback, MediaWithoutVideoShowsTheChosenVisualization) {
  auto playback = Open(Tone());
  Canvas canvas(320, 160);
  CanvasBackend backend(canvas);
  player_core::PlayerState state;
  // These two lines describe media with sound and no picture. The test fills them in by hand
  // because no player loop is running here to do it.
  state.audio_only = true;
  state.audio_tracks.resize(1);
  state.settings.visualization_effect = L"spectrum";
  const auto lit = [&] {
    int n = 0;
    // Looks at every fourth pixel both ways, 80 x 40 = 3200 points, and counts those that are not
    // the black left by the clear.
    for (int y = 0; y < 160; y += 4)
      for (int x = 0; x < 320; x += 4) n += canvas.at(x, y) != 0xFF000000u;
    return n;
  };
  // The result of prepare() is not needed, as no video frame is expected; the drawing depends on
  // the state and the sound played so far.
  const auto pass = [&] {
    playback->prepare(backend);
    canvas.clear();
    Draw(*playback, backend, 320, 160, state);
  };
  // A 1 kHz tone lights the bars of its band: a few columns of the grid.
  EXPECT_TRUE(Until([&] { return lit() > 20; }, 10000, pass)) << "the spectrum of the tone is drawn";
  // The tone is still playing, so a black canvas here comes from the setting and not from silence.
  state.settings.visual_plugin_off = true;
  pass();
  EXPECT_EQ(lit(), 0) << "visualizations switched off";
  state.settings.visual_plugin_off = false;
  state.playback_ended = true;
  pass();
  EXPECT_EQ(lit(), 0) << "nor after the end";
}

// The ST 2084 signal of `nits` as a 10-bit video-range code.
int PqCode(double nits) {
  // The constants of the ST 2084 curve, which maps light relative to 10000 nits to a signal from 0
  // to 1.
  const double m1 = 2610.0 / 16384.0, m2 = 2523.0 / 4096.0 * 128.0;
  const double c1 = 3424.0 / 4096.0, c2 = 2413.0 / 4096.0 * 32.0, c3 = 2392.0 / 4096.0 * 32.0;
  const double y = std::pow(nits / 10000.0, m1);
  // Video range puts black at 64 and full signal at 940. For 100 nits the signal is about 0.508,
  // which gives code 509.
  return static_cast<int>(std::lround(64 + 876 * std::pow((c1 + c2 * y) / (1.0 + c3 * y), m2)));
}

TEST(MetalPlayback, APqClipIsToneMappedForTheStandardRangeWindow) {
  // Three grey patches of 100, 203 and 600 nits in a 10-bit PQ BT.2020 clip.
  const int codes[] = {PqCode(100), PqCode(203), PqCode(600)};
  // The picture is 192 wide, so the two comparisons split it into three patches of 64 pixels.
  const std::string lum = "if(lt(X,64)," + std::to_string(codes[0]) + ",if(lt(X,128)," +
                          std::to_string(codes[1]) + "," + std::to_string(codes[2]) + "))";
  // FFV1 is lossless, so the decoder returns exactly these codes, and chroma of 512 is neutral at
  // 10 bits. The colour tags are what mark the samples as PQ.
  const auto clip = test::GeneratedMedia(
      "playback_pq_patches.mkv",
      {"-f", "lavfi", "-i", "nullsrc=s=192x64:r=25:d=3,format=yuv420p10le,geq=lum='" + lum + "':cb=512:cr=512",
       "-color_trc", "smpte2084", "-color_primaries", "bt2020", "-colorspace", "bt2020nc", "-color_range",
       "tv", "-c:v", "ffv1"});
  // Both settings have to give the same picture, because the expected values below do not depend
  // on the flag.
  for (bool edr : {false, true}) {
    auto playback = Open(clip, edr);
    Canvas canvas(192, 64);
    CanvasBackend backend(canvas);
    ASSERT_TRUE(Until([&] { return playback->imported() > 0; }, 10000, [&] { playback->prepare(backend); }));
    EXPECT_EQ(playback->displayMetadata().kind, 1) << "HDR10";
    playback->draw(backend, 192, 64, nullptr);
    const auto uniforms = tl::skia::MakeVideoColorUniforms({2, 1, true, false, 0});
    int previous = -1;
    for (int i = 0; i < 3; ++i) {
      // The 10-bit code sits in the high bits of a 16-bit sample, so it is shifted by 6 before
      // scaling: code 573 becomes 36672, or about 0.56.
      const tl::skia::Rgb want = tl::skia::ConvertVideoSample(
          uniforms, {(codes[i] << 6) / 65535.0f, (512 << 6) / 65535.0f, (512 << 6) / 65535.0f});
      // The middle of each patch: x = 32, 96 and 160.
      const uint32_t got = canvas.at(32 + 64 * i, 32);
      EXPECT_NEAR(Red(got), want.r * 255, 2) << "patch " << i << ", edr " << edr;
      EXPECT_NEAR(Green(got), want.g * 255, 2) << "patch " << i << ", edr " << edr;
      // Holds apart from the formula: the order of brightness has to survive even if the
      // conversion is changed.
      EXPECT_GT(Red(got), previous) << "brighter patches stay brighter";
      EXPECT_LT(Red(got), 250) << "no patch below 1000 nits is clipped white";
      previous = Red(got);
    }
    // 203 nits is the reference white: (1 + 1/W^2) / 2 before the sRGB curve, about 191.
    EXPECT_NEAR(Red(canvas.at(96, 32)), 191, 3);
  }
}

TEST(MetalPlayback, Av1InMp4AndMatroskaAt8And10BitsShowsItsFrames) {
  constexpr int kSeconds = 2;
  // Two seconds make 50 frames, so valid numbers run from 0 to 49.
  constexpr int kFrames = kSeconds * preview_test::kClipFramesPerSecond;
  const struct {
    const char* container;
    int bits;
  } cases[] = {{"mkv", 8}, {"mp4", 8}, {"mkv", 10}, {"mp4", 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.container) + " " + std::to_string(c.bits));
    auto playback = Open(preview_test::FrameNumberAv1Clip(c.container, c.bits, kSeconds));
    Canvas canvas(320, 240);
    CanvasBackend backend(canvas);
    // A set counts a repeated picture once and keeps the numbers sorted, so the last element is
    // the highest one seen.
    std::set<int> shown;
    const auto pass = [&] {
      // Before the first import there is nothing to read, and a black canvas would pass for frame
      // number 0.
      if (!playback->prepare(backend) || playback->imported() == 0) return;
      playback->draw(backend, 320, 240, nullptr);
      if (const int number = ShownFrameNumber(canvas); number >= 0) shown.insert(number);
    };
    // The passes run while the clip plays, so numbers are gathered along the way and the loop
    // stops at the reported end.
    ASSERT_TRUE(Until([&] { return playback->takeEndOfStream(); }, static_cast<int>(test::kHangBound.count()), pass));
    // How many pictures the output gets, and how many of those the passes draw, depends on
    // the load (the output skips a picture whenever the next is already due, shows the last
    // one again when the next is late, and a busy machine runs fewer passes): the pictures
    // have to come, move and stay within the clip.
    EXPECT_GE(playback->received(), 2u);
    EXPECT_GE(shown.size(), 2u) << "pictures drawn in the window";
    EXPECT_LT(*shown.rbegin(), kFrames);
    EXPECT_EQ(playback->failureText(), "");
  }
}

TEST(MetalPlayback, AFileNamedLikeALogSentenceIsJustAFile) {
  // The name contains a sentence of the kind a log would carry. Messages that mention the file
  // must not be taken for a real failure.
  const auto clip = ColourClipWithCue("Tolvane strict Metal: only native VideoToolbox video is allowed.mkv");
  auto playback = Open(clip);
  Canvas canvas(64, 64);
  CanvasBackend backend(canvas);
  // Waits for several imported frames, so that opening and decoding, where the name may be
  // mentioned, are already behind.
  ASSERT_TRUE(Until([&] { return playback->imported() > 2; }, 10000, [&] { playback->prepare(backend); }));
  EXPECT_TRUE(playback->prepare(backend));
  EXPECT_EQ(playback->failureText(), "");
  // The name speaks of VideoToolbox, yet this must depend on how the pictures were really decoded.
  EXPECT_FALSE(playback->hardwareVerified());
}

TEST(MetalPlayback, ANewPlaybackNeverShowsAFrameOfTheOneItReplaced) {
  const auto first = ColourClipWithCue();
  const auto second = test::GeneratedMedia(
      "playback_green.mkv",
      {"-f", "lavfi", "-i", "color=c=0x20C040:s=320x240:r=25:d=3", "-c:v", "libx264", "-pix_fmt", "yuv420p"});
  Canvas canvas(320, 240);
  CanvasBackend backend(canvas);
  auto playback = Open(first);
  // Released while frames are still arriving.
  ASSERT_TRUE(Until([&] { return playback->received() > 3; }, 10000));
  playback.reset();
  playback = Open(second);
  canvas.clear();
  ASSERT_TRUE(playback->prepare(backend));
  playback->draw(backend, 320, 240, nullptr);
  // The second clip may already have delivered a picture by now, so black is required only while
  // nothing has been imported.
  if (playback->imported() == 0) {
    EXPECT_EQ(canvas.at(160, 120), 0xFF000000u) << "nothing before its own first frame";
  }
  ASSERT_TRUE(Until([&] { return playback->imported() > 0; }, 10000, [&] { playback->prepare(backend); }));
  playback->draw(backend, 320, 240, nullptr);
  // The clips differ clearly in these channels: green is 0x60 in the first and 0xC0 here, blue is
  // 0xC0 in the first and 0x40 here.
  EXPECT_NEAR(Green(canvas.at(160, 120)), 0xC0, 4) << "the new media's own colour";
  EXPECT_NEAR(Blue(canvas.at(160, 120)), 0x40, 4);
}

TEST(MetalPlayback, AMissingFileEndsInTheErrorState) {
  test::TempDir dir;
  // The constructor does not throw for a missing file. The error arrives later from the player,
  // which is why the test polls.
  auto playback = Open(dir.path() / "nothing here.mkv");
  Canvas canvas(64, 64);
  CanvasBackend backend(canvas);
  // The wait ends as soon as prepare() returns false, here the sign that the media has failed.
  EXPECT_TRUE(Until([&] { return !playback->prepare(backend); }, 10000));
  EXPECT_EQ(playback->failureText(), "") << "an error of the media is the root's to report";
}

TEST(MetalPlayback, ConstructionFailuresSayWhichStepFailed) {
  try {
    // The constructor throws, so no object comes into being. If it did return, FAIL would leave
    // the test at once.
    MetalPlayback p(nullptr, "", false, "", true, false, nullptr);
    FAIL() << "an empty location opened";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "VLC cannot open media");
  }
  try {
    MetalPlayback p(nullptr, Tone().string(), false, "no-such-module:device", true, false, nullptr);
    FAIL() << "an unknown audio device was taken";
  } catch (const std::runtime_error& e) {
    // The media is valid here, so the text has to name the audio step. The exact wording is
    // compared, so changing a message means changing it here too.
    EXPECT_STREQ(e.what(), "Cannot select the configured audio output");
  }
}

}  // namespace

// A playback opened ahead of its window: it waits paused, silent of the library's own volume,
// and once let go shows nothing before its start point.
TEST(MetalPlayback, OpenedAheadItWaitsPausedWithItsVolumeAndStartsAtItsStartPoint) {
  constexpr int kStartFrame = 75;  // a key frame: 3 s at 25 frames a second
  // A key frame every 25 frames makes frame 75 one of them, so decoding can begin right at the
  // start point.
  const auto clip = preview_test::FrameNumberClip(320, 240, 6, 25);
  tl::platform::PlaybackStartOptions start;
  start.volume = 37;
  start.paused = true;
  // 75 * 1000 / 25 = 3000 ms, halfway through the six-second clip.
  start.startMs = preview_test::FrameTimeMs(kStartFrame);
  MetalPlayback playback(nullptr, clip.string(), false, "", true, false, nullptr, start);
  // Read straight after construction, without waiting, to show that the volume is applied while
  // opening.
  EXPECT_EQ(vlc_lib::GetAudioVolume(playback.player()), 37) << "before any sound";
  // The library passes through playing (2) on its way to the pause its options ask for, for
  // longer on a busy machine: it is paused (3) that it must come to.
  EXPECT_TRUE(Until([&] { return playback.paused(); }, static_cast<int>(test::kHangBound.count())))
      << "it waits for its window";

  Canvas canvas(320, 240);
  CanvasBackend backend(canvas);
  std::set<int> shown;
  const auto pass = [&] {
    if (!playback.prepare(backend) || playback.imported() == 0) return;
    playback.draw(backend, 320, 240, nullptr);
    if (const int number = ShownFrameNumber(canvas); number >= 0) shown.insert(number);
  };
  // Let go through the library's own call, as no method of the playback is needed for it.
  vlc_lib::SetPause(playback.player(), false);
  // Three different numbers show that the picture moves on after the pause and is not one frame
  // repeated.
  ASSERT_TRUE(Until([&] { return shown.size() >= 3; }, static_cast<int>(test::kHangBound.count()), pass));
  EXPECT_FALSE(playback.paused());
  // The library starts from the start point's key frame; under load it may still show a
  // picture or two decoded just before it, but nothing from the clip's first seconds.
  EXPECT_GE(*shown.begin(), kStartFrame - 25) << "the pictures begin at the start point, not at the clip's start";
  // Checked again once pictures are running, because the start of the sound output could have
  // replaced the chosen volume.
  EXPECT_EQ(vlc_lib::GetAudioVolume(playback.player()), 37);
}
