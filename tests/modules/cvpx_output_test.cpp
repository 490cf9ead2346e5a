#include <gtest/gtest.h>

#include <mutex>

#include <vlc/vlc.h>

#include "platform/pixel_buffer.h"
#include "tests/modules/frame_recorder.h"
#include "tests/modules/vlc_test_player.h"
#include "tests/support/generated_media.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace {

using tl::platform::kPixelFormatY420;
using tl::platform::kPixelFormatX420;

constexpr char kSoftwareLine[] =
    "tolvane_cvpx: Tolvane CVPX output: software decode upload via VLC cvpx converter";

std::vector<std::string> TestSource(int seconds, const char* size = "320x240") {
  return {"-f", "lavfi", "-i",
          std::string("testsrc2=size=") + size + ":rate=25:duration=" + std::to_string(seconds)};
}

// Video with a slightly longer sound track: VLC 3 ends a video-only input as soon as its
// last picture is queued, before that picture's display time, and never shows it.
std::vector<std::string> WithLongerSound(std::vector<std::string> args, int seconds) {
  const std::vector<std::string> sound = {
      "-f", "lavfi", "-i", "sine=f=440:d=" + std::to_string(seconds) + ".5", "-c:a", "aac"};
  args.insert(args.begin() + 4, sound.begin(), sound.begin() + 4);
  args.insert(args.end(), sound.begin() + 4, sound.end());
  return args;
}

std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// VLC 3's output skips a picture whenever the next one is already due (late dropping off
// or not), so how many pictures a loaded machine shows is not ours to assert; that every
// shown one is the file's own, in the file's order, is.
struct Recording {
  std::vector<test::RecordedFrame> frames;
  size_t software_lines = 0;
  int decoded = 0;
};

Recording PlayAndRecord(const std::filesystem::path& clip) {
  test::VlcTestInstance vlc;
  test::FrameRecorder recorder;  // outlives the player, which calls it until stopped
  test::TestPlayer player(vlc, clip);
  recorder.Attach(player.get());
  player.Play();
  EXPECT_TRUE(player.WaitForEnd(static_cast<int>(test::kHangBound.count())));
  return {recorder.DistinctFrames(), vlc.CountLog(kSoftwareLine), player.DecodedVideo()};
}

TEST(CvpxOutput, DeliversEveryFrameUprightAndCroppedAsFfmpegDecodesIt) {
  const auto h264 = test::GeneratedMedia("h264_sound.mkv", WithLongerSound(With(TestSource(2), {
      "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"}), 2));
  // An odd coded size is cropped by the decoder; the buffer must hold only the visible part.
  const auto cropped = test::GeneratedMedia("cropped.mkv", WithLongerSound(With(
      TestSource(2, "318x238"), {"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
      "yuv420p"}), 2));
  // A phone clip: stored landscape, shown rotated by a quarter turn.
  const auto rotated = test::GeneratedMedia("rotated.mp4", {
      "-i", h264.string(), "-c", "copy", "-metadata:s:v:0", "rotate=90"});
  ASSERT_EQ(test::CountFrames(rotated.string()), 50);
  struct Case {
    std::filesystem::path clip;
    unsigned width, height;
  };
  const Case cases[] = {{h264, 320, 240}, {cropped, 318, 238}, {rotated, 240, 320}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clip.filename().string());
    const auto recording = PlayAndRecord(c.clip);
    const auto& frames = recording.frames;
    EXPECT_GE(recording.decoded, 50);
    EXPECT_LE(frames.size(), 50u);
    ASSERT_FALSE(frames.empty());
    for (const auto& f : frames) {
      // Software-decoded 8-bit pictures are lent as they are: three planes.
      ASSERT_EQ(f.format, kPixelFormatY420);
      ASSERT_EQ(f.width, c.width);
      ASSERT_EQ(f.height, c.height);
      ASSERT_EQ(f.sar_num, f.sar_den);
    }
    test::ExpectTheFilesPicturesInOrder(frames, c.clip.string(), false);
    EXPECT_EQ(recording.software_lines, 1u);
  }
}

// Software-decoded pictures are lent to the screen, which keeps the newest few: the
// decoder must still find pictures to decode into, to the last one.
TEST(CvpxOutput, FramesKeptByTheScreenNeverStallTheDecoder) {
  const auto h264 = test::GeneratedMedia("h264_sound.mkv", WithLongerSound(With(TestSource(2), {
      "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"}), 2));
  test::VlcTestInstance vlc;
  test::FrameRecorder recorder;
  recorder.HoldNewest(4);
  test::TestPlayer player(vlc, h264);
  recorder.Attach(player.get());
  player.Play();
  ASSERT_TRUE(player.WaitForEnd(20000));
  const auto frames = recorder.DistinctFrames();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back().format, kPixelFormatY420);
  // The last picture of the file reached the screen: the decoder never ran out of pictures.
  const auto places = test::PlacesInFile(frames, h264.string(), false);
  EXPECT_EQ(places.back(), 49);
}

TEST(CvpxOutput, Hdr10ArrivesAsTenBitWithItsMasteringAndContentLight) {
  const auto hdr = test::GeneratedMedia("hdr10.mkv", With(TestSource(1), {
      "-c:v", "libx265", "-pix_fmt", "yuv420p10le", "-x265-params",
      "log-level=error:hdr10=1:master-display=G(13250,34500)B(7500,3000)R(34000,16000)"
      "WP(15635,16450)L(10000000,1):max-cll=1000,400:colorprim=bt2020:transfer=smpte2084:"
      "colormatrix=bt2020nc"}));
  const auto recording = PlayAndRecord(hdr);
  const auto& frames = recording.frames;
  ASSERT_FALSE(frames.empty());
  EXPECT_GE(recording.decoded, 25);
  const std::vector<uint8_t> mastering = {0x33, 0xc2, 0x86, 0xc4, 0x1d, 0x4c, 0x0b, 0xb8,
                                          0x84, 0xd0, 0x3e, 0x80, 0x3d, 0x13, 0x40, 0x42,
                                          0x00, 0x98, 0x96, 0x80, 0x00, 0x00, 0x00, 0x01};
  for (const auto& f : frames) {
    ASSERT_EQ(f.format, kPixelFormatX420);
    EXPECT_EQ(f.transfer, tl::platform::TransferFunction::SmpteSt2084Pq);
    EXPECT_EQ(f.matrix, tl::platform::YCbCrMatrix::ItuR2020);
    EXPECT_EQ(f.mastering, mastering);
    EXPECT_EQ(f.content_light, (std::vector<uint8_t>{0x03, 0xe8, 0x01, 0x90}));
  }
  test::ExpectTheFilesPicturesInOrder(frames, hdr.string(), true);
}

TEST(CvpxOutput, SubtitlesArriveOncePerChangeEvenAtTheSameGeometryAndThenClear) {
  test::TempDir dir;
  // Two lines of equal rendered width back to back, a gap, then a third line.
  const auto srt = dir.Write("cues.srt",
      "1\n00:00:00,400 --> 00:00:01,200\nHello subtitle one\n\n"
      "2\n00:00:01,200 --> 00:00:02,000\nHello subtitle two\n\n"
      "3\n00:00:02,400 --> 00:00:02,800\nThird\n");
  const auto clip = test::GeneratedMedia("subtitled.mkv", With(TestSource(3), {
      "-i", srt.string(), "-map", "0:v", "-map", "1:s", "-c:v", "libx264", "-preset",
      "veryfast", "-pix_fmt", "yuv420p", "-c:s", "srt"}));
  test::VlcTestInstance vlc;
  test::FrameRecorder recorder;  // outlives the player, which calls it until stopped
  test::TestPlayer player(vlc, clip, {":sub-track=0"});
  recorder.Attach(player.get());
  player.Play();
  ASSERT_TRUE(player.WaitForEnd(20000));
  const auto overlays = recorder.Overlays();
  ASSERT_EQ(overlays.size(), 5u);
  const bool shown[] = {true, true, false, true, false};
  for (size_t i = 0; i < overlays.size(); ++i) {
    SCOPED_TRACE(i);
    if (!shown[i]) {
      EXPECT_TRUE(overlays[i].regions.empty());
      EXPECT_EQ(overlays[i].display_width, 1u);
      EXPECT_EQ(overlays[i].display_height, 1u);
      continue;
    }
    ASSERT_EQ(overlays[i].regions.size(), 1u);
    EXPECT_EQ(overlays[i].display_width, 320u);
    EXPECT_EQ(overlays[i].display_height, 240u);
    EXPECT_GT(overlays[i].regions[0].opaque_pixels, 0u);
  }
  const auto& one = overlays[0].regions[0];
  const auto& two = overlays[1].regions[0];
  EXPECT_EQ(std::tie(one.x, one.y, one.width, one.height),
            std::tie(two.x, two.y, two.width, two.height));
  EXPECT_NE(one.pixel_hash, two.pixel_hash);
}

TEST(CvpxOutput, HardwareOnlyRefusesSoftwareDecodedVideo) {
  const auto h264 = test::GeneratedMedia("h264.mkv", With(TestSource(2), {
      "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"}));
  test::VlcTestInstance vlc({"--tl-cvpx-hardware-only"});
  test::FrameRecorder recorder;  // outlives the player, which calls it until stopped
  test::TestPlayer player(vlc, h264);
  recorder.Attach(player.get());
  player.Play();
  ASSERT_TRUE(player.WaitForEnd(20000));
  EXPECT_EQ(recorder.CallCount(), 0u);
  EXPECT_EQ(vlc.CountLog("Tolvane CVPX output"), 0u);
}

TEST(CvpxOutput, AFrameKeptPastTheLastInstanceCanStillBeReleased) {
  const auto clip = test::GeneratedMedia("h264_sound.mkv", WithLongerSound(With(TestSource(2), {
      "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"}), 2));
  struct Keeper {
    std::mutex mutex;
    tl::platform::PixelBufferRef frame;
  } keeper;
  {
    test::VlcTestInstance vlc;
    test::TestPlayer player(vlc, clip);
    libvlc_video_set_cvpx_callbacks(
        player.get(),
        [](void* opaque, tl::platform::PixelBuffer* buffer, unsigned, unsigned, unsigned,
           unsigned) {
          auto* k = static_cast<Keeper*>(opaque);
          std::lock_guard lock(k->mutex);
          if (!k->frame) k->frame = tl::platform::PixelBufferRef::Share(buffer);
        },
        &keeper);
    player.Play();
    ASSERT_TRUE(player.WaitForEnd(20000));
  }  // the player and the process's only instance are gone: VLC has unloaded its plug-ins
  std::lock_guard lock(keeper.mutex);
  ASSERT_TRUE(keeper.frame);
  EXPECT_GT(keeper.frame->plane(0).width, 0u);
  keeper.frame = {};  // returns the buffer through the output plug-in's pool code
}

}  // namespace
