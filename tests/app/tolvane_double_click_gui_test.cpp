// The real program's double click on the video under a private X server with a window manager.
//
// It needs a quiet machine: the video is the handle by which the window is dragged, so the
// window system takes each press there for a window move and the program only hears that a
// press happened, when it next reads its events. Two presses are a double click when the
// program reads them within 500 ms of each other, and the window manager gives the second one
// to the program only once the move the first one started is over. A machine too busy to let
// the program read its events that promptly turns the double click into two single presses,
// for a user as for this test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/tolvane_program.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"

namespace {

using test::WaitUntil;

class TolvaneDoubleClick : public ::testing::Test {
 protected:
  test::PrivateXvfb x_{1280, 800};
  test::WindowManager wm_;
  test::TolvaneHome home_;
  std::string window_;
};

TEST_F(TolvaneDoubleClick, OnTheVideoSwitchesFullScreenOnAndOff) {
  const std::filesystem::path clip = test::GeneratedMedia(
      "tolvane_moving_30s.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=30", "-f", "lavfi", "-i",
                                 "sine=frequency=440:sample_rate=48000:duration=30", "-af", "volume=0.1", "-c:v",
                                 "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac"});
  auto run = test::StartWithMainWindow(home_, {"--media", clip.string()}, window_);
  ASSERT_FALSE(window_.empty());
  const auto geometry = [&] { return test::GeometryOf(window_); };
  const auto windowed = geometry();
  // A hand's double click: each press held a moment, in the middle of the picture. One xdotool
  // run sends it all, so a slow start of the tool cannot pull the presses apart.
  const auto double_click = [&] {
    const auto g = geometry();
    test::RunProcess({"xdotool", "mousemove", std::to_string(g.x + g.width / 2), std::to_string(g.y + g.height / 3),
                      "sleep", "0.3", "mousedown", "1", "sleep", "0.1", "mouseup", "1", "sleep", "0.08", "mousedown",
                      "1", "sleep", "0.1", "mouseup", "1"});
  };
  double_click();
  ASSERT_TRUE(WaitUntil([&] { return geometry().width == 1280 && geometry().height == 800; })) << "full screen";
  double_click();
  EXPECT_TRUE(WaitUntil([&] { return geometry().width == windowed.width && geometry().height == windowed.height; }))
      << "the window again";
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

}  // namespace
