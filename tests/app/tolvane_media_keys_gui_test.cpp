// The real program under a private X server with a window manager, sent the media keys as a
// headset or remote sends them: a Play key and a Pause key of their own (XF86AudioPlay and
// XF86AudioPause each alone on its key, as the keymap has them for the keys a Bluetooth
// headset reports), and the keyboard's Play/Pause key (XF86AudioPlay with XF86AudioPause on
// its shifted level), and its seek keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"

namespace {

using test::WaitUntil;

// The keycode of a key whose one symbol is `symbol` in the server's keymap; empty when none.
std::string KeycodeWithOnly(const std::string& symbol) {
  const std::string keymap = test::RunProcess({"xkbcomp", "-xkb", std::getenv("DISPLAY"), "-"}).output;
  std::smatch key;
  if (!std::regex_search(keymap, key, std::regex("key <([A-Z0-9]+)> \\{\\s*\\[\\s*" + symbol + "\\s*\\] \\};"))) {
    return {};
  }
  std::smatch code;
  if (!std::regex_search(keymap, code, std::regex("<" + key[1].str() + "> = ([0-9]+);"))) return {};
  return code[1].str();
}

// Ten minutes of a still picture: its end never comes within the test's waits, so only a
// key pauses it.
std::filesystem::path LongClip() {
  return test::GeneratedMedia("tolvane_media_keys_10min.mkv", {"-f", "lavfi", "-i", "color=c=gray:s=160x90:r=5:d=600",
                                                                "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
                                                                "yuv420p"});
}

class TolvaneMediaKeys : public ::testing::Test {
 protected:
  // The bottom panel shows its pause button only while the media plays.
  bool Playing() const { return test::FindNode(window_, "btPause").has_value(); }
  void Press(const std::string& key) const {
    test::RunProcess({"xdotool", "windowactivate", "--sync", window_});
    test::RunProcess({"xdotool", "key", key});
  }

  test::PrivateXvfb x_{1280, 800};
  test::WindowManager wm_;
  test::TolvaneHome home_;
  std::string window_;
};

// Each key twice, once where it acts and once where it must not. A press that wrongly acted
// shows through the Play/Pause press after it, which then leaves the player where the test
// does not wait for it.
TEST_F(TolvaneMediaKeys, PlayOnlyPlaysAndPauseOnlyPauses) {
  const std::string play = KeycodeWithOnly("XF86AudioPlay"), pause = KeycodeWithOnly("XF86AudioPause");
  ASSERT_FALSE(play.empty()) << "the keymap has a Play key";
  ASSERT_FALSE(pause.empty()) << "and a Pause key";
  const std::string playPause = "XF86AudioPlay";  // xdotool takes the first key with it: Play/Pause

  auto run = test::StartWithMainWindow(home_, {"--media", LongClip().string()}, window_);
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(WaitUntil([&] { return Playing(); })) << "the film plays";

  Press(pause);
  ASSERT_TRUE(WaitUntil([&] { return !Playing(); })) << "Pause pauses";
  Press(pause);
  Press(playPause);
  ASSERT_TRUE(WaitUntil([&] { return Playing(); })) << "Pause again left it paused, for Play/Pause to resume";

  Press(play);
  Press(playPause);
  ASSERT_TRUE(WaitUntil([&] { return !Playing(); })) << "Play left it playing, for Play/Pause to pause";
  Press(play);
  ASSERT_TRUE(WaitUntil([&] { return Playing(); })) << "Play plays";

  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

// Rewind and then fast forward while paused, then play: the time label runs on with the
// playback, not held on where the keys sent it.
TEST_F(TolvaneMediaKeys, SeeksWhilePausedLeaveTheTimeLabelRunningOnceItPlays) {
  auto run = test::StartWithMainWindow(home_, {"--media", LongClip().string()}, window_);
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(WaitUntil([&] { return Playing(); })) << "the film plays";
  Press("space");
  ASSERT_TRUE(WaitUntil([&] { return !Playing(); })) << "space pauses";
  Press("XF86AudioRewind");
  Press("XF86AudioForward");
  Press("space");
  // Keys are taken in their order: playing again, the program has taken both seeks.
  ASSERT_TRUE(WaitUntil([&] { return Playing(); })) << "space plays again";
  EXPECT_TRUE(test::TimeLabelMovesOn(window_, 2)) << "the label stayed where the seeks left it";

  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

}  // namespace
