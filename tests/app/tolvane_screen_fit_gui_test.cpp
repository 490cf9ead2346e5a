// The real program at display scale 2 on a 1280 x 800 screen under a window manager: every
// window it opens (the main window, the settings window, the address dialog) lies on the
// screen with its borders, and so does every control the probe lists in them, the playlist
// panel's too. On a 1024 x 600 screen, too small for the least window at that scale, a 4:3
// film's window is narrower than the least width, and its bottom bar's buttons still lie side
// by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"

namespace {

using namespace std::chrono_literals;
using test::WaitUntil;

constexpr int kScreenWidth = 1280, kScreenHeight = 800;

void Key(const std::string& window, const std::string& key) {
  test::RunProcess({"xdotool", "windowactivate", "--sync", window});
  test::RunProcess({"xdotool", "key", key});
}

// The window manager's frame around a window: left, right, top, bottom; none without one.
struct Frame {
  int left = 0, right = 0, top = 0, bottom = 0;
};
Frame FrameOf(const std::string& window) {
  Frame frame;
  const std::string text = test::RunProcess({"xprop", "-id", window, "_NET_FRAME_EXTENTS"}).output;
  const size_t equals = text.find('=');
  if (equals != std::string::npos) {
    std::sscanf(text.c_str() + equals + 1, " %d, %d, %d, %d", &frame.left, &frame.right, &frame.top, &frame.bottom);
  }
  return frame;
}

bool OnScreen(int left, int top, int right, int bottom) {
  return left >= 0 && top >= 0 && right <= kScreenWidth && bottom <= kScreenHeight && left <= right && top <= bottom;
}

class TolvaneScreenFit : public ::testing::Test {
 protected:
  TolvaneScreenFit() { home_.SetVariable("TOLVANE_DISPLAY_SCALE", "2"); }

  // Every window the probe lists lies on the screen with its frame, and every control shown
  // in it too; `why` names the first that does not.
  bool AllOnScreen(std::string* why) const {
    const std::vector<std::string> windows = test::ProbedWindows(window_);
    if (windows.empty()) {
      *why = "no window listed";
      return false;
    }
    for (const std::string& window : windows) {
      const test::WindowGeometry client = test::ClientArea(window);
      const Frame frame = FrameOf(window);
      if (!OnScreen(client.x - frame.left, client.y - frame.top, client.x + client.width + frame.right,
                    client.y + client.height + frame.bottom)) {
        std::ostringstream text;
        text << "window " << window << " at " << client.x << "," << client.y << " " << client.width << "x"
             << client.height << " framed " << frame.left << "," << frame.right << "," << frame.top << ","
             << frame.bottom;
        *why = text.str();
        return false;
      }
    }
    for (const auto& [name, node] : test::ShownNodes(window_)) {
      const test::WindowGeometry client = test::ClientArea(node.window);
      const int left = client.x + node.area.x, top = client.y + node.area.y;
      if (!OnScreen(left, top, left + node.area.width, top + node.area.height)) {
        std::ostringstream text;
        text << "control " << name << " at " << left << "," << top << " " << node.area.width << "x"
             << node.area.height;
        *why = text.str();
        return false;
      }
    }
    return true;
  }
  void ExpectAllOnScreen(const char* what) const {
    std::string why;
    EXPECT_TRUE(WaitUntil([&] { return AllOnScreen(&why); })) << what << ": " << why;
  }
  // The window a key opened, once it shows and the probe lists it; empty when none came.
  std::string FormWindow(const std::string& title) const {
    std::vector<std::string> found;
    WaitUntil([&] { return !(found = test::FindWindows(title, 0ms)).empty(); });
    if (found.empty()) return {};
    WaitUntil([&] {
      const std::vector<std::string> listed = test::ProbedWindows(window_);
      return std::find(listed.begin(), listed.end(), found.front()) != listed.end();
    });
    return found.front();
  }

  test::PrivateXvfb x_{kScreenWidth, kScreenHeight};
  test::WindowManager wm_;
  test::TolvaneHome home_;
  std::string window_;
};

TEST_F(TolvaneScreenFit, AtScaleTwoEveryWindowAndControlLiesOnASmallScreen) {
  auto run = test::StartWithMainWindow(home_, {"--media", test::MovingClip().string()}, window_);
  ASSERT_FALSE(window_.empty());
  ExpectAllOnScreen("the main window");
  const test::WindowGeometry main = test::GeometryOf(window_);
  EXPECT_EQ(main.width, kScreenWidth) << "as wide as the screen, its picture's aspect kept";

  Key(window_, "F2");
  const std::string settings = FormWindow("^Tolvane .+");
  ASSERT_FALSE(settings.empty()) << "F2 opens the settings window";
  ExpectAllOnScreen("the settings window");
  EXPECT_LT(test::ClientArea(settings).height, 960) << "drawn smaller than its 480 units at scale 2";
  Key(settings, "Escape");
  ASSERT_TRUE(WaitUntil([&] { return test::FindWindows("^Tolvane .+", 0ms).empty(); }));

  Key(window_, "F3");
  const std::string address = FormWindow("^Tolvane .+URL$");
  ASSERT_FALSE(address.empty()) << "F3 opens the address dialog";
  ExpectAllOnScreen("the address dialog");
  Key(address, "Escape");
  ASSERT_TRUE(WaitUntil([&] { return test::FindWindows("^Tolvane .+URL$", 0ms).empty(); }));

  // The media menu shows the playlist panel. Opened high on the window, the menu has room
  // below the pointer, which then rests on no row that opens a submenu over it.
  ASSERT_TRUE(WaitUntil([&] {
    test::RunProcess({"xdotool", "mousemove", "--window", window_, std::to_string(main.width / 3),
                      std::to_string(main.height / 6), "click", "3"});
    // A click that only put away the panels opens no menu: then another one, which opens the
    // menu again where it was should the first one come late.
    return WaitUntil([&] { return test::NodeShown(window_, "MPlayList"); }, 5s);
  })) << "the media menu";
  // The row toggles the panel: clicked once, and the panel waited for.
  ASSERT_TRUE(test::ClickNode(window_, "MPlayList"));
  ASSERT_TRUE(test::WaitForNode(window_, "PlaylistAdd")) << "the playlist panel";
  ExpectAllOnScreen("the playlist panel");

  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

// Opened in the middle of the window, the menu is moved up to fit, and the pointer rests on
// its picture row, whose submenu opens beside it. A pointer that then jumps straight onto the
// playlist row, as a quick hand or a tablet moves it, chooses that row: leaving the submenu in
// one jump opens none of the submenu's own submenus over the menu below.
TEST_F(TolvaneScreenFit, AtScaleTwoAMenuRowReachedInOneJumpFromASubmenuIsTheRowChosen) {
  home_.WritePolishSettings();
  auto run = test::StartWithMainWindow(home_, {"--media", test::MovingClip().string()}, window_);
  ASSERT_FALSE(window_.empty());
  const test::WindowGeometry main = test::GeometryOf(window_);
  ASSERT_TRUE(WaitUntil([&] {
    test::RunProcess({"xdotool", "mousemove", "--window", window_, std::to_string(main.width / 2),
                      std::to_string(main.height / 2), "click", "3"});
    return WaitUntil([&] { return test::NodeShown(window_, "MPlayList"); }, 5s);
  })) << "the media menu";
  ASSERT_TRUE(WaitUntil([&] { return test::NodeShown(window_, "MstrVideo"); })) << "the picture row's submenu";
  ASSERT_TRUE(test::ClickNode(window_, "MPlayList"));
  EXPECT_TRUE(test::WaitForNode(window_, "PlaylistAdd")) << "the playlist panel";
  EXPECT_FALSE(test::StatusShowed(window_, "Proporcje: Oryginalne")) << "the picture's proportions were chosen";
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

// The bottom bar's buttons, left to right.
constexpr const char* kBottomButtons[] = {"BtOpen",   "BtOpenTXT",  "btSetSub", "BtBack",    "BtPlay", "BtStep",
                                          "btNext",   "BtRepeat",   "btSetSound", "BtVolume", "BtFullScreen"};

// Where the probe lists each of them now (also while the bar is away); `why` names a missing one.
std::vector<test::WindowGeometry> BottomButtons(const std::string& window, std::string* why) {
  std::vector<test::WindowGeometry> areas;
  for (const char* name : kBottomButtons) {
    std::optional<test::ProbedNode> node = test::FindNode(window, name);
    // The pause button stands in the play button's place while the film plays.
    if (!node && std::string(name) == "BtPlay") node = test::FindNode(window, "btPause");
    if (!node) {
      *why = std::string(name) + " not listed";
      return {};
    }
    areas.push_back(node->area);
  }
  return areas;
}

// Each button lies right of the one before it, all inside the window's width.
bool SideBySide(const std::vector<test::WindowGeometry>& areas, int width, std::string* why) {
  if (areas.empty()) return false;
  for (size_t i = 0; i < areas.size(); ++i) {
    const test::WindowGeometry& a = areas[i];
    const bool inside = a.x >= 0 && a.x + a.width <= width;
    const bool clear = i == 0 || areas[i - 1].x + areas[i - 1].width <= a.x;
    if (!inside || !clear) {
      std::ostringstream text;
      text << kBottomButtons[i] << " at " << a.x << ".." << a.x + a.width;
      if (i > 0) text << " after " << kBottomButtons[i - 1] << " at " << areas[i - 1].x << ".." << areas[i - 1].x + areas[i - 1].width;
      text << " in a window " << width << " wide";
      *why = text.str();
      return false;
    }
  }
  return true;
}

TEST(TolvaneNarrowWindow, AtScaleTwoOnAScreenTooSmallForTheLeastWindowTheBottomButtonsLieSideBySide) {
  test::PrivateXvfb x(1024, 600);
  test::WindowManager wm;
  test::TolvaneHome home;
  home.SetVariable("TOLVANE_DISPLAY_SCALE", "2");
  home.WritePolishSettings();
  const std::filesystem::path film = test::GeneratedMedia(
      "tolvane_four_by_three_10s.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=10", "-c:v", "libx264",
                                        "-preset", "veryfast", "-pix_fmt", "yuv420p"});
  std::string window;
  auto run = test::StartWithMainWindow(home, {"--media", film.string()}, window);
  ASSERT_FALSE(window.empty());
  // The window takes the film's 4:3 at the screen's height, narrower than 450 units at scale 2.
  test::WindowGeometry client;
  ASSERT_TRUE(WaitUntil([&] {
    client = test::ClientArea(window);
    return client.height > 0 && client.height <= 600 && std::abs(client.width * 3 - client.height * 4) <= 8;
  })) << client.width << "x" << client.height;
  ASSERT_LT(client.width, 900);
  std::string why;
  EXPECT_TRUE(WaitUntil([&] { return SideBySide(BottomButtons(window, &why), test::ClientArea(window).width, &why); }))
      << why;
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

}  // namespace
