// The platform's audio output list on a machine without a sound server (the test points
// PulseAudio at a socket that does not exist) and, where the machine has none, without a
// sound card: the system-default device still plays the media, picture and clock, through
// the silent output; a configured device that is not there is still refused.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

#include "playback/audio/pcm_level_meter.h"
#include "playback/metal_playback.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "tests/playback/video/video_frames.h"
#include "tests/support/generated_media.h"

namespace {

using tl::platform::MetalPlayback;

class NoSoundServer : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("VLC_PLUGIN_PATH", TL_APP_PLUGINS_DIR, 1);
    setenv("PULSE_SERVER", "unix:/nonexistent/tolvane-test-pulse", 1);
  }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new NoSoundServer);

// 4 s of moving picture with a quiet tone.
std::filesystem::path Clip() {
  return test::GeneratedMedia("fallback_picture_tone.mkv",
                              {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=4", "-f", "lavfi", "-i",
                               "sine=frequency=440:sample_rate=48000:duration=4", "-af", "volume=0.1",
                               "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"});
}

bool Until(const std::function<bool()>& done, int timeoutMs, const std::function<void()>& step) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    step();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

TEST(AudioOutputFallback, TheSystemDefaultDevicePlaysPictureClockAndSound) {
  auto meter = std::make_shared<player_core::PcmLevelMeter>();
  meter->enable(true);
  std::unique_ptr<MetalPlayback> playback;
  ASSERT_NO_THROW(playback = std::make_unique<MetalPlayback>(nullptr, Clip().string(), false, "", true, false, meter));
  video_test::Canvas canvas(320, 240);
  video_test::CanvasBackend backend(canvas);
  const auto prepare = [&] { ASSERT_TRUE(playback->prepare(backend)); };
  ASSERT_TRUE(Until([&] { return playback->imported() > 0; }, 10000, prepare)) << "no picture";
  const int64_t first = playback->timeMs();
  const uint64_t frames = playback->imported();
  ASSERT_TRUE(Until([&] { return playback->timeMs() >= first + 1000; }, 5000, prepare)) << "the clock stands";
  EXPECT_GT(playback->imported(), frames + 10) << "the picture moves on with the clock";
  EXPECT_TRUE(Until([&] { return meter->levels().ready; }, 5000, prepare))
      << "the audio reaches an output that plays it";
}

// The silent output applies no volume and no mute; the library takes both and drops them.
// What was set last is what the player answers, so the slider and the mute command show it.
TEST(AudioOutputFallback, TheSilentOutputAnswersWithTheVolumeAndMuteLastSet) {
  MetalPlayback playback(nullptr, Clip().string(), false, "", true, false, nullptr);
  libvlc_media_player_t* const player = playback.player();
  const struct {
    int set, answered;
  } volumes[] = {{150, 150}, {0, 0}, {77, 77}, {250, 200}, {-5, 0}};
  for (const auto& volume : volumes) {
    vlc_lib::SetAudioVolume(player, volume.set);
    EXPECT_EQ(vlc_lib::GetAudioVolume(player), volume.answered) << volume.set;
  }
  vlc_lib::SetNormalizedNarratorVolume(player, 400);
  EXPECT_EQ(vlc_lib::GetAudioVolume(player), 400);

  vlc_lib::SetAudioMute(player, false);
  vlc_lib::ToggleAudioMute(player);
  EXPECT_TRUE(vlc_lib::IsAudioMuted(player));
  vlc_lib::ToggleAudioMute(player);
  EXPECT_FALSE(vlc_lib::IsAudioMuted(player));
  vlc_lib::SetAudioMute(player, true);
  EXPECT_TRUE(vlc_lib::IsAudioMuted(player));
}

TEST(AudioOutputFallback, AConfiguredDeviceThatIsMissingIsStillRefused) {
  for (const char* id : {"pulse:no-such-sink", "alsa:no-such-card", "adummy:anything"}) {
    try {
      MetalPlayback playback(nullptr, Clip().string(), false, id, true, false, nullptr);
      ADD_FAILURE() << id << " was taken";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Cannot select the configured audio output") << id;
    }
  }
}

}  // namespace
