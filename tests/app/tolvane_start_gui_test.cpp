// The real program from its application folder under a private X server, with no sound
// server, no sound card and a settings folder of its own: what it shows, what it plays and
// what it leaves in the settings folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test::IniValue;
using test::WindowManager;

unsigned Mode(const fs::path& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// 20 s of one colour (R 32, G 96, B 192) with a quiet tone.
fs::path ColourClip() {
  return test::GeneratedMedia("tolvane_colour_20s.mkv",
                              {"-f", "lavfi", "-i", "color=c=0x2060C0:s=320x180:r=25:d=20", "-f", "lavfi", "-i",
                               "sine=frequency=440:sample_rate=48000:duration=20", "-af", "volume=0.1", "-c:v",
                               "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"});
}

bool Near(uint32_t rgb, uint32_t want, int tolerance) {
  for (int shift : {16, 8, 0}) {
    if (std::abs(static_cast<int>((rgb >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > tolerance) {
      return false;
    }
  }
  return true;
}

fs::path ShotFile(const std::string& name) {
  fs::create_directories(fs::path(TL_BINARY_DIR) / "test-screenshots");
  return fs::path(TL_BINARY_DIR) / "test-screenshots" / name;
}

// The logo's bright lettering right of the middle.
bool LogoShown(const test::Screenshot& shot) {
  int bright = 0;
  for (int x = shot.width / 2; x < shot.width / 2 + 100; ++x) {
    bright += Near(shot.at(x, shot.height / 2), 0xD0D0D0, 0x30) ? 1 : 0;
  }
  return bright > 5;
}

// The main window is mapped before its first frame is drawn: its picture once the logo shows
// on the window's background (the last one taken when that never comes).
test::Screenshot ShotOnceDrawn(const test::WindowGeometry& geometry) {
  test::Screenshot shot;
  test::WaitUntil([&] {
    shot = test::Shoot(geometry);
    return LogoShown(shot) && Near(shot.at(geometry.width / 2, geometry.height / 4), 0x12141A, 6);
  });
  return shot;
}

class TolvaneStart : public ::testing::Test {
 protected:
  test::PrivateXvfb x_{1280, 800};
  test::TolvaneHome home_;
};

TEST_F(TolvaneStart, ShowsTheBorderlessMainWindowWithItsLogoAndKeepsItsSettingsPrivate) {
  {
    test::TolvaneRun run(home_, {"--config-dir", home_.config_dir().string()});
    const auto windows = test::MainWindowsOf(run, home_);
    ASSERT_EQ(windows.size(), 1u) << "one main window named Tolvane";
    const auto geometry = test::GeometryOf(windows.front());
    EXPECT_EQ(geometry.width, 704);
    EXPECT_EQ(geometry.height, 396);
    const test::Screenshot shot = ShotOnceDrawn(geometry);
    shot.SavePng(ShotFile("tolvane_start_empty.png"));
    EXPECT_TRUE(LogoShown(shot)) << "the logo is drawn in the middle of the window";
    EXPECT_TRUE(Near(shot.at(geometry.width / 2, geometry.height / 4), 0x12141A, 6));
    run.Terminate();
    EXPECT_EQ(run.WaitExit(), 0);
    EXPECT_EQ(Mode(home_.settings_folder()), 0700u);
    EXPECT_EQ(Mode(home_.settings_folder() / "SettingsX.ini"), 0600u);
  }
  // SDL asks a window manager for no decorations through the Motif hints (flags 2:
  // decorations given, decorations 0); without one there is nobody to ask.
  WindowManager window_manager;
  test::TolvaneRun run(home_, {"--config-dir", home_.config_dir().string()});
  const auto windows = test::MainWindowsOf(run, home_);
  ASSERT_FALSE(windows.empty());
  const auto hints = test::RunProcess({"xprop", "-id", windows.front(), "_MOTIF_WM_HINTS"}).output;
  EXPECT_NE(hints.find("0x2, 0x0, 0x0"), std::string::npos) << hints;
  // The close button the window draws at the top left ends the program normally.
  ShotOnceDrawn(test::GeometryOf(windows.front()));
  ASSERT_TRUE(test::ClickNode(windows.front(), "BtClose")) << "the top panel with the close button shows";
  EXPECT_EQ(run.WaitExit(), 0);
}

// With nothing open the program maps no library that only a later action needs: not the
// HTTP client's, not the digest's nor the subtitle archive reader's, not the frame scaler's,
// not the codec library behind the program's own plug-ins nor the encoders it links (which
// the loader never unloads once mapped), not ICU (a first start's language choice, the
// settings form's language names and texts beyond plain Latin need it), and, once the
// playback library's warm-up ended, not the plug-ins it loaded ahead for an open.
TEST_F(TolvaneStart, AtRestWithNothingOpenItHoldsNoLibraryOnlyALaterActionNeeds) {
  {
    // The first start chooses its languages by their names; the run looked at is a later one.
    test::TolvaneRun first(home_, {"--config-dir", home_.config_dir().string()});
    ASSERT_FALSE(test::FindWindows("^Tolvane$").empty());
    first.Terminate();
    ASSERT_EQ(first.WaitExit(), 0);
  }
  const fs::path trace = home_.path() / "start.trace";
  home_.SetVariable("TOLVANE_START_TRACE", trace.string());
  test::TolvaneRun run(home_, {"--config-dir", home_.config_dir().string()});
  const auto windows = test::MainWindowsOf(run, home_);
  ASSERT_FALSE(windows.empty());
  ShotOnceDrawn(test::GeometryOf(windows.front()));
  EXPECT_TRUE(test::WaitUntil([&] {
    return test::ReadAll(trace).find(" plug-in warm-up settled ") != std::string::npos;
  })) << "the warm-up ends";
  const std::string mapped = test::ReadAll(fs::path("/proc") / std::to_string(run.pid()) / "maps");
  EXPECT_NE(mapped.find("/libfreetype_plugin.so"), std::string::npos) << "the warm-up's text renderer stays";
  EXPECT_EQ(mapped.find("/libmkv_plugin.so"), std::string::npos) << "no plug-in loaded ahead for an open stays";
  for (const char* library : {"/libcurl.so", "/libcrypto.so", "/libzip.so", "/libswscale.so",
                              "/libtolvane_vt_avcodec_plugin.so", "/libavcodec.so", "/libx265.so",
                              "/libnuma.so", "/libicuuc.so", "/libicudata.so"}) {
    EXPECT_EQ(mapped.find(library), std::string::npos) << library;
  }
  run.Terminate();
  EXPECT_EQ(run.WaitExit(), 0);
}

TEST_F(TolvaneStart, PlaysAGeneratedClipWithoutSoundServerOrCardAndRemembersWhereItStopped) {
  const fs::path clip = ColourClip();
  test::TolvaneRun run(home_, {"--config-dir", home_.config_dir().string(), "--media", clip.string()});
  const auto windows = test::MainWindowsOf(run, home_);
  ASSERT_FALSE(windows.empty());
  const auto geometry = test::GeometryOf(windows.front());
  test::Screenshot shot;
  const bool coloured = test::WaitUntil(
      [&] {
        shot = test::Shoot(geometry);
        return Near(shot.at(geometry.width / 2, geometry.height / 2), 0x2060C0, 12);
      });
  shot.SavePng(ShotFile("tolvane_start_playing.png"));
  EXPECT_TRUE(coloured) << "the clip's colour fills the middle of the window";
  EXPECT_TRUE(test::WaitForPlayedPast(windows.front(), 1000)) << "the clip plays on";
  EXPECT_TRUE(test::TimeLabelMovesOn(windows.front())) << "the time label advances";
  // The bottom panel wakes under the pointer, for a picture of it.
  test::PointAtNode(windows.front(), "LabelTime");
  test::Shoot(geometry).SavePng(ShotFile("tolvane_start_playing_panel.png"));
  run.Terminate();
  ASSERT_EQ(run.WaitExit(), 0);
  const std::string settings = test::ReadAll(home_.settings_folder() / "SettingsX.ini");
  EXPECT_EQ(IniValue(settings, "AutoResumeFile"), clip.string()) << settings;
  EXPECT_GT(std::atol(IniValue(settings, "AutoResumePos").c_str()), 1000) << "the clock ran while it played";
}

}  // namespace
