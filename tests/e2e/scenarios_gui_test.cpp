// The whole program as a newcomer meets it, under a private X server with openbox: the
// README's sample clip plays, keys pause and seek, the context menu chooses a sound track, a
// setting changed in the settings window survives a restart, the URL dialog opens a loopback
// stream, the playlist takes a playlist document through its file dialog, a restart resumes,
// F12 writes a snapshot and the close button ends the program with its settings saved.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "tests/e2e/e2e_session.h"
#include "tests/platform/fake_zenity.h"
#include "tests/support/fake_server.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::WaitUntil;

// The media menu's rows that lead to the clip's sound tracks, each named after its track id.
constexpr char kSoundRow[] = "MSoundMode";
constexpr char kSoundTrackRow[] = "MstrAudio";
constexpr char kTrackRowPrefix[] = "__track:audio:";

// A track row of a menu shows its check mark in a part of its own.
bool Checked(const std::string& window, const std::string& row) {
  return test::NodeText(window, row + ".check") == "\u2713";
}

void WriteSettings(const test::TolvaneHome& home, const std::string& general) {
  fs::create_directories(home.settings_folder());
  std::ofstream(home.settings_folder() / "SettingsX.ini") << "[General]\r\n" << general;
}

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { clip_ = e2e::SampleClip(); }

  // Opens the media menu with the right button in the middle of the picture.
  std::string OpenMediaMenu() const {
    const auto g = s_.Geometry();
    s_.Activate(s_.window());
    s_.Click({g.x + g.width / 2, g.y + g.height / 2}, 3);
    return s_.NewWindow({});
  }
  // The sound-track menu, through the media menu and its sound menu: each row opens the next
  // menu under the pointer.
  std::string OpenSoundTracks() const {
    const std::string menu = OpenMediaMenu();
    if (menu.empty() || !test::PointAtNode(s_.window(), kSoundRow)) return {};
    const std::string sound = s_.NewWindow({menu});
    if (sound.empty() || !test::PointAtNode(s_.window(), kSoundTrackRow)) return {};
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
  EXPECT_TRUE(s_.PictureMoves()) << "frames change";
  // With the pointer away the panels sleep and the clip's subtitles show above its bottom edge.
  s_.MoveTo({5, 5});
  const auto subtitles = [&] {
    const auto g = s_.Geometry();
    return test::WhitePixels(test::Shoot({g.x + g.width / 4, g.y + g.height - 75, g.width / 2, 35}));
  };
  EXPECT_TRUE(WaitUntil([&] { return subtitles() > 150; })) << "the subtitles show";
  s_.Snap("subtitles");
  EXPECT_TRUE(test::TimeLabelMovesOn(s_.window())) << "the time label moves on";
  s_.Snap("playing");
  EXPECT_EQ(s_.Quit(), 0);
}

TEST_F(EndToEnd, SpacePausesAndTheArrowsSeek) {
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(s_.Start({"--media", clip_.string()}));
  ASSERT_TRUE(s_.Plays());
  s_.Key("space");
  // The bottom panel shows its pause button only while the clip plays.
  ASSERT_TRUE(WaitUntil([&] { return !test::FindNode(s_.window(), "btPause"); })) << "Space pauses";
  // It played no longer than the program has run.
  const auto played = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(s_.PictureStands()) << "the last frames before the pause settle";
  const std::string paused = s_.Picture();
  const std::optional<std::string> label = test::NodeText(s_.window(), "LabelTime");
  ASSERT_TRUE(label.has_value()) << "the time label";
  s_.Activate(s_.window());
  s_.Key("Right");
  s_.Key("Right");
  EXPECT_TRUE(WaitUntil([&] { return s_.Picture() != paused; })) << "a paused seek shows the new picture";
  EXPECT_TRUE(WaitUntil([&] { return test::NodeText(s_.window(), "LabelTime") != label; })) << "and the new time";
  ASSERT_TRUE(s_.PictureStands());
  const std::string second = s_.Picture();
  s_.Snap("paused-after-seek");
  s_.Activate(s_.window());
  s_.Key("Right");
  ASSERT_TRUE(WaitUntil([&] { return s_.Picture() != second; })) << "the third step shows its picture";
  ASSERT_TRUE(s_.PictureStands()) << "which settles";
  const std::string ahead = s_.Picture();
  s_.Key("Left");
  EXPECT_TRUE(WaitUntil([&] { return s_.Picture() != ahead; })) << "Left steps back";
  ASSERT_EQ(s_.Quit(), 0);
  const long position = std::atol(e2e::IniValue(s_.Settings(), "AutoResumePos").c_str());
  EXPECT_GE(position, 10000) << "three steps of 5 s forward and one back";
  EXPECT_LE(position, 10000 + std::chrono::duration_cast<std::chrono::milliseconds>(played).count());
}

TEST_F(EndToEnd, TheContextMenuChoosesASoundTrack) {
  ASSERT_TRUE(s_.Start({"--media", clip_.string()}));
  ASSERT_TRUE(s_.Plays());
  std::string tracks = OpenSoundTracks();
  ASSERT_FALSE(tracks.empty()) << "media menu, Sound, Sound track";
  s_.Snap("sound-tracks");
  // The rows themselves, not the parts inside them ("<row>.text").
  std::vector<std::string> rows = test::ShownNodesNamed(s_.window(), kTrackRowPrefix);
  const auto part = [](const std::string& name) { return name.find('.') != std::string::npos; };
  rows.erase(std::remove_if(rows.begin(), rows.end(), part), rows.end());
  ASSERT_EQ(rows.size(), 2u) << "the clip's two sound tracks";
  EXPECT_TRUE(Checked(s_.window(), rows[0])) << "Polish plays";
  EXPECT_FALSE(Checked(s_.window(), rows[1]));
  ASSERT_TRUE(test::ClickNode(s_.window(), rows[1]));
  EXPECT_TRUE(WaitUntil([&] { return s_.OtherWindows().empty(); })) << "choosing closes the menus";

  tracks = OpenSoundTracks();
  ASSERT_FALSE(tracks.empty());
  s_.Snap("sound-tracks-after");
  EXPECT_FALSE(Checked(s_.window(), rows[0]));
  EXPECT_TRUE(Checked(s_.window(), rows[1])) << "English plays";
  CloseMenus();
  EXPECT_EQ(s_.Quit(), 0);
}

TEST_F(EndToEnd, ASettingChangedInTheSettingsWindowSurvivesARestart) {
  // "Save snapshots beside the playing file".
  constexpr char kBeside[] = "SnapShotDest2";
  const auto open_settings = [&] {
    s_.Activate(s_.window());
    s_.Key("F2");
    const std::string form = s_.NewWindow({}, "^Tolvane .+");
    if (!form.empty()) s_.Activate(form);
    return form;
  };
  const auto chosen = [&](const std::string& form) {
    const auto button = test::WaitForNode(form, kBeside);
    return button && button->checked;
  };
  ASSERT_TRUE(s_.Start({}));
  std::string form = open_settings();
  ASSERT_FALSE(form.empty()) << "F2 opens the settings window";
  EXPECT_FALSE(chosen(form));
  ASSERT_TRUE(test::ClickNode(form, kBeside));
  EXPECT_TRUE(WaitUntil([&] { return chosen(form); }));
  s_.Snap("settings-changed");
  s_.Key("Escape");
  EXPECT_TRUE(WaitUntil([&] { return s_.OtherWindows().empty(); })) << "Escape closes it";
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
  // The logo shows while nothing is open; nothing moves until the stream plays.
  ASSERT_TRUE(test::WaitForNode(s_.window(), "ImageTOLLogo")) << "nothing plays yet";
  ASSERT_TRUE(s_.PictureStands());
  s_.Key("F3");
  const std::string dialog = s_.NewWindow({}, "URL$");
  ASSERT_FALSE(dialog.empty()) << "F3 opens the URL dialog";
  s_.Activate(dialog);
  ASSERT_TRUE(test::WaitForTyping(dialog));
  s_.Key("End");
  test::RunProcess({"xdotool", "key", "--repeat", "120", "--delay", "5", "BackSpace"});
  s_.Type(url);
  s_.Snap("url-typed");
  s_.Key("Return");
  EXPECT_TRUE(WaitUntil([&] { return s_.OtherWindows().empty(); })) << "the dialog closes";
  EXPECT_TRUE(WaitUntil([&] {
    const auto media = test::MediaOf(s_.window());
    return media && media->path == url && media->playing && media->timeMs > 0;
  })) << "the stream plays";
  EXPECT_TRUE(s_.PictureMoves()) << "its picture moves";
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
  ASSERT_TRUE(s_.Plays());

  const std::string menu = OpenMediaMenu();
  ASSERT_FALSE(menu.empty());
  ASSERT_TRUE(test::ClickNode(s_.window(), "MPlayList"));
  EXPECT_TRUE(WaitUntil([&] { return s_.OtherWindows().empty(); }));
  // The panel's add button, then "Add a playlist..." of its menu.
  ASSERT_TRUE(test::ClickNode(s_.window(), "PlaylistAdd")) << "the playlist panel";
  s_.Snap("playlist-open");
  ASSERT_TRUE(test::ClickNode(s_.window(), "PlaylistAddList")) << "the add button's menu";
  ASSERT_TRUE(WaitUntil([&] { return zenity.arguments().find("--file-selection") != std::string::npos; }))
      << "the file dialog was asked";
  EXPECT_NE(zenity.arguments().find("*.pls"), std::string::npos) << zenity.arguments();
  // The document is read in the background: its two entries come into the panel's list.
  EXPECT_TRUE(test::WaitForNode(s_.window(), "PlayListOSD#1")) << "two rows";
  s_.Snap("playlist-added");
  ASSERT_EQ(s_.Quit(), 0);
  const std::string saved = test::ReadAll(s_.home().settings_folder() / "PlayList.pls");
  EXPECT_NE(saved.find(first.string()), std::string::npos) << saved;
  EXPECT_NE(saved.find(second.string()), std::string::npos) << saved;
}

TEST_F(EndToEnd, WithAutoResumeARestartResumesWhereItStopped) {
  WriteSettings(s_.home(), "AutoResume=true\r\n");
  ASSERT_TRUE(s_.Start({"--media", clip_.string()}));
  ASSERT_TRUE(test::WaitForPlayedPast(s_.window(), 1000)) << "a second of it plays";
  ASSERT_EQ(s_.Quit(), 0);
  const long stopped = std::atol(e2e::IniValue(s_.Settings(), "AutoResumePos").c_str());
  ASSERT_GT(stopped, 1000);

  ASSERT_TRUE(s_.Start({}));
  EXPECT_TRUE(WaitUntil([&] {
    const auto media = test::MediaOf(s_.window());
    return media && media->path == clip_.string();
  })) << "the remembered clip opens without being given";
  EXPECT_TRUE(test::WaitForPlayedPast(s_.window(), stopped)) << "and plays on from where it stopped";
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
  ASSERT_TRUE(s_.PictureMoves());
  s_.Key("F12");
  // Written whole before the status line tells it is ready.
  fs::path written;
  ASSERT_TRUE(WaitUntil([&] {
    for (const auto& entry : fs::directory_iterator(media.path())) {
      if (entry.path().filename().string().rfind("sample.mkv_snapshot", 0) == 0) written = entry.path();
    }
    return !written.empty() && test::NodeShown(s_.window(), "PanelOSDText");
  })) << "a snapshot beside the clip";
  s_.Snap("snapshot-taken");
  const auto size = test::RunProcess({"identify", "-format", "%m %wx%h", written.string()});
  EXPECT_EQ(size.output, "JPEG 640x360") << written;
  // The test picture's colour bars, not a black or empty frame.
  const double mean = std::atof(test::RunProcess({"identify", "-format", "%[fx:mean]", written.string()}).output.c_str());
  EXPECT_GT(mean, 0.3) << written;
  EXPECT_EQ(s_.Quit(), 0);
}

TEST_F(EndToEnd, TheCloseButtonEndsTheProgramWithItsSettingsSaved) {
  ASSERT_TRUE(s_.Start({"--media", clip_.string()}));
  ASSERT_TRUE(s_.Plays());
  const auto played = test::MediaOf(s_.window());
  ASSERT_TRUE(played.has_value());
  // The top panel wakes under the pointer; its close button is the leftmost.
  ASSERT_TRUE(test::PointAtNode(s_.window(), "BtClose")) << "the top panel";
  s_.Snap("top-panel");
  ASSERT_TRUE(test::ClickNode(s_.window(), "BtClose"));
  ASSERT_EQ(s_.run().WaitExit(), 0) << "closed";
  const std::string settings = s_.Settings();
  EXPECT_EQ(e2e::IniValue(settings, "AutoResumeFile"), clip_.string()) << settings;
  // Where it stood: past where the program said it played before the click (a quick machine
  // closes within the first second).
  const long stood = std::atol(e2e::IniValue(settings, "AutoResumePos").c_str());
  EXPECT_GT(stood, 0);
  EXPECT_GE(stood, played->timeMs);
  EXPECT_TRUE(fs::is_regular_file(s_.home().settings_folder() / "PlayList.pls"));
}

}  // namespace
