// Switching an embedded subtitle track on through the root in this process, on a private X
// server, while one of its cues runs: the cue is drawn at once, playing and paused.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/root.h"
#include "playback/metal_playback_testing.h"
#include "tests/app/root_pass_fixture.h"
#include "tests/support/generated_media.h"

namespace {

namespace fs = std::filesystem;
using Kind = player_core::MenuCommandKind;

// A SubRip track inside, off at the start, with one long cue from 1 s to 20 s and the next
// from 20 s. A key frame every second: reading again from the one before the switch would
// not reach the long cue's block either.
fs::path ClipWithALongCue() {
  fs::create_directories(TL_TEST_MEDIA_DIR);
  const fs::path srt = fs::path(TL_TEST_MEDIA_DIR) / "root_subtitle_switch.srt";
  std::ofstream(srt) << "1\n00:00:01,000 --> 00:00:20,000\nNapis od pierwszej sekundy\n\n"
                        "2\n00:00:20,000 --> 00:00:22,000\nNastepny napis\n\n";
  return test::GeneratedMedia("root_subtitle_switch_long_cue.mkv",
                              {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=22", "-i", srt.string(), "-c:v",
                               "libx264", "-g", "25", "-pix_fmt", "yuv420p", "-c:s", "srt", "-metadata:s:s:0", "language=pol", "-disposition:s:0", "0"});
}

class RootSubtitleSwitch : public test::RootPassTest {
 protected:
  // Overlay images of the subtitle set the playback draws now.
  static size_t Subtitles(const tl::app::Root& root) {
    const tl::platform::MetalPlayback* playback = root.currentPlayback();
    return playback != nullptr ? tl::platform::MetalPlaybackInspector::OverlayCount(*playback) : 0;
  }

  // The menu's "subtitles on/off", carried out the way its item is.
  static void ToggleSubtitles(tl::app::Root& root) {
    ASSERT_TRUE(root.RunCommand(player_core::DecodedMenuCommand{Kind::SubtitlesOnOff, {}, {}}));
  }
};

TEST_F(RootSubtitleSwitch, ATrackSwitchedOnInsideACueShowsItPlayingAndPaused) {
  tl::app::Root root(Arguments(ClipWithALongCue()));
  bool shownBeforeSwitch = false;
  ASSERT_TRUE(PassUntil(root, [&] { return root.state().playback_time_ms >= 5000; },
                        [&] { shownBeforeSwitch = shownBeforeSwitch || Subtitles(root) > 0; }));
  ASSERT_FALSE(shownBeforeSwitch) << "the track was on from the start";

  ToggleSubtitles(root);
  ASSERT_TRUE(PassUntil(root, [&] { return Subtitles(root) > 0 || root.state().playback_time_ms >= 20000; }));
  ASSERT_LT(root.state().playback_time_ms, 12000) << "the running cue did not show when the track was switched on";

  PushKey(root, SDLK_SPACE);
  ASSERT_TRUE(PassUntil(root, [&] { return root.currentPlayback()->paused(); }));
  ToggleSubtitles(root);
  ASSERT_TRUE(PassUntil(root, [&] { return Subtitles(root) == 0; })) << "switched off, the cue stayed";
  ToggleSubtitles(root);
  EXPECT_TRUE(PassUntil(root, [&] { return Subtitles(root) > 0; })) << "switched on while paused, no cue showed";
  EXPECT_TRUE(root.currentPlayback()->paused());
  EXPECT_LT(root.state().playback_time_ms, 20000);
  root.Shutdown();
}

}  // namespace
