// The preview with its own playback instance on generated clips, drawn through the CPU
// drawing target.
#include "playback/metal_preview.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "playback/metal_preview_testing.h"
#include "platform/pixel_buffer.h"
#include "render/metal_backend.h"
#include "tests/playback/frame_number_clip.h"
#include "tests/support/temp_dir.h"

namespace tl::platform {
namespace {

using player_core::PreviewFrameResult;

// Goes out as the media length with each hover request on clip_; the AV1 test passes its own
// shorter length instead.
constexpr int64_t kClipLengthMs = 12000;
// Used in two opposite ways: as a real log line it must turn the media time-only, and as part of a
// file name it must change nothing.
const char kStrictLine[] = "Tolvane strict Metal: only native VideoToolbox video is allowed";

// A CPU frame the thumbnail is drawn into, and read back.
class Target {
 public:
  Target(int width, int height)
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), backend_(skia::makeMetalBackend()) {}
  ~Target() { cairo_surface_destroy(surface_); }
  skia::GpuBackend& backend() { return *backend_; }
  // Draws the preview's thumbnail over the whole frame; false when it drew nothing.
  bool Draw(MetalPreview& preview) {
    // The surface has to be set before beginFrame, and the canvas is fetched only after it.
    // submitFrame comes before any pixel is read back.
    backend_->setDrawableTexture({surface_}, false);
    const int width = cairo_image_surface_get_width(surface_);
    const int height = cairo_image_surface_get_height(surface_);
    backend_->beginFrame(width, height);
    cairo_t* canvas = backend_->target();
    // Mid grey is about 128 in green, between FrameNumber's two thresholds. A band the preview
    // leaves unpainted therefore reads as unclear, not as a set or cleared bit.
    cairo_set_source_rgb(canvas, 0.5, 0.5, 0.5);
    cairo_paint(canvas);
    const bool drawn = preview.Draw(*backend_, 0, 0, static_cast<float>(width), static_cast<float>(height));
    backend_->submitFrame();
    return drawn;
  }
  // The frame number the drawn picture shows (ten bands, light for a set bit); -1 when unclear.
  int FrameNumber() {
    // Cairo asks for a flush before its pixel memory is read directly, so that pending drawing has
    // landed there.
    cairo_surface_flush(surface_);
    const int width = cairo_image_surface_get_width(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    // Reads the middle row. Rows are stepped by the stride, which Cairo may make longer than four
    // bytes per pixel.
    const unsigned char* row = cairo_image_surface_get_data(surface_) + (cairo_image_surface_get_height(surface_) / 2) * stride;
    int number = 0;
    for (int b = 0; b < 10; ++b) {
      // The centre of band b, away from edges blurred by scaling. At width 160 the bands are 16
      // pixels wide and are sampled at x = 8, 24, up to 152.
      const int x = (2 * b + 1) * width / 20;
      // ARGB32 is a native-endian 32-bit word, so on a little-endian machine the bytes run blue,
      // green, red, alpha and offset 1 is green.
      const unsigned char green = row[4 * x + 1];
      if (green > 200) {
        // The leftmost band is the lowest bit: bands 0 and 2 light with the rest dark give 1 + 4 =
        // 5. An all-dark row is a valid frame 0.
        number |= 1 << b;
      } else if (green > 50) {
        return -1;
      }
    }
    return number;
  }

 private:
  cairo_surface_t* surface_;
  std::unique_ptr<skia::MetalBackend> backend_;
};

class MetalPreviewPlayback : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite creates a preview. The final 1 replaces a value
  // already in the environment.
  static void SetUpTestSuite() { setenv("VLC_PLUGIN_PATH", TL_APP_PLUGINS_DIR, 1); }
  // Polls once per main-loop pass until the answer to `id` comes.
  std::optional<PreviewFrameResult> PollFor(uint32_t id, int timeout_ms = 15000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < deadline) {
      if (auto result = preview_.Poll(id, target_.backend())) return result;
      std::this_thread::sleep_for(std::chrono::milliseconds(8));
    }
    return std::nullopt;
  }
  // Asks for a 160 by 120 thumbnail, yet the result reports the picture's own size, 320 by 240 for
  // these clips.
  std::optional<PreviewFrameResult> Hover(int64_t time_ms, uint32_t id) {
    preview_.RequestHoverFrame(time_ms, kClipLengthMs, id, 160, 120);
    return PollFor(id);
  }
  // Watches for the answer without taking it, so that a test can act between its arrival and the
  // Poll. 1500 waits of 10 ms give the same 15 seconds as PollFor.
  bool WaitForWaitingResult() {
    for (int i = 0; i < 1500 && !MetalPreviewInspector::HasWaitingResult(preview_); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return MetalPreviewInspector::HasWaitingResult(preview_);
  }

  const std::filesystem::path clip_ = preview_test::FrameNumberClip(320, 240, 12, 50);
  MetalPreview preview_{nullptr, false, false, false};
  Target target_{160, 120};
};

// Without media a request must stay without effect: no playback instance, no frames counted, and
// an immediate empty answer from Poll.
TEST_F(MetalPreviewPlayback, ARequestBeforeAnyMediaCreatesNothing) {
  preview_.RequestHoverFrame(3000, kClipLengthMs, 1, 160, 120);
  EXPECT_EQ(MetalPreviewInspector::Instance(preview_), nullptr);
  EXPECT_FALSE(preview_.Poll(1, target_.backend()).has_value());
  EXPECT_EQ(preview_.Received(), 0u);
  EXPECT_EQ(preview_.Decoded(), 0u);
  EXPECT_FALSE(target_.Draw(preview_));
}

TEST_F(MetalPreviewPlayback, TheHoveredTimeIsDrawnAsTheThumbnail) {
  preview_.SetMedia(clip_.wstring());
  uint32_t id = 0;
  // The order matters: 7500 seeks forwards and 1200 backwards, both on the instance already
  // playing, where a picture from the previous position could be mistaken for the new one.
  for (const int64_t time_ms : {3000, 7500, 1200}) {
    const auto result = Hover(time_ms, ++id);
    ASSERT_TRUE(result.has_value()) << time_ms;
    EXPECT_TRUE(result->hasFrame) << time_ms;
    EXPECT_FALSE(result->degraded);
    EXPECT_EQ(result->width, 320u);
    EXPECT_EQ(result->height, 240u);
    EXPECT_LE(std::llabs(result->timeMs - time_ms), 1500) << time_ms;
    ASSERT_TRUE(target_.Draw(preview_));
    const int frame = target_.FrameNumber();
    ASSERT_GE(frame, 0) << time_ms;
    // The reported time alone could be right over a wrong picture, so the number painted in the
    // frame is checked too. For 3000 the frame must lie between 2960 and 4500 ms.
    EXPECT_GE(preview_test::FrameTimeMs(frame), time_ms - 40) << time_ms;
    EXPECT_LE(preview_test::FrameTimeMs(frame), time_ms + 1500) << time_ms;
  }
  EXPECT_TRUE(preview_.HasFrame());
  // One import per polled thumbnail, while more frames than that arrive from the player.
  EXPECT_EQ(preview_.Imported(), 3u);
  EXPECT_GT(preview_.Received(), 3u);
  EXPECT_GT(preview_.Decoded(), 0u);
  // Software-decoded pictures reach the output through the library's converter.
  EXPECT_TRUE(preview_.SoftwareVerified());
  EXPECT_FALSE(preview_.HardwareVerified());
}

TEST_F(MetalPreviewPlayback, Av1InMp4AndMatroskaAt8And10BitsIsDrawnAsTheThumbnail) {
  constexpr int kSeconds = 3;
  const struct {
    const char* container;
    int bits;
  } cases[] = {{"mkv", 8}, {"mp4", 8}, {"mkv", 10}, {"mp4", 10}};
  // Ids keep rising across the four media, so an answer for one clip can't pass for the next
  // one's.
  uint32_t id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.container) + " " + std::to_string(c.bits));
    preview_.SetMedia(preview_test::FrameNumberAv1Clip(c.container, c.bits, kSeconds).wstring());
    const int64_t time_ms = 1200;
    // Hover isn't used here because it would announce the 12-second length for a 3-second clip.
    preview_.RequestHoverFrame(time_ms, kSeconds * 1000, ++id, 160, 120);
    const auto result = PollFor(id);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->hasFrame);
    EXPECT_EQ(result->width, 320u);
    EXPECT_EQ(result->height, 240u);
    ASSERT_TRUE(target_.Draw(preview_));
    const int frame = target_.FrameNumber();
    ASSERT_GE(frame, 0);
    EXPECT_GE(preview_test::FrameTimeMs(frame), time_ms - 40);
    EXPECT_LE(preview_test::FrameTimeMs(frame), time_ms + 1500);
  }
}

TEST_F(MetalPreviewPlayback, PollingForAnotherRequestDropsTheWaitingAnswer) {
  preview_.SetMedia(clip_.wstring());
  preview_.RequestHoverFrame(4000, kClipLengthMs, 5, 160, 120);
  ASSERT_TRUE(WaitForWaitingResult());
  // The waiting answer belongs to request 5. Asking for 4 returns nothing and still removes it, so
  // the later Poll for 5 comes back empty and no picture is ever imported.
  EXPECT_FALSE(preview_.Poll(4, target_.backend()).has_value());
  EXPECT_FALSE(MetalPreviewInspector::HasWaitingResult(preview_)) << "consumed";
  EXPECT_FALSE(preview_.Poll(5, target_.backend()).has_value()) << "and lost";
  EXPECT_EQ(preview_.Imported(), 0u);
  EXPECT_FALSE(target_.Draw(preview_));
}

// The frame loop rests until something happens: an answer waiting to be polled wakes it, once
// the answer is there to be taken.
TEST_F(MetalPreviewPlayback, AnAnswerWakesTheLoopOnceItWaits) {
  // Atomic because the wake function may run on another thread while the test sleeps below.
  std::atomic<int> wakes{0};
  std::atomic<bool> waitingAtEachWake{true};
  preview_.SetWakeup([&] {
    // Nothing polls during the wait, so an answer can't vanish before this check. The flag starts
    // true and one early wake turns it false for good.
    if (!MetalPreviewInspector::HasWaitingResult(preview_)) waitingAtEachWake = false;
    ++wakes;
  });
  // The wake function refers to local variables, while preview_ outlives the test body. Declared
  // after them, this guard is destroyed first and unhooks the function, also when an ASSERT
  // returns early.
  struct Unset {
    MetalPreview& preview;
    ~Unset() { preview.SetWakeup(nullptr); }
  } unset{preview_};
  preview_.SetMedia(clip_.wstring());
  preview_.RequestHoverFrame(4000, kClipLengthMs, 1, 160, 120);
  for (int i = 0; i < 1500 && wakes == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_GT(wakes, 0) << "the answer woke nothing";
  EXPECT_TRUE(waitingAtEachWake) << "woken before the answer waited";
  ASSERT_TRUE(preview_.Poll(1, target_.backend()).has_value());
}

TEST_F(MetalPreviewPlayback, ANewMediaDropsTheWaitingAnswerAndTheShownThumbnail) {
  preview_.SetMedia(clip_.wstring());
  ASSERT_TRUE(Hover(2000, 1).has_value());
  ASSERT_TRUE(target_.Draw(preview_));
  preview_.RequestHoverFrame(6000, kClipLengthMs, 2, 160, 120);
  ASSERT_TRUE(WaitForWaitingResult());
  // The path is the same as before, yet setting it still counts as new media and clears both the
  // waiting answer and the shown thumbnail.
  preview_.SetMedia(clip_.wstring());
  EXPECT_FALSE(MetalPreviewInspector::HasWaitingResult(preview_));
  EXPECT_FALSE(preview_.HasFrame());
  EXPECT_FALSE(target_.Draw(preview_)) << "nothing is drawn until a new thumbnail is polled";
  const auto result = Hover(9000, 3);
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->hasFrame);
  EXPECT_TRUE(target_.Draw(preview_));
  // Requests 1 and 3 were imported; the answer to request 2 was dropped before a Poll could import
  // it.
  EXPECT_EQ(preview_.Imported(), 2u);
}

TEST_F(MetalPreviewPlayback, AFailedOutputOrAStrictRefusalTurnsTheMediaTimeOnlyAndPollNeverThrows) {
  // Both causes run on one preview. SetMedia at the top of the second pass has to lift the
  // time-only state left by the first, or its first hover would bring no frame.
  for (const bool strict : {true, false}) {
    preview_.SetMedia(clip_.wstring());
    const uint32_t base = strict ? 10 : 20;
    const auto first = Hover(3000, base + 1);
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(first->hasFrame);
    if (strict) {
      MetalPreviewInspector::Log(preview_, "avcodec", kStrictLine);
    } else {
      MetalPreviewInspector::FailOutput(preview_);
    }
    std::optional<PreviewFrameResult> after;
    ASSERT_NO_THROW(after = Hover(6000, base + 2));
    ASSERT_TRUE(after.has_value());
    // A time-only answer repeats the request id and the asked time, here 6000, and carries no
    // picture, so its size is 0 by 0.
    EXPECT_EQ(*after, (PreviewFrameResult{base + 2, 6000, false, true, 0, 0})) << strict;
    EXPECT_TRUE(target_.Draw(preview_)) << "the last thumbnail stays";
  }
  preview_.SetMedia(clip_.wstring());  // the same media again gets thumbnails again
  const auto again = Hover(5000, 30);
  ASSERT_TRUE(again.has_value());
  EXPECT_TRUE(again->hasFrame);
  EXPECT_FALSE(again->degraded);
}

// A picture the screen cannot take (here packed BGRA) comes again with every frame of the
// media: the media's preview turns time only, and the program goes on.
TEST_F(MetalPreviewPlayback, APictureTheScreenCannotTakeTurnsTheMediaTimeOnlyAndPollNeverThrows) {
  preview_.SetMedia(clip_.wstring());
  preview_.RequestHoverFrame(3000, kClipLengthMs, 1, 160, 120);
  ASSERT_TRUE(WaitForWaitingResult());
  const PixelBufferRef packed =
      PixelBuffer::Create(FourCharCode("BGRA"), 8, 8, std::vector<PlaneLayout>{{8, 8, 4}});
  // Swaps the picture inside the answer that already waits, so the refusal happens in the next
  // Poll, where the picture is imported.
  MetalPreviewInspector::ReplaceWaitingPicture(preview_, packed.get(), 8, 8);
  std::optional<PreviewFrameResult> refused;
  ASSERT_NO_THROW(refused = preview_.Poll(1, target_.backend()));
  ASSERT_TRUE(refused.has_value());
  EXPECT_FALSE(refused->hasFrame);
  std::optional<PreviewFrameResult> after;
  // The clip itself is fine, so a time-only answer here shows that the refusal holds for the media
  // and not just for the one bad picture.
  ASSERT_NO_THROW(after = Hover(6000, 2));
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(*after, (PreviewFrameResult{2, 6000, false, true, 0, 0}));
}

TEST_F(MetalPreviewPlayback, LogLinesQuotingAMediaNameFakeNeitherAConfirmationNorARefusal) {
  test::TempDir dir;
  // The library's file access logs the path it opens.
  const auto named = dir.path() / (std::string("Tolvane verified hardware VideoToolbox ") + kStrictLine + ".mkv");
  std::filesystem::copy_file(clip_, named);
  preview_.SetMedia(named.wstring());
  // The second hover, at 4000 ms, would show a time-only state that set in after the first answer.
  for (uint32_t id = 1; id <= 2; ++id) {
    const auto result = Hover(2000 * id, id);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->hasFrame) << id;
    EXPECT_FALSE(result->degraded) << id;
  }
  EXPECT_FALSE(preview_.HardwareVerified());
}

}  // namespace
}  // namespace tl::platform
