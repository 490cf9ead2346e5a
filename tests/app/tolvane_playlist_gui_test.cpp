// Playlists in the real program under a private X server with a window manager, the file
// dialogs answered by a zenity on PATH that names the file each test chose: a playlist
// document as the start-up media plays its first row; the next file of the folder skips a
// playlist; a folder plays through, and only its last film stops on its first picture; a
// list saved under a bare name comes back through "Add a playlist…"; names
// that end in a blank play and are saved as they are; a list that cannot be read says so.
//
// Texts on screen are recognised by the width of their ink next to the same text drawn by
// ImageMagick in the forms' font.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/screen_text.h"
#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::WaitUntil;

// A picture that moves all the time.
fs::path MovingClip() {
  return test::GeneratedMedia("tolvane_playlist_moving_60s.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=60",
                                                                  "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
                                                                  "yuv420p"});
}
fs::path ShortRedClip() {
  return test::GeneratedMedia("tolvane_playlist_red_2s.mkv", {"-f", "lavfi", "-i", "color=c=red:s=320x180:r=25:d=2",
                                                              "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
                                                              "yuv420p"});
}

// A part of the main window, in its own pixels.
struct Area {
  int x, y, width, height;
};
// The title in the top panel and the text of the message box, in a main window of its first
// size (704 x 396).
constexpr Area kTitle{100, 2, 504, 26};
constexpr Area kMessageText{80, 140, 540, 70};
constexpr int kTitlePoints = 13;
constexpr int kMessagePoints = 15;


class TolvanePlaylist : public ::testing::Test {
 protected:
  TolvanePlaylist() { fs::create_directories(home_.settings_folder()); }

  void WriteSettings(const std::string& more = {}) const {
    std::ofstream(home_.settings_folder() / "SettingsX.ini") << "[General]\r\nSelLang=Polski\r\n" << more;
  }
  std::unique_ptr<test::TolvaneRun> Start(std::vector<std::string> arguments) {
    return test::StartWithMainWindow(home_, std::move(arguments), window_);
  }
  std::string Settings() const { return test::ReadAll(home_.settings_folder() / "SettingsX.ini"); }

  void Activate() const { test::RunProcess({"xdotool", "windowactivate", "--sync", window_}); }
  void MoveTo(int x, int y) const {
    test::RunProcess({"xdotool", "mousemove", "--window", window_, std::to_string(x), std::to_string(y)});
  }
  test::Screenshot Shoot(const Area& area) const {
    const test::WindowGeometry window = test::GeometryOf(window_);
    return test::Shoot({window.x + area.x, window.y + area.y, area.width, area.height});
  }
  // Ink as wide as `text` at that size (within a few pixels).
  bool Shows(const Area& area, const std::string& text, int points) const {
    return test::InkAsWideAs(Shoot(area), text, points);
  }

  // The top panel wakes under the pointer near the top edge.
  void WakeTop() const { MoveTo(300 + std::rand() % 50, 8 + std::rand() % 4); }

  void Choose(const fs::path& file) const { dialogs_.Choose(file); }
  size_t DialogsAsked() const { return dialogs_.Asked(); }
  // Runs `click` until a file dialog is asked: a click the program was not ready for is
  // repeated; each try waits a few seconds for the dialog.
  bool DialogAskedAfter(const std::function<void()>& click) const {
    const size_t asked = DialogsAsked();
    return WaitUntil([&] {
      click();
      return WaitUntil([&] { return DialogsAsked() > asked; }, 5s);
    });
  }

  // The panel's toolbar shows its add button.
  bool PlaylistPanelShown() const { return test::NodeShown(window_, "PlaylistAdd"); }
  // The media menu of the picture's middle shows the playlist panel (or hides it when it is
  // shown).
  bool ShowPlaylistPanel() const {
    return WaitUntil([&] {
      if (PlaylistPanelShown()) return true;
      Activate();
      test::ClickWindowMiddle(window_);
      return WaitUntil([&] { return test::NodeShown(window_, "MPlayList"); }, 5s) &&
             test::ClickNode(window_, "MPlayList") && WaitUntil([&] { return PlaylistPanelShown(); }, 5s);
    });
  }
  // The add button's menu, then "Dodaj listę odtwarzania…", which asks for the file.
  bool AddPlaylistThroughTheDialog(const fs::path& file) const {
    Choose(file);
    const size_t asked = DialogsAsked();
    // The add button's menu and its row, found by their nodes; gone through again only when a
    // busy machine lost a click and no menu or no dialog came for half a minute.
    return WaitUntil([&] {
      const bool menu = test::ClickNode(window_, "PlaylistAdd") &&
                        WaitUntil([&] { return test::NodeShown(window_, "PlaylistAddList"); }, 30s);
      return menu && test::ClickNode(window_, "PlaylistAddList") &&
             WaitUntil([&] { return DialogsAsked() > asked; }, 30s);
    });
  }
  // The rows of the playlist panel that are on the screen, as the program lists them.
  size_t Rows() const { return test::ShownNodesNamed(window_, "PlayListOSD#").size(); }
  // The program lists `media` open and its time past `ms`.
  bool PlayedPast(const fs::path& media, long long ms) const {
    const auto open = test::MediaOf(window_);
    return open && open->path == media.string() && open->timeMs > ms;
  }
  // The message box shows (its confirm button is listed shown).
  bool MessageShown() const { return test::NodeShown(window_, "ConfirmAccept"); }

  test::PrivateXvfb x_{1280, 800};
  test::WindowManager wm_;
  test::TolvaneHome home_;
  test::TempDir media_;
  test::ZenityOnPath dialogs_;  // the file dialogs
  std::string window_;
};

TEST_F(TolvanePlaylist, APlaylistAsTheStartupMediaPlaysItsFirstRow) {
  WriteSettings("AutoResume=true\r\n");
  fs::create_directories(media_.path() / "filmy");
  const fs::path first = media_.path() / "filmy" / "Zażółć gęślą.mkv";
  const fs::path second = media_.path() / "niebieski.mkv";
  fs::copy_file(MovingClip(), first);
  fs::copy_file(test::BlueClip(), second);
  // The first row relative to the list's folder, the second absolute.
  const fs::path list = media_.Write("lista.m3u", "#EXTM3U\nfilmy/Zażółć gęślą.mkv\n" + second.string() + "\n");

  auto run = Start({"--media", list.string()});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(WaitUntil([&] { return PlayedPast(first, 0); })) << "the first row plays";
  EXPECT_TRUE(WaitUntil([&] {
    WakeTop();
    return Shows(kTitle, "Zażółć gęślą.mkv", kTitlePoints);
  })) << "the title names the first row, not the list";

  run->Terminate();
  ASSERT_EQ(run->WaitExit(), 0);
  EXPECT_EQ(test::IniValue(Settings(), "AutoResumeFile"), first.string()) << Settings();
  EXPECT_GT(std::atol(test::IniValue(Settings(), "AutoResumePos").c_str()), 0) << "the time moved\n" << Settings();
  const std::vector<std::string> recent = test::IniSection(Settings(), "LastOpenList");
  ASSERT_FALSE(recent.empty()) << Settings();
  EXPECT_EQ(recent.back(), first.string()) << "the first row opened first";
  EXPECT_EQ(std::find(recent.begin(), recent.end(), list.string()), recent.end()) << "the list itself never opens";
  const std::string playlist = test::ReadAll(home_.settings_folder() / "PlayList.pls");
  EXPECT_NE(playlist.find("File1=" + first.string() + "\r\n"), std::string::npos) << playlist;
  EXPECT_NE(playlist.find("File2=" + second.string() + "\r\n"), std::string::npos) << playlist;
}

TEST_F(TolvanePlaylist, TheNextFileOfTheFolderStepsOverAPlaylist) {
  WriteSettings("AutoStartNextFile=true\r\n");
  // The folder lists its names in order, the playlist between the two films. The first
  // film's name has no digit, no "a" and no episode marker, so that only the folder's order
  // leads on from it.
  const fs::path before = media_.path() / "jeden.mkv";
  media_.Write("lista.m3u", "ostatni.mkv\n");
  const fs::path after = media_.path() / "ostatni.mkv";
  fs::copy_file(ShortRedClip(), before);
  fs::copy_file(test::BlueClip(), after);

  auto run = Start({"--media", before.string()});
  ASSERT_FALSE(window_.empty());
  EXPECT_TRUE(WaitUntil([&] { return PlayedPast(after, 0); })) << "the film after the playlist plays";

  run->Terminate();
  ASSERT_EQ(run->WaitExit(), 0);
  EXPECT_EQ(test::IniSection(Settings(), "LastOpenList"), (std::vector<std::string>{after.string(), before.string()}))
      << "the playlist is never opened as a film\n"
      << Settings();
}

// A folder played from its first film: each next file opens, the middle one at the place kept
// for it, and plays on; none is taken back to its first picture on its way, and only the last,
// once played, stops there paused. What the program lists is read the whole time, so a next
// file put back at 0:00 for a moment between two looks is seen too.
TEST_F(TolvanePlaylist, AFolderPlaysThroughAndOnlyItsLastFilmStopsOnItsFirstPicture) {
  WriteSettings("AutoStartNextFile=true\r\nAutoResume=true\r\n");
  const fs::path folder = media_.path() / "łańcuch";
  fs::create_directories(folder);
  const fs::path clip = test::GeneratedMedia(
      "tolvane_playlist_moving_3s.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=3", "-f", "lavfi", "-i",
                                         "sine=frequency=440:d=3", "-c:v", "libx264", "-preset", "veryfast",
                                         "-pix_fmt", "yuv420p", "-c:a", "aac"});
  const std::vector<fs::path> films = {folder / "1 Źdźbło.mkv", folder / "2 Gęś ćma.mkv", folder / "3 Żółw.mkv"};
  for (const fs::path& film : films) fs::copy_file(clip, film);
  std::ofstream(home_.settings_folder() / "Autoresume.ini") << films[1].string() << "=1500\r\n";

  auto run = Start({"--media", films.front().string()});
  ASSERT_FALSE(window_.empty());
  std::vector<std::string> played;  // in the order each first played
  std::vector<std::string> takenBack;
  bool lastStopped = false;
  WaitUntil([&] {
    const auto open = test::MediaOf(window_);
    if (!open || open->path.empty()) return false;
    const bool seenPlaying = std::find(played.begin(), played.end(), open->path) != played.end();
    if (open->playing && open->timeMs > 0 && !seenPlaying) played.push_back(open->path);
    if (!open->playing && open->timeMs == 0 && seenPlaying) {
      if (open->path != films.back().string()) {
        if (std::find(takenBack.begin(), takenBack.end(), open->path) == takenBack.end()) {
          takenBack.push_back(open->path);
        }
      } else {
        lastStopped = true;
      }
    }
    return lastStopped || !takenBack.empty();
  }, test::kHangBound, 5ms);
  EXPECT_TRUE(lastStopped) << "the last film stops on its first picture";
  EXPECT_EQ(played, (std::vector<std::string>{films[0].string(), films[1].string(), films[2].string()}));
  EXPECT_TRUE(takenBack.empty()) << "put back at 0:00 on its way: " << testing::PrintToString(takenBack);

  run->Terminate();
  ASSERT_EQ(run->WaitExit(), 0);
  EXPECT_EQ(test::IniValue(Settings(), "AutoResumeFile"), films.back().string()) << Settings();
  // Its place is its start, a frame or two on at most while the pause takes hold.
  EXPECT_LT(std::atoll(test::IniValue(Settings(), "AutoResumePos").c_str()), 1000) << Settings();
}

TEST_F(TolvanePlaylist, AListSavedUnderABareNameComesBackThroughAddAPlaylist) {
  WriteSettings();
  const fs::path first = media_.path() / "pierwszy ż.mkv";
  const fs::path second = media_.path() / "drugi.mkv";
  fs::copy_file(test::BlueClip(), first);
  fs::copy_file(test::BlueClip(), second);
  std::ofstream(home_.settings_folder() / "PlayList.pls")
      << "[playlist]\r\nFile1=" << first.string() << "\r\nTitle1=Pierwszy\r\nFile2=" << second.string()
      << "\r\nTitle2=Drugi\r\nNumberOfEntries=2\r\nVersion=2\r\n";

  auto run = Start({});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(ShowPlaylistPanel());
  ASSERT_TRUE(WaitUntil([&] { return Rows() == 2; })) << "the working playlist's rows";

  Choose(media_.path() / "zapisana");
  ASSERT_TRUE(DialogAskedAfter([&] { test::ClickNode(window_, "PlaylistSave"); })) << "the save dialog";
  const fs::path saved = media_.path() / "zapisana.pls";
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(saved); })) << "saved with the PLS extension";
  EXPECT_FALSE(fs::exists(media_.path() / "zapisana"));
  const std::string document = test::ReadAll(saved);
  EXPECT_NE(document.find("File1=" + first.string() + "\r\nTitle1=Pierwszy\r\n"), std::string::npos) << document;
  EXPECT_NE(document.find("File2=" + second.string() + "\r\nTitle2=Drugi\r\n"), std::string::npos) << document;

  ASSERT_TRUE(WaitUntil([&] {
    test::ClickNode(window_, "PlaylistClear");
    return WaitUntil([&] { return Rows() == 0; }, 5s);
  })) << "the list is cleared";
  ASSERT_TRUE(AddPlaylistThroughTheDialog(saved));
  EXPECT_TRUE(WaitUntil([&] { return Rows() == 2; })) << "the rows come back";

  run->Terminate();
  ASSERT_EQ(run->WaitExit(), 0);
  const std::string playlist = test::ReadAll(home_.settings_folder() / "PlayList.pls");
  EXPECT_NE(playlist.find("File1=" + first.string() + "\r\nTitle1=Pierwszy\r\n"), std::string::npos) << playlist;
  EXPECT_NE(playlist.find("File2=" + second.string() + "\r\nTitle2=Drugi\r\n"), std::string::npos) << playlist;
}

// Names that begin or end with a blank: a row of the working list whose file ends in a space
// or a tab plays on a double click, and the list written at the quit names it byte for byte;
// so do the rows of a start-up list, one of them relative with a leading space.
TEST_F(TolvanePlaylist, NamesWithBlanksAtTheirEndsPlayAndAreSavedByteForByte) {
  WriteSettings();
  const fs::path space = media_.path() / "Spacja na końcu.mkv ";
  const fs::path tab = media_.path() / "Tabulator na końcu.mkv\t";
  const fs::path leading = media_.path() / " Spacja z przodu.mkv";
  for (const fs::path& file : {space, tab, leading}) fs::copy_file(test::BlueClip(), file);
  const fs::path working = home_.settings_folder() / "PlayList.pls";
  std::ofstream(working) << "[playlist]\r\nFile1=" << space.string() << "\r\nTitle1=Spacja\r\nFile2=" << tab.string()
                         << "\r\nNumberOfEntries=2\r\nVersion=2\r\n";
  const auto saves = [&](const fs::path& file) {
    const std::string playlist = test::ReadAll(working);
    return playlist.find("=" + file.string() + "\r\n") != std::string::npos;
  };

  auto run = Start({});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(ShowPlaylistPanel());
  ASSERT_TRUE(WaitUntil([&] { return Rows() == 2; })) << "the working playlist's rows";
  // A double click on the first row; repeated only when a busy machine lost it.
  ASSERT_TRUE(WaitUntil([&] {
    const auto row = test::NodeOnScreen(window_, "PlayListOSD#0");
    if (!row) return false;
    test::RunProcess({"xdotool", "mousemove", std::to_string(row->x + row->width / 2),
                      std::to_string(row->y + row->height / 2), "click", "--repeat", "2", "--delay", "70", "1"});
    return WaitUntil([&] { return PlayedPast(space, 0); }, 10s);
  })) << "the row's very file plays";
  EXPECT_FALSE(MessageShown()) << "nothing to tell";
  run->Terminate();
  ASSERT_EQ(run->WaitExit(), 0);
  EXPECT_TRUE(saves(space)) << test::ReadAll(working);
  EXPECT_TRUE(saves(tab)) << test::ReadAll(working);

  const fs::path list = media_.Write("lista.m3u", "#EXTM3U\r\n Spacja z przodu.mkv\r\nSpacja na końcu.mkv \r\n");
  run = Start({"--media", list.string()});
  ASSERT_FALSE(window_.empty());
  EXPECT_TRUE(WaitUntil([&] { return PlayedPast(leading, 0); })) << "the first row plays";
  run->Terminate();
  ASSERT_EQ(run->WaitExit(), 0);
  EXPECT_TRUE(saves(leading)) << test::ReadAll(working);
  EXPECT_TRUE(saves(space)) << test::ReadAll(working);
}

TEST_F(TolvanePlaylist, AListThatCannotBeReadSaysSo) {
  WriteSettings();
  std::string garbage;
  for (int i = 0; i < 300; ++i) garbage += static_cast<char>((i * 37 + 11) & 0xFF);
  const fs::path broken = media_.Write("zepsuta.pls", garbage);
  // A list saved without its extension, chosen through the "every file" filter.
  const fs::path bare = media_.Write("bez rozszerzenia", "[playlist]\r\nFile1=" + test::BlueClip().string() +
                                                          "\r\nNumberOfEntries=1\r\nVersion=2\r\n");

  auto run = Start({});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(ShowPlaylistPanel());
  for (const fs::path& file : {broken, bare}) {
    ASSERT_TRUE(AddPlaylistThroughTheDialog(file)) << file;
    ASSERT_TRUE(WaitUntil([&] { return MessageShown(); })) << file;
    EXPECT_TRUE(WaitUntil([&] { return Shows(kMessageText, "Nie udało się odczytać części playlisty.", kMessagePoints); }))
        << file;
    EXPECT_TRUE(WaitUntil([&] {
      test::ClickNode(window_, "ConfirmAccept");
      return WaitUntil([&] { return !MessageShown(); }, 5s);
    })) << "the message is closed";
  }
  EXPECT_EQ(Rows(), 0u) << "nothing was added";

  run->Terminate();
  ASSERT_EQ(run->WaitExit(), 0);
}

}  // namespace
