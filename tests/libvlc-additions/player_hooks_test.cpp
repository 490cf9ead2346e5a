/*
 * Registers callbacks on real libvlc players, then reads back the player variables they publish or
 * counts the PCM calls that arrive during playback. The audio tests hand over the address of a
 * PcmCounter as the opaque pointer, so the counter has to stay alive until the callback is
 * detached or the player released. An audio callback is registered before playback starts, while
 * detaching also works in the middle of it. Players from the tolvane constructor go back through
 * the tolvane release function, the stock one through libvlc's own.
 */
#include "libvlc-additions/tolvane_player_hooks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include <vlc/vlc.h>

#include "tests/modules/vlc_test_player.h"
#include "tests/support/generated_media.h"

namespace {

std::filesystem::path Tone() {
  return test::GeneratedMedia("tone.wav", {"-f", "lavfi", "-i", "sine=f=440:d=3:r=44100",
                                           "-ac", "2", "-c:a", "pcm_s16le"});
}

struct PcmCounter {
  // Playback increments this on another thread while the test body polls it, hence the atomic.
  std::atomic<long> calls{0};
  static void Callback(void* opaque, const void*, size_t, unsigned, unsigned, int) {
    static_cast<PcmCounter*>(opaque)->calls++;
  }
};

// Display and Overlay have empty bodies because the test that registers them plays no media and
// only compares their addresses.
void Display(void*, tl::platform::PixelBuffer*, unsigned, unsigned, unsigned, unsigned) {}
void Overlay(void*, unsigned, unsigned, const libvlc_cvpx_overlay_region*, size_t) {}

TEST(PlayerHooks, ANewPlayerCarriesItsContextAndThePublishedVariables) {
  test::VlcTestInstance vlc;
  libvlc_media_player_t* player = libvlc_tolvane_media_player_new(vlc.get());
  ASSERT_NE(player, nullptr);
  EXPECT_NE(test::PlayerAddress(player, "tolvane-audio-visualization-context"), nullptr);
  // All four read as null before a setter has run, so a marker found later can only come from the
  // setters.
  for (const char* name : {"vout-cb-subtitle-region", "vout-cb-subtitle-opaque",
                           "vout-cb-composition", "vout-cb-composition-opaque"}) {
    EXPECT_EQ(test::PlayerAddress(player, name), nullptr) << name;
  }
  // Only the address of marker matters; passing it with a null callback shows that the opaque
  // pointer is published on its own.
  int marker = 0;
  libvlc_video_set_subtitle_region_callback(player, nullptr, &marker);
  EXPECT_EQ(test::PlayerAddress(player, "vout-cb-subtitle-opaque"), &marker);
  libvlc_video_set_composition_callback(player, nullptr, &marker);
  EXPECT_EQ(test::PlayerAddress(player, "vout-cb-composition-opaque"), &marker);
  libvlc_media_player_detach_output_callbacks(player);
  EXPECT_EQ(test::PlayerAddress(player, "vout-cb-subtitle-opaque"), nullptr);
  EXPECT_EQ(test::PlayerAddress(player, "vout-cb-composition-opaque"), nullptr);
  libvlc_tolvane_media_player_release(player);
  // Null is accepted at both ends: release does nothing with it, and creation without an instance
  // returns null.
  libvlc_tolvane_media_player_release(nullptr);
  EXPECT_EQ(libvlc_tolvane_media_player_new(nullptr), nullptr);
}

TEST(PlayerHooks, OnlyTheDisplaySetterChoosesTheSurfaceOutputAndDetachRestoresTheChoice) {
  test::VlcTestInstance vlc;
  libvlc_media_player_t* player = libvlc_tolvane_media_player_new(vlc.get());
  // The starting value is read, not assumed, because detaching has to bring back exactly this
  // string.
  const std::string original = test::PlayerString(player, "vout");
  int data = 0;
  libvlc_video_set_cvpx_overlay_callbacks(player, Overlay, &data);
  EXPECT_EQ(test::PlayerString(player, "vout"), original);
  EXPECT_EQ(test::PlayerAddress(player, "tl-cvpx-overlay"), reinterpret_cast<void*>(Overlay));
  EXPECT_EQ(test::PlayerAddress(player, "tl-cvpx-overlay-data"), &data);

  libvlc_video_set_cvpx_callbacks(player, Display, &data);
  // In a VLC module list a closing "none" stops the fallback to other modules, so a failing
  // surface output does not open some other window.
  EXPECT_EQ(test::PlayerString(player, "vout"), "tolvane_cvpx,none");
  EXPECT_EQ(test::PlayerAddress(player, "tl-cvpx-display"), reinterpret_cast<void*>(Display));
  EXPECT_EQ(test::PlayerAddress(player, "tl-cvpx-data"), &data);

  libvlc_media_player_detach_output_callbacks(player);
  EXPECT_EQ(test::PlayerString(player, "vout"), original);
  libvlc_tolvane_media_player_release(player);
}

TEST(PlayerHooks, RegistrationPutsTheTapIntoTheFilterListOnceAsAWholeToken) {
  struct Case {
    const char* before;
    const char* after;
  };
  // A token ends at a colon or a blank, so the tap in "equalizer tolvane_viz_tap:x" is found and
  // the list stays as it is. "tolvane_viz_tap_old" merely begins with the same letters, so the tap
  // is still appended after a colon.
  const Case cases[] = {
      {"", "tolvane_viz_tap"},
      {"equalizer", "equalizer:tolvane_viz_tap"},
      {"tolvane_viz_tap", "tolvane_viz_tap"},
      {"equalizer tolvane_viz_tap:x", "equalizer tolvane_viz_tap:x"},
      {"tolvane_viz_tap_old", "tolvane_viz_tap_old:tolvane_viz_tap"},
  };
  test::VlcTestInstance vlc;
  PcmCounter counter;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    libvlc_media_player_t* player = libvlc_tolvane_media_player_new(vlc.get());
    test::SetPlayerString(player, "audio-filter", c.before);
    ASSERT_EQ(libvlc_audio_visualization_set_callback(player, PcmCounter::Callback, &counter), 0);
    // Registering again must succeed without adding the tap a second time.
    ASSERT_EQ(libvlc_audio_visualization_set_callback(player, PcmCounter::Callback, &counter), 0);
    EXPECT_EQ(test::PlayerString(player, "audio-filter"), c.after);
    // The existing audio output builds its filters from its own copy of the list.
    EXPECT_EQ(test::PlayerString(player, "audio-filter", true), c.after);
    libvlc_tolvane_media_player_release(player);
  }
}

TEST(PlayerHooks, RegistrationNeedsAPlayerOfOurs) {
  test::VlcTestInstance vlc;
  PcmCounter counter;
  EXPECT_EQ(libvlc_audio_visualization_set_callback(nullptr, PcmCounter::Callback, &counter),
            -EINVAL);
  // A player made by the stock constructor is refused with the same code as a null one.
  libvlc_media_player_t* stock = libvlc_media_player_new(vlc.get());
  EXPECT_EQ(libvlc_audio_visualization_set_callback(stock, PcmCounter::Callback, &counter),
            -EINVAL);
  libvlc_media_player_release(stock);
}

TEST(PlayerHooks, WhilePlayingRegistrationIsRefusedButDetachingWorksAtOnce) {
  test::VlcTestInstance vlc;
  test::TestPlayer player(vlc, Tone());
  PcmCounter first;
  PcmCounter second;
  ASSERT_EQ(libvlc_audio_visualization_set_callback(player.get(), PcmCounter::Callback, &first), 0);
  player.Play();
  ASSERT_TRUE(player.WaitForPlaying(5000));
  const std::string filters = test::PlayerString(player.get(), "audio-filter");

  // The refusal must leave both the filter list and the first callback in place; the counts below
  // show that first goes on receiving audio.
  EXPECT_EQ(libvlc_audio_visualization_set_callback(player.get(), PcmCounter::Callback, &second),
            libvlc_tolvane_generic_error);
  EXPECT_EQ(test::PlayerString(player.get(), "audio-filter"), filters);
  // Waits up to 100 x 20 ms = 2 s for the first audio block, and leaves early once one arrives.
  for (int i = 0; i < 100 && first.calls == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_GT(first.calls.load(), 0);

  EXPECT_EQ(libvlc_audio_visualization_set_callback(player.get(), nullptr, nullptr), 0);
  // Taken after the detach call has returned, so a single later call within the 300 ms changes the
  // count and fails the test.
  const long after_detach = first.calls.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(first.calls.load(), after_detach);
  // Still zero after the detach: the refused callback was not kept to take over later.
  EXPECT_EQ(second.calls.load(), 0);
  // Detaching silences the callback but leaves the tap in the filter list.
  EXPECT_EQ(test::PlayerString(player.get(), "audio-filter"), filters);
}

TEST(PlayerHooks, ReleasingAPlayingPlayerStopsTheCallbackFirst) {
  test::VlcTestInstance vlc;
  PcmCounter counter;
  libvlc_media_player_t* player = libvlc_tolvane_media_player_new(vlc.get());
  libvlc_media_t* media = libvlc_media_new_path(vlc.get(), Tone().c_str());
  libvlc_media_player_set_media(player, media);
  ASSERT_EQ(libvlc_audio_visualization_set_callback(player, PcmCounter::Callback, &counter), 0);
  libvlc_media_player_play(player);
  // The limit is 250 x 20 ms = 5 s, since starting playback is part of this wait.
  for (int i = 0; i < 250 && counter.calls == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Without a call before the release, an unchanged count after it would prove nothing.
  ASSERT_GT(counter.calls.load(), 0);
  // No stop first: the release itself must detach before the audio thread goes away.
  libvlc_tolvane_media_player_release(player);
  const long after_release = counter.calls.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(counter.calls.load(), after_release);
  // The player holds its own reference to the media, so this one belongs to the test and is given
  // back separately.
  libvlc_media_release(media);
}

}  // namespace
