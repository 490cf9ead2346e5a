// Media references, options and statistics through the layer, with the real libvlc.
#include <gtest/gtest.h>

#include "playback/vlc_lib/vlc_lib.h"
#include "tests/playback/vlc_lib/vlc_lib_test_player.h"

namespace {

using namespace vlc_lib;

// A player on a test instance of its own, its events recorded.
struct TestPlayer {
  TestPlayer() : instance(vlc_test::NewTestInstance()), player(CreateMediaPlayer(instance)), recorder(player) {}
  ~TestPlayer() {
    ReleaseMediaPlayer(player);
    ReleaseInstance(instance);
  }
  // Plays the media to its end; false when that took more than ten seconds.
  bool PlayToEnd(libvlc_media_t* media) {
    SetPlayerMedia(player, media);
    return Play(player) && recorder.WaitForKind(EndReached, 10000);
  }

  libvlc_instance_t* const instance;
  libvlc_media_player_t* const player;
  vlc_test::Recorder recorder;
};

// As the timeline preview does: a reference of its own to the media it handed to the
// player, for the decoder statistics.
TEST(VlcLibMediaHandles, AReferenceKeptBesideThePlayersReadsTheDecodedPictures) {
  TestPlayer test;
  libvlc_media_t* media = CreateMediaForPlayback(test.instance, vlc_test::Clip(1).string());
  ASSERT_NE(media, nullptr);
  RetainMedia(media);
  EXPECT_EQ(GetDecodedVideoCount(media), 0u) << "nothing decoded before playing";
  ASSERT_TRUE(test.PlayToEnd(media));
  EXPECT_TRUE(vlc_test::WaitUntil([&] { return GetDecodedVideoCount(media) > 0; }, 2000));
  ReleaseMedia(media);
}

TEST(VlcLibMediaHandles, AnOptionReachesTheMedia) {
  TestPlayer test;
  libvlc_media_t* media = CreateMediaForPlayback(test.instance, vlc_test::Clip(3).string());
  ASSERT_NE(media, nullptr);
  AddMediaOption(media, ":start-time=2");
  ASSERT_TRUE(test.PlayToEnd(media));
  int64_t first_ms = -1;
  for (const auto& e : test.recorder.Events()) {
    if (e.kind == TimeChanged && e.time_ms > 0) {
      first_ms = e.time_ms;
      break;
    }
  }
  EXPECT_GE(first_ms, 1500) << "playback started at the option's time";
}

TEST(VlcLibMediaHandles, NullHandlesAreIgnored) {
  RetainMedia(nullptr);
  ReleaseMedia(nullptr);
  AddMediaOption(nullptr, ":no-spu");
  SetPlayerMedia(nullptr, nullptr);
  SetSurfaceDisplayCallback(nullptr, nullptr, nullptr);
  SetSurfaceOverlayCallback(nullptr, nullptr, nullptr);
  EXPECT_EQ(GetDecodedVideoCount(nullptr), 0u);
}

}  // namespace
