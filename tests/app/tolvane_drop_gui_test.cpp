// The composition root run in this process on a private X server, with file drops pushed
// into its event queue as the desktop would deliver them (no X client here can drag).
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/run.h"
#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/platform/scoped_environment.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::WaitUntil;

// One drag of `paths` onto the window with that SDL id: begin, the files, complete. SDL frees
// each file name the program takes.
void PushDrop(uint32_t windowId, const std::vector<std::string>& paths) {
  SDL_Event event{};
  event.type = SDL_DROPBEGIN;
  event.drop.windowID = windowId;
  SDL_PushEvent(&event);
  for (const std::string& path : paths) {
    event = SDL_Event{};
    event.type = SDL_DROPFILE;
    event.drop.windowID = windowId;
    event.drop.file = SDL_strdup(path.c_str());
    SDL_PushEvent(&event);
  }
  event = SDL_Event{};
  event.type = SDL_DROPCOMPLETE;
  event.drop.windowID = windowId;
  SDL_PushEvent(&event);
}

// A key pressed in the window with that SDL id, without modifiers.
void PushKey(uint32_t windowId, SDL_Keycode key) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.windowID = windowId;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = key;
  SDL_PushEvent(&event);
}

// The program has taken every drop event pushed so far from its queue.
bool DropsTaken() { return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_DROPBEGIN, SDL_DROPCOMPLETE) == 0; }

void PushQuit() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
}

// The program in this process on the home's settings folder, beside `drive` on a thread of its
// own, which is given the main window's X id and pushes the quit. False when it could not run.
bool RunWithDriver(const test::TolvaneHome& home, const std::function<void(const std::string& window)>& drive) {
  for (const std::string& entry : home.Environment()) {
    const size_t equals = entry.find('=');
    setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
  }
  setenv("VLC_PLUGIN_PATH", TL_APP_PLUGINS_DIR, 1);
  std::thread driver([&] {
    const auto windows = test::FindWindows("^Tolvane$");
    if (windows.empty()) {
      ADD_FAILURE() << "no main window";
    } else {
      drive(windows.front());
    }
    PushQuit();
  });
  std::vector<std::string> arguments = {"TolvaneX", "--assets", TL_APP_ASSETS_DIR, "--config-dir",
                                        home.config_dir().string()};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  try {
    tl::app::run(static_cast<int>(argv.size()), argv.data());
  } catch (const std::exception& failure) {
    ADD_FAILURE() << failure.what();
    driver.detach();
    return false;
  }
  driver.join();
  return true;
}

// Both paths are in the text, the first before the second.
void ExpectInOrder(const std::string& text, const fs::path& first, const fs::path& second) {
  const size_t at_first = text.find(first.string());
  const size_t at_second = text.find(second.string());
  ASSERT_NE(at_first, std::string::npos) << text;
  ASSERT_NE(at_second, std::string::npos) << text;
  EXPECT_LT(at_first, at_second) << text;
}

TEST(TolvaneDrop, ADroppedPlaylistFillsThePlaylistThatTheShutdownSaves) {
  test::PrivateXvfb x(1280, 800);
  test::TolvaneHome home;
  test::TempDir media;
  const fs::path first = media.path() / "pierwszy.mkv";
  const fs::path second = media.path() / "drugi.mkv";
  const fs::path clip = test::GeneratedMedia(
      "tolvane_drop_clip.mkv", {"-f", "lavfi", "-i", "color=c=gray:s=160x90:r=25:d=10", "-c:v", "libx264", "-preset",
                                "veryfast", "-pix_fmt", "yuv420p"});
  fs::copy_file(clip, first);
  fs::copy_file(clip, second);
  const fs::path list = media.path() / "lista.pls";
  std::ofstream(list) << "[playlist]\nFile1=" << first.string() << "\nTitle1=Pierwszy\nFile2=" << second.string()
                      << "\nTitle2=Drugi\nNumberOfEntries=2\nVersion=2\n";

  const fs::path saved = home.settings_folder() / "PlayList.pls";
  ASSERT_TRUE(RunWithDriver(home, [&](const std::string&) {
    PushDrop(1, {list.string()});  // the main window is the first SDL window
    const bool filled = WaitUntil([&] {
      const std::string text = test::ReadAll(saved);
      return text.find(first.string()) != std::string::npos && text.find(second.string()) != std::string::npos;
    });
    EXPECT_TRUE(filled) << "the import is saved as the working playlist";
  }));
  ExpectInOrder(test::ReadAll(saved), first, second);  // the document's order
}

fs::path ColourClip(const std::string& name, const std::string& colour) {
  return test::GeneratedMedia(name, {"-f", "lavfi", "-i", "color=c=" + colour + ":s=320x180:r=25:d=30", "-c:v",
                                     "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"});
}

TEST(TolvaneDrop, OfTwoDroppedFilmsTheFirstPlaysAndTheSecondWaitsInThePlaylist) {
  test::PrivateXvfb x(1280, 800);
  test::TolvaneHome home;
  test::TempDir media;
  const fs::path red = media.path() / "czerwony.mkv";
  const fs::path blue = media.path() / "niebieski.mkv";
  fs::copy_file(ColourClip("tolvane_red_30s.mkv", "red"), red);
  fs::copy_file(ColourClip("tolvane_blue_30s.mkv", "blue"), blue);

  ASSERT_TRUE(RunWithDriver(home, [&](const std::string& window) {
    PushDrop(1, {red.string(), blue.string()});
    const bool first = WaitUntil([&] {
      const auto media = test::MediaOf(window);
      return media && media->path == red.string() && media->playing && media->timeMs > 0;
    });
    EXPECT_TRUE(first) << "the first file plays";
  }));
  // The second waits in the playlist, after the first.
  ExpectInOrder(test::ReadAll(home.settings_folder() / "PlayList.pls"), red, blue);
}

// While a file dialog is open the window takes no drop, as it takes no key or click: the
// dialog's choice would come to a player that changed under it. Answered, it takes drops again.
TEST(TolvaneDrop, NoDropIsTakenWhileAFileDialogIsOpen) {
  test::PrivateXvfb x(1280, 800);
  test::TolvaneHome home;
  test::TempDir media;
  // The dialog tool waits until the test answers it, then reports a cancel; never a portal.
  test::TempDir tools;
  const fs::path asked = tools.path() / "asked";
  const fs::path answered = tools.path() / "answered";
  const fs::path zenity = tools.Write("zenity", "#!/bin/sh\ntouch '" + asked.string() + "'\nwhile [ ! -e '" +
                                                    answered.string() + "' ]; do sleep 0.05; done\nexit 1\n");
  fs::permissions(zenity, fs::perms::owner_all);
  test::ScopedEnvironment environment;
  const char* path = std::getenv("PATH");
  environment.Set("PATH", (tools.path().string() + ":" + (path ? path : "/usr/bin:/bin")).c_str());
  environment.Set("DBUS_SESSION_BUS_ADDRESS", nullptr);

  const fs::path clip = test::GeneratedMedia(
      "tolvane_drop_clip.mkv", {"-f", "lavfi", "-i", "color=c=gray:s=160x90:r=25:d=10", "-c:v", "libx264", "-preset",
                                "veryfast", "-pix_fmt", "yuv420p"});
  // Two films dropped while the dialog is open: taken, the first would play and be remembered.
  const std::vector<std::string> during = {(media.path() / "w trakcie 1.mkv").string(),
                                           (media.path() / "w trakcie 2.mkv").string()};
  for (const std::string& film : during) fs::copy_file(clip, film);
  // A list dropped once it is answered: its rows replace the playlist, which is saved at once.
  const fs::path after = media.path() / "po.mkv";
  fs::copy_file(clip, after);
  const fs::path list = media.path() / "po.pls";
  std::ofstream(list) << "[playlist]\nFile1=" << after.string() << "\nNumberOfEntries=1\nVersion=2\n";

  const fs::path saved = home.settings_folder() / "PlayList.pls";
  ASSERT_TRUE(RunWithDriver(home, [&](const std::string&) {
    PushKey(1, SDLK_o);  // the open dialog
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(asked); })) << "the dialog is open";
    PushDrop(1, during);
    ASSERT_TRUE(WaitUntil(DropsTaken)) << "the program took the drop while the dialog was open";
    std::ofstream{answered};
    // A drop the program took before it took the answer too is dropped again; each try waits
    // a few seconds for the rows to be saved.
    EXPECT_TRUE(WaitUntil([&] {
      PushDrop(1, {list.string()});
      return WaitUntil([&] { return test::ReadAll(saved).find(after.string()) != std::string::npos; }, 5s);
    })) << "a drop is taken once the dialog is answered";
  }));
  const std::string settings = test::ReadAll(home.settings_folder() / "SettingsX.ini");
  EXPECT_EQ(settings.find(during.front()), std::string::npos) << settings;
}

}  // namespace
