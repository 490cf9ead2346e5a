// The tap attachment on a real player of our playback-library additions, playing a
// generated file through VLC's "adummy" output.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "playback/audio/vlc_audio_visualization.h"
#include "tests/modules/vlc_test_player.h"
#include "tests/support/generated_media.h"

namespace {

using player_core::PcmLevelMeter;
using tl::VlcAudioVisualization;

template <typename Done>
bool WaitFor(Done done, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

TEST(VlcAudioVisualizationPlayback, FeedsTheMeterAlwaysAndTheAnalyzerWhileEnabled) {
  // Mono, 1 kHz at half scale (-9 dB RMS power), 48 kHz.
  const auto tone = test::GeneratedMedia(
      "tap_1khz_mono.wav",
      {"-f", "lavfi", "-i", "aevalsrc=0.5*sin(2*PI*1000*t):s=48000:d=6", "-c:a", "pcm_s16le"});
  test::VlcTestInstance vlc;
  test::TestPlayer player(vlc, tone);
  auto meter = std::make_shared<PcmLevelMeter>();
  meter->enable(true);
  VlcAudioVisualization tap;
  ASSERT_TRUE(tap.attach(player.get(), meter));
  player.Play();
  ASSERT_TRUE(player.WaitForPlaying(10000));

  // Disabled: the meter measures, the analyzer sees nothing.
  ASSERT_TRUE(WaitFor([&] { return meter->levels().ready; }, 10000));
  EXPECT_NEAR(meter->levels().integratedDb, -9.03, 0.5);
  EXPECT_NEAR(meter->levels().fastDb, -9.03, 0.5);
  EXPECT_EQ(tap.callbackCount(), 0u);
  EXPECT_EQ(tap.snapshot().sequence, 0u);

  // A second tap cannot take a playing player.
  VlcAudioVisualization other;
  EXPECT_FALSE(other.attach(player.get(), nullptr));

  tap.setEnabled(true);
  ASSERT_TRUE(WaitFor([&] { return tap.callbackCount() >= 20; }, 10000));
  const auto frame = tap.snapshot();
  EXPECT_GE(frame.sequence, 20u);
  // 1 kHz is bin 42.7 of 2048 at 48 kHz: band 34 (bins 39..43).
  const auto loudest = std::max_element(frame.bands.begin(), frame.bands.end()) - frame.bands.begin();
  EXPECT_EQ(loudest, 34);
  EXPECT_GT(frame.bands[34], 0.8f);
  EXPECT_EQ(frame.scopeLeft, frame.scopeRight);
  EXPECT_NEAR(frame.rms[0], 0.5f / std::sqrt(2.0f), 0.02f);
  EXPECT_NEAR(frame.peak[0], 0.5f, 0.02f);

  tap.detach();
  const uint64_t count = tap.callbackCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(tap.callbackCount(), count);
}

}  // namespace
