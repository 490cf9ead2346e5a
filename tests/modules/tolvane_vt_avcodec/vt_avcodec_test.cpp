#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <string>
#include <thread>

#include <vlc/vlc.h>

#include "platform/pixel_buffer.h"
#include "tests/modules/frame_recorder.h"
#include "tests/modules/vlc_test_player.h"
#include "tests/support/generated_media.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace {

constexpr char kConfirmation[] = "Tolvane verified hardware VideoToolbox";
constexpr char kTestLine[] = "tolvane_vt_avcodec: Tolvane software test decode (FFmpeg ";
constexpr char kOurs[] = "using video decoder module \"tolvane_vt_avcodec\"";
constexpr char kTestMode[] = "--tl-vt-avcodec-software-test";
// The application's codec list as the playback layer hands it to VLC 3: the module is chosen
// by its place here, not by its score (VLC's own AV1 decoder scores higher).
constexpr char kCodecList[] = "--codec=tolvane_vt_avcodec,dav1d,avcodec,libass,subsdec,any";

// Two seconds of 25 frames a second, with sound half a second longer so the input does
// not end before the last picture is shown.
std::filesystem::path Vp9Clip() {
  return test::GeneratedMedia("vp9.webm", {
      "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2", "-f", "lavfi", "-i",
      "sine=f=440:d=2.5", "-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8",
      "-g", "1", "-c:a", "libopus"});
}

// `container` "mkv" or "mp4"; 8 or 10 bits. VLC 3's MP4 reader dates AV1 samples by their
// decoding time only, the Matroska reader by their presentation time.
std::filesystem::path Av1Clip(const std::string& container = "mkv", int bits = 8) {
  const std::string name =
      bits == 8 && container == "mkv" ? "av1.mkv" : "av1_" + std::to_string(bits) + "." + container;
  return test::GeneratedMedia(name, {
      "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2", "-f", "lavfi", "-i",
      "sine=f=440:d=2.5", "-c:v", "libsvtav1", "-preset", "12", "-svtav1-params",
      "keyint=1", "-pix_fmt", bits == 8 ? "yuv420p" : "yuv420p10le", "-c:a",
      container == "mp4" ? "aac" : "libopus"});
}

// A VC-2 (Dirac) clip as FFmpeg writes it, at a rate that keeps it small.
std::filesystem::path Vc2Clip() {
  return test::GeneratedMedia("vc2.mkv", {
      "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2", "-f", "lavfi", "-i",
      "sine=f=440:d=2.5", "-c:v", "vc2", "-b:v", "4M", "-c:a", "pcm_s16le"});
}

constexpr int kClipFrames = 50;

struct Played {
  std::vector<test::RecordedFrame> frames;
  int decoded = 0;
};

Played Play(test::VlcTestInstance& vlc, const std::filesystem::path& clip, bool hw_dec,
            bool watch_failure = false, bool* failure_seen = nullptr) {
  test::FrameRecorder recorder;  // outlives the player, which calls it until stopped
  test::TestPlayer player(vlc, clip);
  test::SetPlayerBool(player.get(), "hw-dec", hw_dec);
  recorder.Attach(player.get());
  player.Play();
  if (watch_failure) {
    // The failure variable lives on the decoder object, which goes away with the input.
    for (int i = 0; i < 300 && !*failure_seen; ++i) {
      *failure_seen =
          test::DescendantHasVariable(player.get(), "decoder", "tolvane-vt-avcodec-failed");
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  EXPECT_TRUE(player.WaitForEnd(static_cast<int>(test::kHangBound.count())));
  return {recorder.DistinctFrames(), player.DecodedVideo()};
}

TEST(VtAvcodec, WithoutADeviceItDeclinesAndVlcsOwnDecodersPlay) {
  struct Case {
    std::filesystem::path clip;
    const char* vlc_decoder;
  };
  constexpr char kFfmpegs[] = "using video decoder module \"avcodec\"";
  constexpr char kDav1d[] = "using video decoder module \"dav1d\"";
  const Case cases[] = {{Vp9Clip(), kFfmpegs},          {Av1Clip("mkv", 8), kDav1d},
                        {Av1Clip("mp4", 8), kDav1d},    {Av1Clip("mkv", 10), kDav1d},
                        {Av1Clip("mp4", 10), kDav1d}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clip.filename().string());
    test::VlcTestInstance vlc({kCodecList});
    const auto played = Play(vlc, c.clip, true);
    EXPECT_EQ(vlc.CountLog(kOurs), 0u);
    EXPECT_EQ(vlc.CountLog(c.vlc_decoder), 1u);
    EXPECT_EQ(vlc.CountLog(kConfirmation), 0u);
    EXPECT_EQ(vlc.CountLog(kTestLine), 0u);
    // Every picture reaches VLC's decoder; which of them the output shows depends on the load
    // (one is skipped whenever the next is already due), so the shown ones only have to move.
    EXPECT_GE(played.decoded, kClipFrames);
    EXPECT_GE(played.frames.size(), 2u);
  }
}

TEST(VtAvcodec, TestModeDecodesThroughTheModuleAndHandsOnItsBuffersUncopied) {
  struct Case {
    std::filesystem::path clip;
    const char* ffmpeg_decoder;
    bool ten_bit = false;
  };
  const Case cases[] = {{Vp9Clip(), "vp9)"},
                        {Av1Clip("mkv", 8), "libdav1d)"},
                        {Av1Clip("mp4", 8), "libdav1d)"},
                        {Av1Clip("mkv", 10), "libdav1d)", true},
                        {Av1Clip("mp4", 10), "libdav1d)", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clip.filename().string());
    test::VlcTestInstance vlc({kCodecList, kTestMode});
    const auto played = Play(vlc, c.clip, true);
    EXPECT_EQ(vlc.CountLog(kOurs), 1u);
    EXPECT_EQ(vlc.CountLog(std::string(kTestLine) + c.ffmpeg_decoder), 1u);
    EXPECT_EQ(vlc.CountLog(kConfirmation), 0u);
    EXPECT_EQ(vlc.CountLog("tolvane_cvpx: Tolvane CVPX output: opaque GPU surfaces"), 1u);
    EXPECT_GE(played.decoded, kClipFrames);
    const uint32_t format = c.ten_bit ? tl::platform::kPixelFormatX420 : tl::platform::kPixelFormat420v;
    for (const auto& f : played.frames) ASSERT_EQ(f.format, format);
    test::ExpectTheFilesPicturesInOrder(played.frames, c.clip.string(), c.ten_bit);
  }
}

TEST(VtAvcodec, WithHwDecOffItNeverOpens) {
  test::VlcTestInstance vlc({kCodecList, kTestMode});
  const auto played = Play(vlc, Vp9Clip(), false);
  EXPECT_EQ(vlc.CountLog(kOurs), 0u);
  EXPECT_EQ(vlc.CountLog(kTestLine), 0u);
  EXPECT_GE(played.decoded, kClipFrames);
  test::ExpectTheFilesPicturesInOrder(played.frames, Vp9Clip().string(), false);
}

TEST(VtAvcodec, AFailureWarnsOnceMarksTheDecoderAndReloadsWithoutLosingTheBlock) {
  // Every picture of the clip is a key frame, so the replacing decoder can start at once.
  test::VlcTestInstance baseline_vlc({kCodecList});
  const int baseline = Play(baseline_vlc, Vp9Clip(), false).decoded;
  ASSERT_GT(baseline, 0);

  test::VlcTestInstance vlc({kCodecList, kTestMode, "--tl-vt-avcodec-fail-at-packet=10"});
  bool failure_marked = false;
  const auto played = Play(vlc, Vp9Clip(), true, true, &failure_marked);
  EXPECT_EQ(vlc.CountLog("tolvane_vt_avcodec: VideoToolbox AV1/VP9 failed (-5); reloading the "
                         "decoder according to policy"), 1u);
  EXPECT_EQ(vlc.CountLog("VideoToolbox AV1/VP9 failed"), 1u);
  EXPECT_TRUE(failure_marked);
  EXPECT_EQ(vlc.CountLog(kOurs), 1u);  // the reload does not open it again
  EXPECT_EQ(vlc.CountLog("using video decoder module \"avcodec\""), 1u);
  // Each block counts once when a decoder takes it: the failed one was decoded by VLC's.
  EXPECT_EQ(played.decoded, baseline);
  // Pictures from after the failed packet were shown: the replacing decoder took over.
  const auto places = test::ExpectTheFilesPicturesInOrder(played.frames, Vp9Clip().string(), false);
  ASSERT_FALSE(places.empty());
  EXPECT_GT(places.back(), 10);
}

// FFmpeg's Dirac decoder asks for frames larger than the picture, and the core's direct
// rendering handed it the output's pictures of the picture's size: it wrote past them and the
// process died. Behind our module it decodes every picture into frames of its own, whole.
TEST(VtAvcodec, DiracIsDecodedWholeIntoFramesOfFfmpegsOwn) {
  test::VlcTestInstance vlc({"--codec=tolvane_dirac,avcodec,any"});
  const auto played = Play(vlc, Vc2Clip(), false);
  EXPECT_EQ(vlc.CountLog("using video decoder module \"avcodec\""), 1u);
  EXPECT_GE(played.decoded, kClipFrames);
  test::ExpectTheFilesPicturesInOrder(played.frames, Vc2Clip().string(), false);
}

// `mkv` (two tracks, numbered 1 and 2 in their order) with its tracks' numbers swapped, in its
// track list, its blocks and its index: the second track is then track 1.
std::string SwapTrackNumbers(std::string mkv) {
  const auto vint = [&mkv](size_t at, bool keepMarker, size_t* length) {
    const auto first = static_cast<uint8_t>(mkv[at]);
    size_t bytes = 1;
    while (bytes < 8 && !(first & (0x80 >> (bytes - 1)))) ++bytes;
    uint64_t value = keepMarker ? first : first & (0xFF >> bytes);
    for (size_t i = 1; i < bytes; ++i) value = value << 8 | static_cast<uint8_t>(mkv[at + i]);
    *length = bytes;
    return value;
  };
  // Segment, Tracks, TrackEntry, Cluster, BlockGroup, Cues, CuePoint, CueTrackPositions.
  constexpr uint64_t kMasters[] = {0x18538067, 0x1654AE6B, 0xAE, 0x1F43B675, 0xA0, 0x1C53BB6B, 0xBB, 0xB7};
  const auto swap = [](char number) { return static_cast<char>(number ^ 3); };  // 1 <-> 2, marker kept
  const auto walk = [&](auto&& self, size_t at, size_t end) -> void {
    while (at < end) {
      size_t length = 0;
      const uint64_t id = vint(at, true, &length);
      at += length;
      const uint64_t size = vint(at, false, &length);
      const bool unknown = size == (uint64_t{1} << (7 * length)) - 1;
      at += length;
      const size_t stop = unknown ? end : std::min<size_t>(end, at + size);
      if (std::find(std::begin(kMasters), std::end(kMasters), id) != std::end(kMasters)) {
        self(self, at, stop);
      } else if (id == 0xD7 || id == 0xF7 || id == 0xA3 || id == 0xA1) {
        // TrackNumber and CueTrack hold the number; a block begins with it.
        mkv[at] = swap(mkv[at]);
      }
      at = stop;
    }
  };
  walk(walk, 0, mkv.size());
  return mkv;
}

// The sample frames a WAV file written by the library's file output holds.
size_t WaveFrames(const std::filesystem::path& wav) {
  const std::string bytes = test::ReadAll(wav);
  const auto le = [&bytes](size_t at, size_t count) {
    uint32_t value = 0;
    for (size_t i = count; i-- > 0;) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
  };
  const size_t data = bytes.find("data");
  if (bytes.size() < 44 || data == std::string::npos) return 0;
  return le(data + 4, 4) / (le(22, 2) * le(34, 2) / 8);
}

// The core numbers a Matroska file's tracks by their numbers, FFmpeg's reader by their places:
// a TTA track numbered 1 behind a picture track numbered 2 is given FFmpeg's sample count of its
// own, not of the track in its place, and its last frame, shorter than the others, is played.
TEST(VtAvcodec, ATtaTrackNumberedBeforeItsPlacePlaysItsLastFrame) {
  const auto made = test::GeneratedMedia(
      "tta_behind_picture.mkv", {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=5:duration=3", "-f", "lavfi", "-i",
                                 "sine=duration=3:sample_rate=44100", "-c:v", "mpeg4", "-c:a", "tta"});
  test::TempDir dir;
  const auto swapped = dir.Write("swapped.mkv", SwapTrackNumbers(test::ReadAll(made)));
  const auto wav = dir.path() / "sound.wav";
  {
    test::VlcTestInstance vlc({"--codec=tolvane_sound_pieces,avcodec,any", "--aout=afile",
                               "--audiofile-file=" + wav.string(), "--audiofile-format=s16", "--no-video"});
    test::TestPlayer player(vlc, swapped);
    player.Play();
    ASSERT_TRUE(player.WaitForEnd(static_cast<int>(test::kHangBound.count())));
    EXPECT_EQ(vlc.CountLog("using audio decoder module \"tolvane_vt_avcodec\""), 1u);
  }
  EXPECT_EQ(WaveFrames(wav), 132300u) << "three seconds at 44.1 kHz";
}

}  // namespace
