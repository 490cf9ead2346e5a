// The application root driven pass by pass in this process on a private X server: the real
// frame pass, with events pushed the way the window system delivers them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/root.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "tests/libvlc-additions/ebml_builder.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class RootFramePass : public ::testing::Test {
 protected:
  RootFramePass() : x_(1280, 800) {
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
      setenv(variable, home_.path().c_str(), 1);
    }
    setenv("VLC_PLUGIN_PATH", TL_APP_PLUGINS_DIR, 1);
    setenv("PULSE_SERVER", "unix:/nonexistent/tolvane-test-pulse", 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
  }

  tl::app::CommandLine Arguments(const fs::path& media) const {
    const std::string assets = TL_APP_ASSETS_DIR, config = (home_.path() / "cfg").string(), file = media.string();
    const char* argv[] = {"TolvaneX", "--assets", assets.c_str(), "--config-dir", config.c_str(), "--media",
                          file.c_str()};
    return tl::app::ParseCommandLine(7, argv);
  }

  // Passes until the condition holds; the bound is only for a hang.
  static bool PassUntil(tl::app::Root& root, const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline || !root.running()) return false;
      root.FramePass();
      SDL_Delay(8);
    }
    return true;
  }

  static void PushKey(const tl::app::Root& root, SDL_Keycode key) {
    for (const uint32_t type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event event{};
      event.type = type;
      event.key.windowID = SDL_GetWindowID(root.mainWindow());
      event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      event.key.keysym.sym = key;
      event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
      SDL_PushEvent(&event);
    }
  }

  test::PrivateXvfb x_;
  test::TempDir home_;
};

TEST_F(RootFramePass, PlaysTheStartupMediaSpacePausesAndResumesAndQuitEndsTheLoop) {
  const auto clip = test::GeneratedMedia("root_pass_clip.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=20",
                                                               "-c:v", "libx264", "-pix_fmt", "yuv420p"});
  tl::app::Root root(Arguments(clip));
  ASSERT_TRUE(root.running());
  const auto playing = [&] { return vlc_lib::IsPlaying(root.state().player); };
  ASSERT_TRUE(PassUntil(root, [&] {
    return root.currentPlayback() != nullptr && root.currentPlayback()->imported() > 0 &&
           root.state().playback_time_ms > 0 && playing();
  })) << "the start-up media never showed a frame";

  PushKey(root, SDLK_SPACE);
  EXPECT_TRUE(PassUntil(root, [&] { return !playing(); })) << "space did not pause";
  PushKey(root, SDLK_SPACE);
  EXPECT_TRUE(PassUntil(root, playing)) << "space did not resume";

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  root.FramePass();
  EXPECT_FALSE(root.running());
  root.Shutdown();
  const std::string settings = test::ReadAll(home_.path() / "cfg" / "Tolvane" / "SettingsX.ini");
  EXPECT_NE(settings.find("AutoResumeFile=" + clip.string() + "\r\n"), std::string::npos) << settings;
}

// The information key names the file; a name with Polish letters must not end the program.
TEST_F(RootFramePass, TheInformationKeyShowsAFileWithPolishLettersInItsName) {
  const auto made = test::GeneratedMedia("root_pass_info.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=20",
                                                               "-c:v", "libx264", "-pix_fmt", "yuv420p"});
  const fs::path clip = home_.path() / "Zażółć gęślą (2h).mkv";
  fs::copy_file(made, clip);
  tl::app::Root root(Arguments(clip));
  ASSERT_TRUE(PassUntil(root, [&] { return root.currentPlayback() != nullptr && root.state().playback_time_ms > 0; }));
  PushKey(root, SDLK_i);
  EXPECT_NO_THROW(for (int pass = 0; pass < 20; ++pass) root.FramePass());
  EXPECT_TRUE(root.running());
  root.Shutdown();
}

// A "--media" name with a byte that is no UTF-8 starts the program all the same.
TEST_F(RootFramePass, AMediaNameThatIsNoUtf8DoesNotEndTheStart) {
  const auto made = test::GeneratedMedia("root_pass_info.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=20",
                                                               "-c:v", "libx264", "-pix_fmt", "yuv420p"});
  const fs::path clip = home_.path() / "Za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 \xff g\xc4\x99\xc5\x9bl\xc4\x85.mkv";
  fs::copy_file(made, clip);
  std::unique_ptr<tl::app::Root> root;
  ASSERT_NO_THROW(root = std::make_unique<tl::app::Root>(Arguments(clip)));
  PushKey(*root, SDLK_i);
  EXPECT_NO_THROW(for (int pass = 0; pass < 50; ++pass) root->FramePass());
  EXPECT_TRUE(root->running());
  root->Shutdown();
}

}  // namespace

// A clip that ends hands over to the next file of its folder; when the player refuses that
// file, the rest of the pass must not use the playback object the open replaced.
TEST_F(RootFramePass, ARefusedNextFileShowsItsFailureAndTheProgramLives) {
  using namespace test::ebml;
  const auto made = test::GeneratedMedia("root_pass_short.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=1",
                                                                "-c:v", "libx264", "-pix_fmt", "yuv420p"});
  const fs::path folder = home_.path() / "films";
  fs::create_directories(folder);
  fs::copy_file(made, folder / "a.mkv");
  // Chapters nested thousands deep: the player refuses the file before the library reads it.
  std::string chapters = Uint(kChapterUid, 7);
  for (int depth = 0; depth < 5000; ++depth) chapters = Element(kChapterAtom, chapters);
  std::ofstream(folder / "b.mkv", std::ios::binary)
      << Header() + Master(kSegment, {Info(), Element(kChapters, Element(kEditionEntry, chapters))});
  fs::create_directories(home_.path() / "cfg" / "Tolvane");
  std::ofstream(home_.path() / "cfg" / "Tolvane" / "SettingsX.ini") << "[General]\r\nAutoStartNextFile=true\r\n";

  tl::app::Root root(Arguments(folder / "a.mkv"));
  ASSERT_TRUE(PassUntil(root, [&] { return root.currentPlayback() != nullptr && root.state().playback_time_ms > 0; }));
  const auto failureShown = [&] { return root.ui().messageVisible() || !root.ui().statusText().empty(); };
  ASSERT_NO_THROW(EXPECT_TRUE(PassUntil(root, failureShown)) << "the refused file said nothing");
  EXPECT_NO_THROW(for (int pass = 0; pass < 50; ++pass) root.FramePass());
  EXPECT_TRUE(root.running());
  root.Shutdown();
}
