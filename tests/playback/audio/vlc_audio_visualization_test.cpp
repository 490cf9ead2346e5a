/*
 * Exercises the tap without a real player: a fake registry records each registration and passes
 * sample blocks to the callback registered for a player. Tests attach the tap, deliver blocks and
 * then read the two consumers separately, the meter through its levels and the analyzer through
 * the snapshot sequence and callback count. The registry's call list shows when the tap registers
 * and unregisters, and the meter's use count shows whether the tap still holds it.
 */
#include "playback/audio/vlc_audio_visualization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "tests/playback/audio/fake_visualization_registration.h"

namespace {

using player_core::PcmLevelMeter;
using tl::VlcAudioVisualization;

// Makes a distinct handle that serves only as an identity and must not be dereferenced. Numbers
// start at 1, because 0 would give the null player that attach refuses.
libvlc_media_player_t* Player(uintptr_t n) { return reinterpret_cast<libvlc_media_player_t*>(n * 64); }

// The caller is the sole owner at first, so a use count of 2 later means the tap holds the meter
// too, and 1 means it has let go.
std::shared_ptr<PcmLevelMeter> EnabledMeter() {
  auto meter = std::make_shared<PcmLevelMeter>();
  meter->enable(true);
  return meter;
}

class VlcAudioVisualizationTest : public testing::Test {
 protected:
  // The registry is shared by all tests here, so registrations, refusals and recorded calls would
  // otherwise leak into the next one.
  void SetUp() override { test::FakeRegistry() = {}; }

  // One second of a full-scale 48 kHz stereo square in 100 blocks, through the player's
  // registered callback.
  void PlaySecond(libvlc_media_player_t* player, int format = 1) {
    // 960 values are 480 stereo frames, or 10 ms at 48 kHz.
    std::vector<float> f32(960);
    std::vector<int16_t> s16(960);
    for (size_t i = 0; i < f32.size(); ++i) {
      // The sign changes every 48 values, which is 24 frames, so this is a 1 kHz square with both
      // channels equal. A block holds 20 half-periods, starting low and ending high, so repeated
      // blocks join without a break.
      f32[i] = (i / 48) % 2 ? 1.0f : -1.0f;
      s16[i] = (i / 48) % 2 ? 32767 : -32768;
    }
    // Any format but 2 sends the float data, so only 1 and 2 may be passed.
    const void* data = format == 2 ? static_cast<const void*>(s16.data()) : f32.data();
    for (int b = 0; b < 100; ++b) test::FakeRegistry().Deliver(player, data, 960, 2, 48000, format);
  }
};

TEST_F(VlcAudioVisualizationTest, NewObjectIsDetachedAndEmpty) {
  VlcAudioVisualization tap;
  EXPECT_EQ(tap.snapshot().sequence, 0u);
  EXPECT_EQ(tap.readFrame().bands, player_core::audio_visualization::Frame{}.bands);
  EXPECT_EQ(tap.callbackCount(), 0u);
  // A null player is refused before the registry is reached, and the detach that follows has
  // nothing to undo, hence the empty call list.
  EXPECT_FALSE(tap.attach(nullptr, EnabledMeter()));
  tap.detach();
  EXPECT_TRUE(test::FakeRegistry().calls.empty());
}

TEST_F(VlcAudioVisualizationTest, AttachingToTheSamePlayerTwiceKeepsTheFirstMeter) {
  VlcAudioVisualization tap;
  const auto first = EnabledMeter();
  const auto second = EnabledMeter();
  ASSERT_TRUE(tap.attach(Player(1), first));
  // Attaching to the current player again succeeds without a new registration, but the meter
  // passed with it is ignored, not swapped in.
  EXPECT_TRUE(tap.attach(Player(1), second));
  EXPECT_EQ(test::FakeRegistry().calls.size(), 1u);
  PlaySecond(Player(1));
  EXPECT_TRUE(first->levels().ready);
  // A full-scale square has a mean power of 1, which is 0 dB.
  EXPECT_NEAR(first->levels().integratedDb, 0.0, 1e-6);
  EXPECT_FALSE(second->levels().ready);
  EXPECT_EQ(second.use_count(), 1);
}

TEST_F(VlcAudioVisualizationTest, MovingToASecondPlayerMovesTheRegistrationAndRestarts) {
  VlcAudioVisualization tap;
  const auto first = EnabledMeter();
  const auto second = EnabledMeter();
  ASSERT_TRUE(tap.attach(Player(1), first));
  tap.setEnabled(true);
  PlaySecond(Player(1));
  ASSERT_EQ(tap.snapshot().sequence, 100u);

  ASSERT_TRUE(tap.attach(Player(2), second));
  const auto& calls = test::FakeRegistry().calls;
  // The three calls are the first registration, its removal and the new registration, in that
  // order: the old player is released before the new one is taken.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].player, Player(1));
  EXPECT_EQ(calls[1].callback, nullptr);
  EXPECT_EQ(calls[2].player, Player(2));
  EXPECT_EQ(calls[2].callback, &VlcAudioVisualization::Consume);
  EXPECT_EQ(calls[2].opaque, &tap);
  // The analysis starts over, disabled; the old meter is no longer held.
  EXPECT_EQ(tap.snapshot().sequence, 0u);
  EXPECT_EQ(first.use_count(), 1);
  PlaySecond(Player(2));
  // The move switched the analyzer off, so this second of sound reaches the new meter alone.
  EXPECT_EQ(tap.snapshot().sequence, 0u);
  EXPECT_TRUE(second->levels().ready);
  tap.setEnabled(true);
  PlaySecond(Player(2));
  EXPECT_EQ(tap.snapshot().sequence, 100u);
  // Two enabled seconds of 100 blocks each; the one played while disabled adds nothing. Unlike the
  // sequence, this count survives the move.
  EXPECT_EQ(tap.callbackCount(), 200u);  // counted since construction
}

TEST_F(VlcAudioVisualizationTest, ARefusedRegistrationLeavesItDetachedWithTheNewMeter) {
  VlcAudioVisualization tap;
  const auto first = EnabledMeter();
  const auto second = EnabledMeter();
  ASSERT_TRUE(tap.attach(Player(1), first));
  tap.setEnabled(true);
  test::FakeRegistry().refusals[Player(2)] = libvlc_tolvane_generic_error;
  EXPECT_FALSE(tap.attach(Player(2), second));
  // The old player is already unregistered when the new one refuses, and the tap does not go back
  // to it.
  EXPECT_EQ(test::FakeRegistry().registered[Player(1)].first, nullptr);
  // One owner is this test and the other is the tap, which keeps the new meter even though the
  // attach failed.
  EXPECT_EQ(second.use_count(), 2);
  // Detached: a later detach unregisters nothing, and the same player is tried afresh.
  const size_t calls = test::FakeRegistry().calls.size();
  tap.detach();
  EXPECT_EQ(test::FakeRegistry().calls.size(), calls);
  test::FakeRegistry().refusals.clear();
  EXPECT_TRUE(tap.attach(Player(2), second));
  // Exactly one more call: being detached, the tap has no earlier registration to remove first.
  EXPECT_EQ(test::FakeRegistry().calls.size(), calls + 1);
}

TEST_F(VlcAudioVisualizationTest, WhileDisabledOnlyTheMeterIsFed) {
  VlcAudioVisualization tap;
  const auto meter = EnabledMeter();
  ASSERT_TRUE(tap.attach(Player(1), meter));
  for (int format : {1, 2}) {
    // Without the reset, the second round could pass on levels left over from the first.
    meter->reset();
    PlaySecond(Player(1), format);
    EXPECT_TRUE(meter->levels().ready) << format;
    EXPECT_EQ(tap.callbackCount(), 0u);
    EXPECT_EQ(tap.snapshot().sequence, 0u);
  }
  // Enabled and disabled again: the last frame stays.
  tap.setEnabled(true);
  PlaySecond(Player(1));
  tap.setEnabled(false);
  PlaySecond(Player(1));
  EXPECT_EQ(tap.callbackCount(), 100u);
  EXPECT_EQ(tap.snapshot().sequence, 100u);
}

TEST_F(VlcAudioVisualizationTest, EachFormatReachesTheAnalyzerAndOtherCodesOnlyTheMeter) {
  VlcAudioVisualization tap;
  const auto meter = EnabledMeter();
  ASSERT_TRUE(tap.attach(Player(1), meter));
  tap.setEnabled(true);
  // Values alternate left and right, so each channel is constant, +0.5 or -0.5, and both its peak
  // and its RMS are 0.5. The integer blocks hold the same level: 16384 / 32768 and 2^30 / 2^31 are
  // exactly 0.5, which allows comparison without a tolerance.
  const float f32[4] = {0.5f, -0.5f, 0.5f, -0.5f};
  const int16_t s16[4] = {16384, -16384, 16384, -16384};
  const int32_t s32[4] = {1 << 30, -(1 << 30), 1 << 30, -(1 << 30)};
  const void* blocks[] = {f32, s16, s32};
  for (int format = 1; format <= 3; ++format) {
    test::FakeRegistry().Deliver(Player(1), blocks[format - 1], 4, 2, 48000, format);
    const auto frame = tap.snapshot();
    // One block is delivered per round, so the sequence keeps step with the format number.
    EXPECT_EQ(frame.sequence, static_cast<uint64_t>(format));
    EXPECT_EQ(frame.peak[0], 0.5f) << format;
    EXPECT_EQ(frame.rms[1], 0.5f) << format;
  }
  EXPECT_EQ(tap.callbackCount(), 3u);
  for (int format : {0, 4, -1}) test::FakeRegistry().Deliver(Player(1), f32, 4, 2, 48000, format);
  // Whole blocks of other formats, bad counts and bad arguments count nothing.
  test::FakeRegistry().Deliver(Player(1), f32, 3, 2, 48000, 1);
  test::FakeRegistry().Deliver(Player(1), f32, 0, 2, 48000, 1);
  test::FakeRegistry().Deliver(Player(1), nullptr, 4, 2, 48000, 1);
  test::FakeRegistry().Deliver(Player(1), f32, 4, 0, 48000, 1);
  VlcAudioVisualization::Consume(nullptr, f32, 4, 2, 48000, 1);
  EXPECT_EQ(tap.callbackCount(), 3u);
  EXPECT_EQ(tap.snapshot().sequence, 3u);
}

TEST_F(VlcAudioVisualizationTest, WorksWithoutAMeter) {
  VlcAudioVisualization tap;
  ASSERT_TRUE(tap.attach(Player(1), nullptr));
  tap.setEnabled(true);
  PlaySecond(Player(1));
  EXPECT_EQ(tap.callbackCount(), 100u);
}

TEST_F(VlcAudioVisualizationTest, DetachAndDestructionUnregisterOnceAndLetTheMeterGo) {
  const auto meter = EnabledMeter();
  {
    VlcAudioVisualization tap;
    ASSERT_TRUE(tap.attach(Player(1), meter));
    tap.detach();
    tap.detach();
    EXPECT_EQ(meter.use_count(), 1);
    // One registration and one removal; the second detach makes no call.
    EXPECT_EQ(test::FakeRegistry().calls.size(), 2u);
    EXPECT_EQ(test::FakeRegistry().registered[Player(1)].first, nullptr);
    // Attached again so that the destructor, at the end of this scope, has a registration to
    // remove and a meter to release.
    ASSERT_TRUE(tap.attach(Player(1), meter));
  }
  EXPECT_EQ(meter.use_count(), 1);
  // The newest record comes from the destructor: a null callback for the same player.
  const auto& last = test::FakeRegistry().calls.back();
  EXPECT_EQ(last.player, Player(1));
  EXPECT_EQ(last.callback, nullptr);
}

}  // namespace
