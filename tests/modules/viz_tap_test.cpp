/*
 * Tests the audio tap in two ways: its format arithmetic through plain function calls, and the
 * whole path from a generated tone through a real libvlc player to a counting callback. On that
 * path the library's audio thread adds up frames under a mutex while the test thread waits for the
 * end of the media, then compares the sum with the known length of the file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include <vlc/vlc.h>

#include <vlc_common.h>
#include <vlc_fourcc.h>

#include "libvlc-additions/tolvane_player_hooks.h"
#include "modules/tolvane_viz_tap/sample_format.h"
#include "tests/modules/vlc_test_player.h"
#include "tests/support/generated_media.h"
#include "tests/support/temp_dir.h"

namespace tl::vlc_plugins {
namespace {

TEST(VizTapFormat, PassesOnTheThreeInterleavedFormatsOnly) {
  struct Case {
    vlc_fourcc_t fourcc;
    bool handled;
    unsigned bytes;
    int code;
  };
  const Case cases[] = {
      {VLC_CODEC_F32L, true, 4, 1}, {VLC_CODEC_S16L, true, 2, 2},
      {VLC_CODEC_S32L, true, 4, 3}, {VLC_CODEC_FL64, false, 0, 0},
      {VLC_CODEC_U8, false, 0, 0},  {VLC_CODEC_S24L, false, 0, 0},
  };
  for (const auto& c : cases) {
    const auto format = TapFormatOf(c.fourcc);
    ASSERT_EQ(format.has_value(), c.handled) << c.fourcc;
    // The assertion above has already settled that a missing format was expected, so the zero size
    // and code of the rejected rows are not compared.
    if (!format) continue;
    EXPECT_EQ(format->bytes_per_sample, c.bytes);
    EXPECT_EQ(format->format_code, c.code);
  }
}

TEST(VizTapFormat, DispatchesOnlyBlocksOfWholeFrames) {
  const TapSampleFormat s16{2, 2};
  const TapSampleFormat f32{4, 1};
  // The result counts samples over both channels: 8 bytes at 2 bytes each are 4 samples, which is
  // 2 whole stereo frames.
  EXPECT_EQ(WholeFrameSamples(8, 2, s16), 4u);
  EXPECT_EQ(WholeFrameSamples(6, 2, s16), std::nullopt);  // three samples for two channels
  EXPECT_EQ(WholeFrameSamples(7, 1, s16), std::nullopt);  // half a sample
  EXPECT_EQ(WholeFrameSamples(0, 2, s16), std::nullopt);
  EXPECT_EQ(WholeFrameSamples(8, 0, s16), std::nullopt);
  // 48 bytes at 4 bytes each are 12 samples, or 2 frames of 6 channels.
  EXPECT_EQ(WholeFrameSamples(48, 6, f32), 12u);
}

struct PcmTotals {
  std::mutex mutex;
  long frames = 0;
  long largest_block = 0;
  unsigned channels = 0;
  unsigned rate = 0;
  int format = 0;
  static void Callback(void* opaque, const void*, size_t samples, unsigned channels, unsigned rate,
                       int format) {
    auto* self = static_cast<PcmTotals*>(opaque);
    std::lock_guard lock(self->mutex);
    // The sample count covers all channels, so 2048 stereo samples are 1024 frames. The channel
    // count must not be zero.
    const long block = static_cast<long>(samples / channels);
    self->frames += block;
    self->largest_block = std::max(self->largest_block, block);
    self->channels = channels;
    self->rate = rate;
    self->format = format;
  }
};

TEST(VizTap, CountsEverySampleFrameOfTheFileForFloatAndSixteenBitOutputs) {
  // 3 s at 44.1 kHz: 132300 sample frames in the file.
  const auto tone = test::GeneratedMedia("tap_tone.wav", {"-f", "lavfi", "-i",
      "sine=f=440:d=3:r=44100", "-ac", "2", "-c:a", "pcm_s16le"});
  test::TempDir dir;
  struct Case {
    std::vector<std::string> output;
    int format;
  };
  const Case cases[] = {
      {{}, 1},  // adummy mixes in 32-bit float
      // A 16-bit output without the time-stretch filter keeps the filters in 16 bits.
      {{"--aout=afile", "--audiofile-file=" + (dir.path() / "out.wav").string(),
        "--audiofile-format=s16", "--no-audio-time-stretch"}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    test::VlcTestInstance vlc(c.output);
    PcmTotals totals;  // outlives the player, whose audio thread calls it until stopped
    test::TestPlayer player(vlc, tone);
    // Set before Play so that the first block is counted too.
    ASSERT_EQ(libvlc_audio_visualization_set_callback(player.get(), PcmTotals::Callback, &totals), 0);
    player.Play();
    ASSERT_TRUE(player.WaitForEnd(15000));
    // The player still exists here and its audio thread may still call back, so the totals are
    // read under the lock.
    std::lock_guard lock(totals.mutex);
    EXPECT_EQ(totals.format, c.format);
    EXPECT_EQ(totals.channels, 2u);
    EXPECT_EQ(totals.rate, 44100u);
    EXPECT_GT(totals.largest_block, 0);
    // The sum may differ from 132300 by up to one block in either direction.
    EXPECT_LE(std::abs(totals.frames - 132300), totals.largest_block) << totals.frames;
  }
}

}  // namespace
}  // namespace tl::vlc_plugins
