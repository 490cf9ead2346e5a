// The real program's start-up media opened while its window is made: a plain local file opens
// ahead at its resume point and stored volume; a locked one waits for its password, asked
// once the window is up, before anything plays.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/password_controller.h"
#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::IniValue;
using test::WaitUntil;
using test::Reddish;
using test::Bluish;

// Thirty seconds: red for the first ten, blue after, copied into `folder` under `name`.
fs::path RedThenBlue(const test::TempDir& folder, const std::string& name) {
  const fs::path file = folder.path() / name;
  // At 25 frames a second, "-g 25" puts key frames at most a second apart, so a seek to 12 s need
  // not decode from the red part. The film is copied so that a test can overwrite its own file and
  // leave the generated one whole for others.
  fs::copy_file(test::GeneratedMedia("tolvane_red10_blue20.mkv",
                                     {"-f", "lavfi", "-i", "color=c=red:s=320x180:r=25:d=10", "-f", "lavfi", "-i",
                                      "color=c=blue:s=320x180:r=25:d=20", "-filter_complex",
                                      "[0:v][1:v]concat=n=2:v=1[v]", "-map", "[v]", "-c:v", "libx264", "-preset",
                                      "veryfast", "-g", "25", "-pix_fmt", "yuv420p"}),
                file);
  return file;
}


class TolvaneEarlyOpen : public ::testing::Test {
 protected:
  // Set before a test starts the program. Each run in a test gets this same trace path, so a
  // second run needs the first one's trace removed.
  TolvaneEarlyOpen() { home_.SetVariable("TOLVANE_START_TRACE", Trace().string()); }
  fs::path Trace() const { return home_.path() / "start.trace"; }
  bool OpenedAhead() const { return test::ReadAll(Trace()).find(" early open ") != std::string::npos; }
  std::string Settings() const { return test::ReadAll(home_.settings_folder() / "SettingsX.ini"); }
  // Takes one pixel at the middle of the window, by its place on the screen, so `window_` must
  // already name the window of the current run.
  uint32_t Centre() const {
    const auto g = test::GeometryOf(window_);
    return test::Shoot({g.x + g.width / 2, g.y + g.height / 2, 1, 1}).at(0, 0);
  }

  // Members are built in this order and destroyed in reverse, so the display is there before the
  // window manager and outlasts it.
  test::PrivateXvfb x_{1280, 800};
  test::WindowManager wm_;
  test::TolvaneHome home_;
  std::string window_;
};

TEST_F(TolvaneEarlyOpen, APlainFileOpensAheadAtItsResumePointAndVolumeALockedOneAsksFirst) {
  test::TempDir media;
  const fs::path plain = RedThenBlue(media, "zwykly.mkv");
  const fs::path locked = RedThenBlue(media, "zamkniety.mkv");
  const std::string original = test::ReadAll(locked);
  const auto field = player_core::PasswordController::EncodePassword("tajne");
  // The eight-byte mark takes the place of the film's first eight bytes, which go to the very end
  // behind the encoded password. A film of N bytes with a field of F becomes N + F + 8 bytes long.
  const std::string lockedBytes =
      "TOL2    " + original.substr(8) + std::string(field.begin(), field.end()) + original.substr(0, 8);
  // The unnamed stream closes at the end of this statement, so the whole file is written before
  // the program starts.
  std::ofstream(locked, std::ios::binary | std::ios::trunc) << lockedBytes;
  home_.WritePolishSettings("AutoResume=true\r\nVolume=40\r\n");
  // Twelve seconds in: the blue part.
  std::ofstream(home_.settings_folder() / "Autoresume.ini", std::ios::binary)
      << plain.string() << "=12000\r\n" << locked.string() << "=12000\r\n";

  {
    auto run = test::StartWithMainWindow(home_, {"--media", plain.string()}, window_);
    ASSERT_FALSE(window_.empty());
    // Every colour sampled up to the first blue one is kept, so a red frame seen on the way fails
    // the test even though blue follows.
    std::vector<uint32_t> seen;
    ASSERT_TRUE(WaitUntil([&] {
      seen.push_back(Centre());
      return Bluish(seen.back());
    })) << "the film shows from its resume point";
    for (const uint32_t rgb : seen) EXPECT_FALSE(Reddish(rgb)) << "nothing from before the resume point shows";
    EXPECT_TRUE(OpenedAhead()) << test::ReadAll(Trace());
    run->Terminate();
    ASSERT_EQ(run->WaitExit(), 0);
  }
  EXPECT_EQ(IniValue(Settings(), "Volume"), "40") << "the stored volume is the film's";
  // A missing value reads as 0 through `atol` and fails here too.
  EXPECT_GE(std::atol(IniValue(Settings(), "AutoResumePos").c_str()), 12000);

  // The first run's trace holds the very words the second run must not write.
  fs::remove(Trace());
  {
    auto run = test::StartWithMainWindow(home_, {"--media", locked.string()}, window_);
    ASSERT_FALSE(window_.empty());
    ASSERT_TRUE(WaitUntil([] { return !test::FindWindows("^Tolvane .+Has", 0ms).empty(); }))
        << "the locked film asks for its password";
    EXPECT_FALSE(OpenedAhead()) << "a locked film is not opened before its password";
    // This hides the folder `media` only within the block; the folder itself lives until the test
    // ends, so the locked film can still be read below.
    const auto media = test::MediaOf(window_);
    EXPECT_TRUE(!media || !media->playing) << "nothing plays while the password is asked";
    const uint32_t centre = Centre();
    EXPECT_FALSE(Reddish(centre) || Bluish(centre)) << "nothing shows while the password is asked";
    run->Terminate();
    ASSERT_EQ(run->WaitExit(), 0);
  }
  // Compared inside `EXPECT_TRUE` so that a failure does not print the bytes of both films.
  EXPECT_TRUE(test::ReadAll(locked) == lockedBytes) << "the locked film stays locked";
}

}  // namespace
