// The whole program as a newcomer meets it, under a private X server with openbox: the
// README's sample clip plays, keys pause and seek, the context menu chooses a sound track, a
// setting changed in the settings window survives a restart, the URL dialog opens a loopback
// stream, the playlist takes a playlist document through its file dialog, a restart resumes,
// F12 writes a snapshot and the close button ends the program with its settings saved.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/e2e/e2e_session.h"
#include "tests/platform/fake_zenity.h"
#include "tests/support/fake_server.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::Point;
using e2e::Until;

// Popup menus: rows 28 px high under a 4 px border; a separator takes a row's height.
Point MenuRow(const test::WindowGeometry& menu, int slot) { return {menu.x + menu.width / 3, menu.y + 18 + 28 * slot}; }

// The media menu's rows (separators counted) and the sound menu's.
constexpr int kPlaylistRow = 0;
constexpr int kSoundRow = 4;
constexpr int kSoundTrackRow = 0;

// Bright pixels of a menu row's check column: the check mark.
bool Checked(const test::WindowGeometry& menu, int slot) {
  const auto shot = test::Shoot({menu.x + 8, menu.y + 10 + 28 * slot, 24, 16});
  int bright = 0;
  for (size_t i = 0; i + 2 < shot.rgb.size(); i += 3) {
    bright += static_cast<uint8_t>(shot.rgb[i]) > 180 && static_cast<uint8_t>(shot.rgb[i + 1]) > 180 &&
              static_cast<uint8_t>(shot.rgb[i + 2]) > 180;
  }
  return bright > 4;
}

bool Blue(uint32_t rgb) { return (rgb & 0xFF) > 150 && (rgb >> 16 & 0xFF) < 120; }

void WriteSettings(const test::TolvaneHome& home, const std::string& general) {
  fs::create_directories(home.settings_folder());
  std::ofstream(home.settings_folder() / "SettingsX.ini") << "[General]\r\n" << general;
}

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { clip_ = e2e::SampleClip(); }

  // The bottom panel wakes under the pointer; its time label, as RGB bytes.
  std::string TimeLabel() const {
    const auto g = s_.Geometry();
    test::RunProcess({"xdotool", "mousemove", std::to_string(g.x + 350 + std::rand() % 8),
                      std::to_string(g.y + g.height - 20)});
    std::this_thread::sleep_for(400ms);
    return test::Shoot({g.x + 140, g.y + g.height - 45, 100, 40}).rgb;
  }
  // Opens the media menu with the right button in the middle of the picture.
  std::string OpenMediaMenu() const {
    const auto g = s_.Geometry();
    s_.Activate(s_.window());
    s_.Click({g.x + g.width / 2, g.y + g.height / 2}, 3);
    return s_.NewWindow({});
  }
  // The sound-track menu, through the media menu and its sound menu.
  std::string OpenSoundTracks() const {
    const std::string menu = OpenMediaMenu();
    if (menu.empty()) return {};
    s_.MoveTo(MenuRow(test::GeometryOf(menu), kSoundRow));
    const std::string sound = s_.NewWindow({menu});
    if (sound.empty()) return {};
    s_.MoveTo(MenuRow(test::GeometryOf(sound), kSoundTrackRow));
    return s_.NewWindow({menu, sound});
  }
  void CloseMenus() const {
    for (int i = 0; i < 3 && !s_.OtherWindows().empty(); ++i) s_.Key("Escape");
  }

  e2e::Session s_;
  fs::path clip_;
};

TEST_F(EndToEnd, TheSampleClipPlaysWithItsSubtitlesUnderTheFinishedInterface) {
  ASSERT_TRUE(s_.Start({"--media", clip_.string()}));
  EXPECT_TRUE(s_.PictureMoves(15s)) << "frames change";
  // With the pointer away the panels sleep and the clip's subtitles show above its bottom edge.
  s_.MoveTo({5, 5});
  const auto subtitles = [&] {
    const auto g = s_.Geometry();
    return test::WhitePixels(test::Shoot({g.x + g.width / 4, g.y + g.height - 75, g.width / 2, 35}));
  };
  EXPECT_TRUE(Until([&] { return subtitles() > 150; }, 15s)) << "the subtitles show";
  s_.Snap("subtitles");
  const std::string before = TimeLabel();
  std::this_thread::sleep_for(1200ms);
  EXPECT_NE(before, TimeLabel()) << "the time label moves on";
  s_.Snap("playing");
  EXPECT_EQ(s_.Quit(), 0);
}

TEST_F(EndToEnd, SpacePausesAndTheArrowsSeek) {
  ASSERT_TRUE(s_.Start({"--media", clip_.string()}));
  ASSERT_TRUE(s_.PictureMoves(15s));
  s_.Key("space");
  std::this_thread::sleep_for(1500ms);  // the last frames before the pause settle
  const std::string paused = s_.Picture();
  std::this_thread::sleep_for(700ms);
  EXPECT_EQ(paused, s_.Picture()) << "Space pauses";
  const std::string label = TimeLabel();
  s_.Activate(s_.window());
  s_.Key("Right");
  s_.Key("Right");
  EXPECT_TRUE(Until([&] { return s_.Picture() != paused; }, 5s)) << "a paused seek shows the new picture";
  EXPECT_TRUE(Until([&] { return TimeLabel() != label; }, 5s)) << "and the new time";
  s_.Snap("paused-after-seek");
  s_.Activate(s_.window());
  s_.Key("Right");
  std::string ahead;
  ASSERT_TRUE(Until([&] {
    ahead = s_.Picture();
    std::this_thread::sleep_for(500ms);
    return ahead == s_.Picture();
  }, 5s)) << "the third step's picture settles";
  s_.Key("Left");
  EXPECT_TRUE(Until([&] { return s_.Picture() != ahead; }, 5s)) << "Left steps back";
  ASSERT_EQ(s_.Quit(), 0);
  const long position = std::atol(e2e::IniValue(s_.Settings(), "AutoResumePos").c_str());
  EXPECT_GE(position, 10000) << "three steps of 5 s forward and one back";
  EXPECT_LE(position, 20000);
}

TEST_F(EndToEnd, TheContextMenuChoosesASoundTrack) {
  ASSERT_TRUE(s_.Start({"--media", clip_.string()}));
  ASSERT_TRUE(s_.PictureMoves(15s));
  std::string tracks = OpenSoundTracks();
  ASSERT_FALSE(tracks.empty()) << "media menu, Sound, Sound track";
  s_.Snap("sound-tracks");
  auto rows = test::GeometryOf(tracks);
  EXPECT_EQ(rows.height, 4 + 2 * 28 + 4) << "the clip's two sound tracks";
  EXPECT_TRUE(Checked(rows, 0)) << "Polish plays";
  EXPECT_FALSE(Checked(rows, 1));
  s_.Click(MenuRow(rows, 1));
  EXPECT_TRUE(Until([&] { return s_.OtherWindows().empty(); }, 5s)) << "choosing closes the menus";

  tracks = OpenSoundTracks();
  ASSERT_FALSE(tracks.empty());
  rows = test::GeometryOf(tracks);
  s_.Snap("sound-tracks-after");
  EXPECT_FALSE(Checked(rows, 0));
  EXPECT_TRUE(Checked(rows, 1)) << "English plays";
  CloseMenus();
  EXPECT_EQ(s_.Quit(), 0);
}

TEST_F(EndToEnd, ASettingChangedInTheSettingsWindowSurvivesARestart) {
  // "Save snapshots beside the playing file", in the settings form's own coordinates.
  const auto beside = [&](const std::string& form) {
    const auto g = test::GeometryOf(form);
    return Point{g.x + 49, g.y + 353};
  };
  const auto open_settings = [&] {
    s_.Activate(s_.window());
    s_.Key("F2");
    const std::string form = s_.NewWindow({}, "^Tolvane .+");
    if (!form.empty()) s_.Activate(form);
    std::this_thread::sleep_for(500ms);
    return form;
  };
  const auto chosen = [&](const std::string& form) {
    // A chosen radio button is a blue ring around a white dot.
    const Point p = beside(form);
    const auto shot = test::Shoot({p.x - 7, p.y - 7, 14, 14});
    int blue = 0;
    for (int y = 0; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x) blue += Blue(shot.at(x, y)) ? 1 : 0;
    }
    return blue > 20;
  };
  ASSERT_TRUE(s_.Start({}));
  std::string form = open_settings();
  ASSERT_FALSE(form.empty()) << "F2 opens the settings window";
  EXPECT_FALSE(chosen(form));
  s_.Click(beside(form));
  EXPECT_TRUE(Until([&] { return chosen(form); }, 3s));
  s_.Snap("settings-changed");
  s_.Key("Escape");
  EXPECT_TRUE(Until([&] { return s_.OtherWindows().empty(); }, 5s)) << "Escape closes it";
  ASSERT_EQ(s_.Quit(), 0);
  EXPECT_EQ(e2e::IniValue(s_.Settings(), "SnapShotDest"), "true");

  ASSERT_TRUE(s_.Start({}));
  form = open_settings();
  ASSERT_FALSE(form.empty());
  s_.Snap("settings-after-restart");
  EXPECT_TRUE(chosen(form)) << "the choice came back";
  s_.Key("Escape");
  EXPECT_EQ(s_.Quit(), 0);
}

TEST_F(EndToEnd, TheUrlDialogOpensALoopbackStream) {
  test::FakeServer server("tests/playback/stalling_media_service.py", {"--file", clip_.string()});
  const std::string url = server.base_url() + "/whole/sample.mkv";
  ASSERT_TRUE(s_.Start({}));
  // Once the window has settled, nothing moves until the stream plays.
  ASSERT_TRUE(Until([&] { return !s_.PictureMoves(1s); }, 15s)) << "nothing plays yet";
  s_.Key("F3");
  const std::string dialog = s_.NewWindow({}, "URL$");
  ASSERT_FALSE(dialog.empty()) << "F3 opens the URL dialog";
  s_.Activate(dialog);
  s_.Key("End");
  test::RunProcess({"xdotool", "key", "--repeat", "120", "--delay", "5", "BackSpace"});
  s_.Type(url);
  s_.Snap("url-typed");
  s_.Key("Return");
  EXPECT_TRUE(Until([&] { return s_.OtherWindows().empty(); }, 5s)) << "the dialog closes";
  EXPECT_TRUE(s_.PictureMoves(20s)) << "the stream plays";
  s_.Snap("stream-playing");
  ASSERT_EQ(s_.Quit(), 0);
  EXPECT_NE(s_.Settings().find(url), std::string::npos) << "remembered among the addresses\n" << s_.Settings();
}

TEST_F(EndToEnd, APlaylistDocumentIsAddedThroughThePlaylistsFileDialog) {
  test::TempDir media;
  const fs::path first = media.path() / "pierwszy.mkv";
  const fs::path second = media.path() / "drugi.mkv";
  fs::copy_file(clip_, first);
  fs::copy_file(clip_, second);
  const fs::path list = media.Write("lista.pls", "[playlist]\nFile1=" + first.string() + "\nTitle1=Pierwszy\nFile2=" +
                                                     second.string() + "\nTitle2=Drugi\nNumberOfEntries=2\nVersion=2\n");
  test::FakeZenity zenity(list.string() + "\n", 0);
  const std::string path = getenv("PATH");
  setenv("PATH", (zenity.folder().string() + ":" + path).c_str(), 1);
  const bool started = s_.Start({"--media", clip_.string()});
  setenv("PATH", path.c_str(), 1);
  ASSERT_TRUE(started);
  ASSERT_TRUE(s_.PictureMoves(15s));

  const std::string menu = OpenMediaMenu();
  ASSERT_FALSE(menu.empty());
  s_.Click(MenuRow(test::GeometryOf(menu), kPlaylistRow));
  EXPECT_TRUE(Until([&] { return s_.OtherWindows().empty(); }, 5s));
  std::this_thread::sleep_for(500ms);  // the panel slides in
  s_.Snap("playlist-open");
  // The panel's add button, then "Add a playlist..." of its menu.
  s_.Click(s_.InWindow(417, 275));
  const std::string add = s_.NewWindow({});
  ASSERT_FALSE(add.empty()) << "the add button's menu";
  s_.Click(MenuRow(test::GeometryOf(add), 1));
  ASSERT_TRUE(Until([&] { return zenity.arguments().find("--file-selection") != std::string::npos; }, 5s))
      << "the file dialog was asked";
  EXPECT_NE(zenity.arguments().find("*.pls"), std::string::npos) << zenity.arguments();
  std::this_thread::sleep_for(1500ms);  // the document is read in the background
  s_.Snap("playlist-added");
  ASSERT_EQ(s_.Quit(), 0);
  const std::string saved = test::ReadAll(s_.home().settings_folder() / "PlayList.pls");
  EXPECT_NE(saved.find(first.string()), std::string::npos) << saved;
  EXPECT_NE(saved.find(second.string()), std::string::npos) << saved;
}

TEST_F(EndToEnd, WithAutoResumeARestartResumesWhereItStopped) {
  WriteSettings(s_.home(), "AutoResume=true\r\n");
  ASSERT_TRUE(s_.Start({"--media", clip_.string()}));
  ASSERT_TRUE(s_.PictureMoves(15s));
  std::this_thread::sleep_for(2s);
  ASSERT_EQ(s_.Quit(), 0);
  const long stopped = std::atol(e2e::IniValue(s_.Settings(), "AutoResumePos").c_str());
  ASSERT_GT(stopped, 1000);

  ASSERT_TRUE(s_.Start({}));
  EXPECT_TRUE(s_.PictureMoves(15s)) << "the remembered clip plays without being given";
  s_.Snap("resumed");
  ASSERT_EQ(s_.Quit(), 0);
  EXPECT_EQ(e2e::IniValue(s_.Settings(), "AutoResumeFile"), clip_.string());
  EXPECT_GE(std::atol(e2e::IniValue(s_.Settings(), "AutoResumePos").c_str()), stopped) << "from where it stopped";
}

TEST_F(EndToEnd, F12WritesASnapshotBesideTheClip) {
  WriteSettings(s_.home(), "SnapShotDest=true\r\n");
  test::TempDir media;
  const fs::path clip = media.path() / "sample.mkv";
  fs::copy_file(clip_, clip);
  ASSERT_TRUE(s_.Start({"--media", clip.string()}));
  // The picture moves once a frame came: before one, F12 has nothing to take.
  ASSERT_TRUE(s_.PictureMoves(15s));
  s_.Key("F12");
  fs::path written;
  ASSERT_TRUE(Until([&] {
    for (const auto& entry : fs::directory_iterator(media.path())) {
      if (entry.path().filename().string().rfind("sample.mkv_snapshot", 0) == 0) written = entry.path();
    }
    return !written.empty() && fs::file_size(written) > 0;
  }, 10s)) << "a snapshot beside the clip";
  s_.Snap("snapshot-taken");
  std::this_thread::sleep_for(500ms);  // written whole
  const auto size = test::RunProcess({"identify", "-format", "%m %wx%h", written.string()});
  EXPECT_EQ(size.output, "JPEG 640x360") << written;
  // The test picture's colour bars, not a black or empty frame.
  const double mean = std::atof(test::RunProcess({"identify", "-format", "%[fx:mean]", written.string()}).output.c_str());
  EXPECT_GT(mean, 0.3) << written;
  EXPECT_EQ(s_.Quit(), 0);
}

TEST_F(EndToEnd, TheCloseButtonEndsTheProgramWithItsSettingsSaved) {
  ASSERT_TRUE(s_.Start({"--media", clip_.string()}));
  ASSERT_TRUE(s_.PictureMoves(15s));
  std::this_thread::sleep_for(1s);
  // The top panel wakes under the pointer; its close button is the leftmost.
  s_.MoveTo(s_.InWindow(350, 15));
  s_.Snap("top-panel");
  s_.Click(s_.InWindow(17, 15));
  ASSERT_EQ(s_.run().WaitExit(15000), 0) << "closed";
  const std::string settings = s_.Settings();
  EXPECT_EQ(e2e::IniValue(settings, "AutoResumeFile"), clip_.string()) << settings;
  EXPECT_GT(std::atol(e2e::IniValue(settings, "AutoResumePos").c_str()), 1000);
  EXPECT_TRUE(fs::is_regular_file(s_.home().settings_folder() / "PlayList.pls"));
}

}  // namespace
