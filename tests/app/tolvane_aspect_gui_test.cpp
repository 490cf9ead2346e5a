// The real program on pictures of hostile shapes, under a private X server with a window
// manager: sample aspects no picture has, a display size of 1 x 10000, a phone clip turned by
// 90 degrees and a picture a hundred times as wide as high. Each shows its picture in a window
// that stays on the screen, and the program ends normally when asked.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/tolvane_program.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test::WaitUntil;
using test::Bluish;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;


// A blue picture of ten seconds of the given size, with extra encoder arguments.
std::vector<std::string> BlueRecipe(const std::string& size, std::vector<std::string> extra) {
  std::vector<std::string> args = {"-f", "lavfi", "-i", "color=c=blue:s=" + size + ":r=25:d=10"};
  args.insert(args.end(), extra.begin(), extra.end());
  for (const char* a : {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"}) args.emplace_back(a);
  return args;
}

fs::path PhoneClip() {
  const fs::path upright = test::GeneratedMedia("tolvane_aspect_phone_upright.mp4", BlueRecipe("360x640", {}));
  return test::GeneratedMedia("tolvane_aspect_phone_turned.mp4",
                              {"-i", upright.string(), "-c", "copy", "-metadata:s:v:0", "rotate=90"});
}

class TolvaneAspect : public ::testing::Test {
 protected:
  test::PrivateXvfb x_{kScreenWidth, kScreenHeight};
  test::WindowManager wm_;
};

TEST_F(TolvaneAspect, HostilePictureShapesPlayInAWindowOnTheScreen) {
  struct Case {
    const char* what;
    fs::path clip;
    double windowAspect;  // the shape the window settles at
  };
  const Case cases[] = {
      {"a sample aspect of 100:1 is a fault: square samples",
       test::GeneratedMedia("tolvane_aspect_sar100.mkv", BlueRecipe("320x240", {"-vf", "setsar=100/1"})), 4.0 / 3},
      {"a sample aspect of 1:255 is a fault: square samples",
       test::GeneratedMedia("tolvane_aspect_sar1_255.mkv", BlueRecipe("320x240", {"-vf", "setsar=1/255"})), 4.0 / 3},
      {"a display of 1 x 10000 is a fault: square samples",
       test::GeneratedMedia("tolvane_aspect_display_1x10000.mkv", BlueRecipe("640x360", {"-aspect", "0.0001"})),
       16.0 / 9},
      {"a phone clip turned by 90 degrees is upright and wide", PhoneClip(), 16.0 / 9},
      // 1920 x 120 at 7:1 samples is 112:1: the window takes the widest shape the screen holds
      // at its minimum height of 330.
      {"a picture 112 times as wide as high",
       test::GeneratedMedia("tolvane_aspect_112_to_1.mkv", BlueRecipe("1920x120", {"-vf", "setsar=7/1"})),
       kScreenWidth / 330.0},
  };
  for (const Case& c : cases) {
    // A folder of its own: the end of the clip opens no neighbour.
    const test::TempDir media;
    const fs::path clip = media.path() / c.clip.filename();
    fs::copy_file(c.clip, clip);
    const test::TolvaneHome home;
    std::string window;
    auto run = test::StartWithMainWindow(home, {"--media", clip.string()}, window);
    ASSERT_FALSE(window.empty()) << c.what;
    // The window takes its shape and stays on the screen (its move may come a moment after
    // its resize).
    test::WindowGeometry g;
    const bool settled = WaitUntil([&] {
      g = test::GeometryOf(window);
      return g.height > 0 && std::fabs(static_cast<double>(g.width) / g.height - c.windowAspect) < 0.02 &&
             g.x >= 0 && g.y >= 0 && g.x + g.width <= kScreenWidth && g.y + g.height <= kScreenHeight;
    });
    EXPECT_TRUE(settled) << c.what << ": the window is " << g.width << " x " << g.height << " at " << g.x << ", "
                         << g.y;
    // The picture across the window's middle, not a sliver of it.
    const bool shown = WaitUntil([&] {
      g = test::GeometryOf(window);
      const test::Screenshot row = test::Shoot({g.x, g.y + g.height / 2, g.width, 1});
      return Bluish(row.at(g.width / 4, 0)) && Bluish(row.at(g.width / 2, 0)) && Bluish(row.at(3 * g.width / 4, 0));
    });
    EXPECT_TRUE(shown) << c.what;
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0) << c.what << ": the program lived until it was asked to end";
  }
}

}  // namespace
