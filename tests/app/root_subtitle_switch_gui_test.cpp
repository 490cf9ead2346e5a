// Switching an embedded subtitle track on through the root in this process, on a private X
// server, while one of its cues runs: the cue is drawn at once, playing and paused. And a
// track chosen in the menu stays chosen when the film is played again after its end.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/root.h"
#include "playback/metal_playback_testing.h"
#include "tests/app/root_pass_fixture.h"
#include "tests/support/generated_media.h"
#include "tests/support/temp_dir.h"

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

// Three seconds with two SubRip tracks inside, the first chosen by default.
fs::path ClipWithTwoTracks() {
  fs::create_directories(TL_TEST_MEDIA_DIR);
  const fs::path first = fs::path(TL_TEST_MEDIA_DIR) / "root_subtitle_first.srt";
  const fs::path second = fs::path(TL_TEST_MEDIA_DIR) / "root_subtitle_second.srt";
  std::ofstream(first) << "1\n00:00:00,000 --> 00:00:03,000\nPierwszy\n\n";
  std::ofstream(second) << "1\n00:00:00,000 --> 00:00:03,000\nDrugi\n\n";
  return test::GeneratedMedia("root_subtitle_two_tracks_3s.mkv",
                              {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=3", "-i", first.string(), "-i",
                               second.string(), "-map", "0", "-map", "1", "-map", "2", "-c:v", "libx264", "-pix_fmt",
                               "yuv420p", "-c:s", "srt", "-disposition:s:0", "default", "-disposition:s:1", "0"});
}

class RootSubtitleSwitch : public test::RootPassTest {
 protected:
  // Overlay images of the subtitle set the playback draws now.
  static size_t Subtitles(const tl::app::Root& root) {
    const tl::platform::MetalPlayback* playback = root.currentPlayback();
    return playback != nullptr ? tl::platform::MetalPlaybackInspector::OverlayCount(*playback) : 0;
  }

  // The subtitle track the library shows now, as the root last listed it; empty for none.
  static std::string Chosen(const tl::app::Root& root) {
    for (const auto& track : root.state().subtitle_tracks) {
      if (track.selected) return track.id;
    }
    return {};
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

// Alone in its folder, nothing follows the film: its end rests on its first picture, paused, and
// Space plays it again with the track the user chose in the menu, not the library's default.
TEST_F(RootSubtitleSwitch, ATrackChosenInTheMenuStaysChosenWhenTheFilmIsPlayedAgainAfterItsEnd) {
  test::TempDir folder;
  const fs::path film = folder.path() / "film.mkv";
  fs::copy_file(ClipWithTwoTracks(), film);
  tl::app::Root root(Arguments(film));
  ASSERT_TRUE(PassUntil(root, [&] { return root.state().subtitle_tracks.size() == 2 && !Chosen(root).empty(); }));
  const std::string second = root.state().subtitle_tracks[1].id;
  ASSERT_NE(Chosen(root), second) << "the library's default is the first track";
  ASSERT_TRUE(root.RunCommand(player_core::DecodedMenuCommand{Kind::SubtitleTrack, second, {}}));
  ASSERT_TRUE(PassUntil(root, [&] { return Chosen(root) == second; }));

  const tl::platform::MetalPlayback* const played = root.currentPlayback();
  ASSERT_TRUE(PassUntil(root, [&] {
    return root.currentPlayback() != played && root.currentPlayback() != nullptr && root.currentPlayback()->paused();
  })) << "its end rests on its first picture";
  PushKey(root, SDLK_SPACE);
  ASSERT_TRUE(PassUntil(root, [&] {
    return !root.currentPlayback()->paused() && root.state().playback_time_ms >= 1000;
  })) << "Space plays it again";
  EXPECT_EQ(Chosen(root), second);
  root.Shutdown();
}

}  // namespace
