// The real program under a private X server with a window manager, driven with the pointer by
// xdotool: quick clicks and double clicks on the video and a drag of the window, and at
// display scale 2 a popup menu's rows, the wheel and the window's own close button. Places
// of controls come from the program's form probe.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::MovingClip;
using test::WaitUntil;

void Xdotool(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "xdotool");
  ASSERT_EQ(test::RunProcess(arguments).exit_code, 0);
}

std::string Text(int value) { return std::to_string(value); }

fs::path GreyClip() {
  return test::GeneratedMedia("tolvane_grey_30s.mkv", {"-f", "lavfi", "-i", "color=c=gray:s=320x180:r=25:d=30",
                                                       "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
                                                       "yuv420p"});
}

struct Point {
  int x = 0, y = 0;
};

class TolvanePointer : public ::testing::Test {
 protected:
  // Starts the program on a moving clip and waits until the window manager has placed its
  // main window and left it there.
  void Start(const fs::path& media = MovingClip()) {
    run_ = test::StartWithMainWindow(home_, {"--media", media.string()}, window_);
    ASSERT_FALSE(window_.empty());
    test::WindowGeometry last = Geometry();
    int still = 0;
    ASSERT_TRUE(WaitUntil([&] {
      const test::WindowGeometry now = Geometry();
      still = Same(now, last) ? still + 1 : 0;
      last = now;
      return still >= 3;
    }));
  }
  test::WindowGeometry Geometry() const { return test::GeometryOf(window_); }
  static bool Same(const test::WindowGeometry& a, const test::WindowGeometry& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
  bool FullScreen() const { return Geometry().width == 1920 && Geometry().height == 1080; }
  void Quit() {
    run_->Terminate();
    EXPECT_EQ(run_->WaitExit(), 0);
  }

  test::PrivateXvfb x_{1920, 1080};
  test::WindowManager wm_;
  test::TolvaneHome home_;
  std::string window_;
  std::unique_ptr<test::TolvaneRun> run_;
};

TEST_F(TolvanePointer, AQuickClickOnTheVideoLeavesTheWindowWhereItWas) {
  Start();
  const test::WindowGeometry before = Geometry();
  const int x = before.x + before.width / 2, y = before.y + before.height / 2;
  for (int click = 0; click < 3; ++click) {
    Xdotool({"mousemove", Text(x), Text(y), "sleep", "0.3", "mousedown", "1", "sleep", "0.01", "mouseup", "1"});
    // The pointer wanders for a while, as a hand moves on after a click.
    for (int step = 1; step <= 8; ++step) {
      Xdotool({"mousemove", Text(x + 25 * step), Text(y + 15 * step), "sleep", "0.1"});
    }
    // A window that follows the pointer does so at its next motion, within the wandering: two
    // seconds after it catch most such faults early, and a busy machine that takes the motion
    // later still fails the drag's end below, which then starts where the window went.
    ASSERT_FALSE(WaitUntil([&] { return !Same(Geometry(), before); }, 2s))
        << "click " << click + 1 << ": the window followed the pointer with no button held";
  }
  // And the next press is an ordinary one again: a drag still moves the window.
  Xdotool({"mousemove", Text(x), Text(y), "mousedown", "1"});
  for (int step = 1; step <= 4; ++step) {
    Xdotool({"sleep", "0.1", "mousemove", Text(x + 30 * step), Text(y + 20 * step)});
  }
  Xdotool({"sleep", "0.1", "mouseup", "1"});
  EXPECT_TRUE(WaitUntil([&] { return Geometry().x == before.x + 120 && Geometry().y == before.y + 80; }))
      << Geometry().x << "," << Geometry().y;
  Quit();
}

TEST_F(TolvanePointer, AQuickDoubleClickSwitchesFullScreenAndADragMovesTheWindow) {
  Start();
  const test::WindowGeometry windowed = Geometry();
  // The clicks' times are those at which the server takes xdotool's input, and a busy machine
  // may hold xdotool between them past the double-click time: two single clicks then reach the
  // program (a pause and a resume), and a user's hand would simply double-click again.
  const auto double_click_until = [](int x, int y, const std::function<bool()>& switched) {
    return WaitUntil([&] {
      Xdotool({"mousemove", Text(x), Text(y), "sleep", "0.3", "click", "--repeat", "2", "--delay", "70", "1"});
      return WaitUntil(switched, 20s);
    });
  };
  ASSERT_TRUE(double_click_until(windowed.x + windowed.width / 2, windowed.y + windowed.height / 2,
                                 [&] { return FullScreen(); }))
      << "a double click switches to full screen";
  ASSERT_TRUE(double_click_until(Geometry().x + Geometry().width / 2, Geometry().y + Geometry().height / 2,
                                 [&] { return Same(Geometry(), windowed); }))
      << "and back";

  const int x = windowed.x + windowed.width / 2, y = windowed.y + windowed.height / 2;
  Xdotool({"mousemove", Text(x), Text(y), "sleep", "0.3", "mousedown", "1"});
  for (int step = 1; step <= 4; ++step) {
    Xdotool({"sleep", "0.1", "mousemove", Text(x - 40 * step), Text(y + 25 * step)});
  }
  Xdotool({"sleep", "0.1", "mouseup", "1"});
  EXPECT_TRUE(WaitUntil([&] { return Geometry().x == windowed.x - 160 && Geometry().y == windowed.y + 100; }))
      << "a drag moves the window: " << Geometry().x << "," << Geometry().y;
  EXPECT_EQ(Geometry().width, windowed.width);
  Quit();
}

// Everything drawn twice as big as its interface units; each control takes the pointer where
// it is drawn.
class TolvanePointerAtScaleTwo : public TolvanePointer {
 protected:
  TolvanePointerAtScaleTwo() { setenv("TOLVANE_DISPLAY_SCALE", "2", 1); }
  ~TolvanePointerAtScaleTwo() override { unsetenv("TOLVANE_DISPLAY_SCALE"); }
  static constexpr int kScale = 2;

  // Where the node lies on the screen as the program lists it now, shown or not.
  test::WindowGeometry OnScreen(const char* node) const {
    std::optional<test::ProbedNode> found;
    EXPECT_TRUE(WaitUntil([&] { return (found = test::FindNode(window_, node)).has_value(); })) << node;
    if (!found) return {};
    const test::WindowGeometry client = test::ClientArea(found->window);
    return {client.x + found->area.x, client.y + found->area.y, found->area.width, found->area.height};
  }
  static Point Centre(const test::WindowGeometry& area) {
    return {area.x + area.width / 2, area.y + area.height / 2};
  }
};

TEST_F(TolvanePointerAtScaleTwo, APopupMenusThirdRowIsPickedByAClickOnIt) {
  Start();
  // The pointer wakes the bottom bar and rests on the open button once the bar is there.
  ASSERT_TRUE(test::ClickNode(window_, "BtOpen")) << "the bottom bar";
  // Open a film, an audio file, an address: the third row opens the address dialog.
  ASSERT_TRUE(test::ClickNode(window_, "MOpenURL")) << "the open button's menu";
  EXPECT_FALSE(test::FindWindows("^Tolvane .+URL$").empty()) << "the address dialog";
  Quit();
}

TEST_F(TolvanePointerAtScaleTwo, TheWheelSizesTheOnScreenTextUnderThePointer) {
  Start(GreyClip());
  // The on-screen text is listed while it shows, sized to what it says: its corner is found
  // through the information key's text, until that goes.
  Xdotool({"windowactivate", "--sync", window_, "key", "i"});
  ASSERT_TRUE(test::WaitForNode(window_, "PanelOSDText")) << "the information text";
  const test::WindowGeometry told = OnScreen("PanelOSDText");
  ASSERT_TRUE(WaitUntil([&] { return !test::FindNode(window_, "PanelOSDText"); })) << "the text goes";
  // Resting over the hidden on-screen text shows it faintly; a click opens its setup, where
  // the wheel sizes its font.
  Xdotool({"mousemove", Text(told.x + 24 * kScale), Text(told.y + 19 * kScale)});
  ASSERT_TRUE(test::WaitForNode(window_, "PanelOSDText")) << "the text shows under the pointer";
  const test::WindowGeometry text = OnScreen("PanelOSDText");
  const Point centre = Centre(text);
  Xdotool({"mousemove", Text(centre.x), Text(centre.y), "click", "1"});
  ASSERT_TRUE(test::WaitForNode(window_, "PanelOSDTextSet")) << "the click opens the text's setup";
  // Drawn with its setup open, the text's picture: the program lists the setup once a pass
  // has drawn it.
  const test::WindowGeometry g = Geometry();
  const test::WindowGeometry area{g.x, text.y - 8, g.width / 2, text.height * 2};
  const int before = test::WhitePixels(test::Shoot(area));
  ASSERT_GT(before, 0) << "the text is drawn";
  // Low in the panel: a position read in window pixels as units would fall below it. The
  // wheel turns as a hand turns it, resting first.
  const Point low{text.x + 24 * kScale, text.y + text.height - 5 * kScale};
  Xdotool({"mousemove", Text(low.x), Text(low.y), "sleep", "0.2", "click", "4", "sleep", "0.1", "click", "4", "sleep",
           "0.1", "click", "4"});
  EXPECT_TRUE(WaitUntil([&] { return test::WhitePixels(test::Shoot(area)) > before + before / 4; }))
      << "three steps up make the text bigger: " << before << " white pixels before";
  Quit();
}

TEST_F(TolvanePointerAtScaleTwo, AClickOnTheDrawnCloseButtonClosesTheWindow) {
  Start();
  // The top bar comes under the pointer; then a click near the close button's drawn rim,
  // outside where a button of scale 1 (half as wide) would reach.
  ASSERT_TRUE(test::PointAtNode(window_, "PanelTopMenu")) << "the top bar";
  ASSERT_TRUE(test::WaitForNode(window_, "BtClose")) << "its close button";
  const test::WindowGeometry button = OnScreen("BtClose");
  const Point rim{button.x + button.width * 6 / 7, button.y + button.height / 2};
  ASSERT_TRUE(WaitUntil([&] { return test::Shoot({rim.x, rim.y, 1, 1}).at(0, 0) == 0xFF5F57; }))
      << "the close button is drawn twice as big";
  // A busy machine may take the click while the bar slides away after its rest; a user then
  // clicks again, and a button hit only where a scale 1 button would be never closes it.
  std::optional<int> status;
  EXPECT_TRUE(WaitUntil([&] {
    Xdotool({"mousemove", Text(rim.x), Text(rim.y), "sleep", "0.2", "click", "1"});
    status = run_->WaitExit(5s);
    return status.has_value();
  }));
  EXPECT_EQ(status, 0);
}

}  // namespace
