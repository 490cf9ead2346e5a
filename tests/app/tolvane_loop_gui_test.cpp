// The real program's frame loop under a private X server with a window manager, driven by
// xdotool: keys, full screen, the settings window, the status line, unreadable files, the
// shutdown's files and the automatic resume.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/support/fake_server.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::IniValue;
using test::MovingClip;
using test::WaitUntil;

// True once two looks at the area in a row see the same picture.
bool PictureStands(const test::WindowGeometry& area) {
  std::string last = test::Shoot(area).rgb;
  return WaitUntil([&] {
    const std::string now = test::Shoot(area).rgb;
    return std::exchange(last, now) == now;
  });
}

void Key(const std::string& key) { test::RunProcess({"xdotool", "key", key}); }

class TolvaneLoop : public ::testing::Test {
 protected:
  // Starts the program and waits for its main window, activated; `window_` stays empty when
  // none came, also after an earlier start.
  std::unique_ptr<test::TolvaneRun> Start(std::vector<std::string> arguments) {
    window_.clear();
    return test::StartWithMainWindow(home_, std::move(arguments), window_);
  }
  test::WindowGeometry Geometry() const { return test::GeometryOf(window_); }
  std::string Settings() const { return test::ReadAll(home_.settings_folder() / "SettingsX.ini"); }
  // The bottom panel shows its pause button only while the media plays.
  bool Playing() const { return test::FindNode(window_, "btPause").has_value(); }
  // The status line shows a text (it is hidden while it has none).
  bool StatusShown() const { return test::NodeShown(window_, "PanelOSDText"); }
  // The program lists `media` open and its time past `ms`.
  bool PlayedPast(const fs::path& media, long long ms) const {
    const auto open = test::MediaOf(window_);
    return open && open->path == media.string() && open->timeMs > ms;
  }
  // The program lists `media` open.
  bool Opened(const fs::path& media) const {
    const auto open = test::MediaOf(window_);
    return open && open->path == media.string();
  }
  void WriteSettings(const std::string& general) const {
    fs::create_directories(home_.settings_folder());
    std::ofstream(home_.settings_folder() / "SettingsX.ini") << "[General]\r\n" << general;
  }
  long SavedResumePosition() const { return std::atol(IniValue(Settings(), "AutoResumePos").c_str()); }

  test::PrivateXvfb x_{1280, 800};
  test::WindowManager wm_;
  test::TolvaneHome home_;
  std::string window_;
};

TEST_F(TolvaneLoop, KeysPauseSeekSwitchFullScreenAndOpenTheSettingsAndTheShutdownSavesEverything) {
  const fs::path clip = MovingClip();
  const auto started = std::chrono::steady_clock::now();
  auto run = Start({"--media", clip.string()});
  ASSERT_FALSE(window_.empty());
  const auto geometry = Geometry();
  // The middle of the picture, clear of the panels and the status line.
  const test::WindowGeometry middle{geometry.x + 200, geometry.y + 130, 300, 120};
  ASSERT_TRUE(WaitUntil([&] { return PlayedPast(clip, 0); })) << "the clip plays";

  Key("space");
  ASSERT_TRUE(WaitUntil([&] { return !Playing(); })) << "Space pauses";
  EXPECT_TRUE(PictureStands(middle)) << "the paused picture stands still";

  // Three steps forward of the skip step (5 s) while paused: the resume point tells.
  for (int i = 0; i < 3; ++i) Key("Right");

  Key("f");
  ASSERT_TRUE(WaitUntil([&] { return Geometry().width == 1280 && Geometry().height == 800; })) << "F: full screen";
  Key("f");
  ASSERT_TRUE(WaitUntil([&] { return Geometry().width == geometry.width; })) << "F again: the window";

  Key("F2");
  std::vector<std::string> forms;
  ASSERT_TRUE(WaitUntil([&] { return !(forms = test::FindWindows("^Tolvane .+", 0ms)).empty(); }))
      << "F2 opens the settings window";
  const auto form = test::GeometryOf(forms.front());
  EXPECT_EQ(form.width, 640) << "the settings form's design size";
  EXPECT_EQ(form.height, 480);
  test::RunProcess({"xdotool", "windowactivate", "--sync", forms.front()});
  Key("Escape");
  EXPECT_TRUE(WaitUntil([&] { return test::FindWindows("^Tolvane .+", 0ms).empty(); })) << "Escape closes it";

  test::RunProcess({"xdotool", "windowactivate", "--sync", window_});
  const auto paused = test::MediaOf(window_);
  ASSERT_TRUE(paused.has_value());
  Key("space");
  ASSERT_TRUE(WaitUntil([&] { return PlayedPast(clip, paused->timeMs); })) << "Space resumes";
  Key("space");

  run->Terminate();
  ASSERT_EQ(run->WaitExit(), 0);
  // It played no longer than the program ran.
  const auto ran = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  const std::string settings = Settings();
  EXPECT_EQ(IniValue(settings, "AutoResumeFile"), clip.string());
  const long position = std::atol(IniValue(settings, "AutoResumePos").c_str());
  EXPECT_GE(position, 15000) << "three steps of 5 s forward";
  EXPECT_LE(position, 15000 + ran.count());
  EXPECT_TRUE(fs::is_regular_file(home_.settings_folder() / "PlayList.pls"));
}

TEST_F(TolvaneLoop, AClipWithNothingToPlayNextStopsOnItsFirstFrame) {
  // One red second, then blue ones, alone in its folder: nothing follows it.
  test::TempDir media;
  const fs::path clip = media.path() / "clip.mkv";
  fs::copy_file(test::GeneratedMedia("tolvane_red_then_blue_11s.mkv",
                                     {"-f", "lavfi", "-i", "color=c=red:s=320x180:r=25:d=1", "-f", "lavfi", "-i",
                                      "color=c=blue:s=320x180:r=25:d=10", "-filter_complex",
                                      "[0:v][1:v]concat=n=2:v=1:a=0", "-c:v", "libx264", "-preset", "veryfast",
                                      "-pix_fmt", "yuv420p"}),
                clip);
  auto run = Start({"--media", clip.string()});
  ASSERT_FALSE(window_.empty());
  const auto geometry = Geometry();
  const auto middle = [&] {
    return test::Shoot({geometry.x + geometry.width / 2, geometry.y + geometry.height / 2, 1, 1}).at(0, 0);
  };
  const auto red = [](uint32_t rgb) { return (rgb >> 16 & 0xFF) > 180 && (rgb & 0xFF) < 80; };
  ASSERT_TRUE(WaitUntil([&] { return PlayedPast(clip, 1000); })) << "the clip plays past its first second";
  ASSERT_TRUE(WaitUntil([&] {
    const auto media = test::MediaOf(window_);
    return media && media->path == clip.string() && !media->playing;
  })) << "its end stops it";
  EXPECT_TRUE(WaitUntil([&] { return red(middle()); })) << "its end brings the first frame back";
  // Paused there: the red second is not played through again.
  EXPECT_TRUE(WaitUntil([&] { return !Playing(); })) << "paused";
  EXPECT_TRUE(test::HoldsUntil([&] { return red(middle()); }, std::chrono::steady_clock::now() + 2500ms))
      << "still on the first frame";
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

// A few seconds of film with a cue over all of it in a subtitle file named otherwise than the
// film, which the user named on the command line or chose in the subtitle dialog: the film's
// end rests on its first picture, and Space plays it again with the cue.
TEST_F(TolvaneLoop, AFilmPlayedAgainAfterItsEndKeepsTheSubtitleTheUserChose) {
  test::ZenityOnPath dialogs;
  struct Case {
    const char* what;
    bool dialog;
  };
  for (const Case& c : {Case{"named on the command line", false}, Case{"chosen in the subtitle dialog", true}}) {
    SCOPED_TRACE(c.what);
    test::TempDir media;
    const fs::path film = media.path() / "film.mp4";
    fs::copy_file(test::GeneratedMedia("tolvane_grey_4s.mp4", {"-f", "lavfi", "-i", "color=c=gray:s=320x180:r=25:d=4",
                                                               "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
                                                               "yuv420p"}),
                  film);
    const fs::path subtitle = media.path() / "other name.srt";
    std::ofstream(subtitle) << "1\n00:00:00,000 --> 00:00:10,000\nNapis wybrany\n\n";
    std::vector<std::string> arguments = {"--media", film.string()};
    if (!c.dialog) arguments.insert(arguments.end(), {"--subtitle", subtitle.string()});
    auto run = Start(arguments);
    ASSERT_FALSE(window_.empty());
    if (c.dialog) {
      dialogs.Choose(subtitle);
      ASSERT_TRUE(test::WaitForPlayedPast(window_, 0));
      test::RunProcess({"xdotool", "windowactivate", "--sync", window_});
      Key("ctrl+shift+o");
    }
    const auto cueShown = [&] { return test::SubtitleImagesOf(window_).value_or(0) > 0; };
    ASSERT_TRUE(WaitUntil(cueShown)) << "the cue shows";
    ASSERT_TRUE(WaitUntil([&] { return PlayedPast(film, 2000); }));
    ASSERT_TRUE(WaitUntil([&] {
      const auto open = test::MediaOf(window_);
      return open && open->path == film.string() && !open->playing && open->timeMs < 1000;
    })) << "its end rests on its first picture";
    test::RunProcess({"xdotool", "windowactivate", "--sync", window_});
    Key("space");
    ASSERT_TRUE(WaitUntil([&] {
      const auto open = test::MediaOf(window_);
      return open && open->playing;
    })) << "Space plays it again";
    EXPECT_TRUE(WaitUntil(cueShown)) << "with the cue";
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
  }
}

TEST_F(TolvaneLoop, TheSubtitleSizeChosenInTheSubtitleLookPanelIsSaved) {
  auto run = Start({"--media", MovingClip().string()});
  ASSERT_FALSE(window_.empty());
  // The bottom panel's subtitle-look button opens the panel; its size slider is dragged
  // past its right end.
  ASSERT_TRUE(test::ClickNode(window_, "btSetSub"));
  ASSERT_TRUE(test::PointAtNode(window_, "NapisyWielkosc")) << "the subtitle-look panel";
  const auto slider = test::FindNode(window_, "NapisyWielkosc");
  ASSERT_TRUE(slider.has_value());
  test::RunProcess({"xdotool", "mousedown", "1", "mousemove", "--window", slider->window,
                    std::to_string(slider->area.x + slider->area.width + 40),
                    std::to_string(slider->area.y + slider->area.height / 2), "mouseup", "1"});
  // Escape comes after the drag: once the panel went, the drag was taken.
  Key("Escape");
  ASSERT_TRUE(WaitUntil([&] { return !test::FindNode(window_, "PanelSetNapisy"); })) << "Escape closes the panel";
  run->Terminate();
  ASSERT_EQ(run->WaitExit(), 0);
  EXPECT_EQ(IniValue(Settings(), "FontVol"), "250") << "the largest size, not the one the program started with";
}

// A size chosen while the film stands paused on a cue reaches that cue at once: the still
// picture's cue is drawn anew, taller, with no seek and no later cue, also when a drag brings
// a size while the playback library still redraws the paused picture for the one before.
TEST_F(TolvaneLoop, ASubtitleSizeChosenWhilePausedReachesTheCueOnScreen) {
  test::TempDir media;
  const fs::path film = media.path() / "film.mkv";
  fs::copy_file(MovingClip(), film);
  std::ofstream(media.path() / "film.srt") << "1\n00:00:00,000 --> 00:00:30,000\nNapis przez caly film\n";
  auto run = Start({"--media", film.string()});
  ASSERT_FALSE(window_.empty());
  const auto tallest = [&] { return test::SubtitleHeightOf(window_).value_or(0); };
  ASSERT_TRUE(WaitUntil([&] { return tallest() > 0; })) << "the cue shows";
  Key("space");
  ASSERT_TRUE(WaitUntil([&] {
    const auto open = test::MediaOf(window_);
    return open && !open->playing;
  })) << "paused";
  const int before = tallest();
  ASSERT_GT(before, 0) << "the cue shows while paused";
  ASSERT_TRUE(test::ClickNode(window_, "btSetSub"));
  ASSERT_TRUE(test::PointAtNode(window_, "NapisyWielkosc")) << "the subtitle-look panel";
  const auto slider = test::FindNode(window_, "NapisyWielkosc");
  ASSERT_TRUE(slider.has_value());
  ASSERT_EQ(slider->text, "100") << "the size the program started with";
  // Pressed in its middle, the pointer there: one size, whose redraw of the cue the program
  // starts at once. Drawn past the right end as soon as the program took the first: the
  // largest size, while the playback library still redraws the paused picture for the first.
  test::RunProcess({"xdotool", "mousedown", "1"});
  ASSERT_TRUE(WaitUntil([&] { return test::NodeText(window_, "NapisyWielkosc") != "100"; }))
      << "the press chose a size";
  test::RunProcess({"xdotool", "mousemove", "--window", slider->window,
                    std::to_string(slider->area.x + slider->area.width + 40),
                    std::to_string(slider->area.y + slider->area.height / 2), "mouseup", "1"});
  ASSERT_TRUE(WaitUntil([&] { return test::NodeText(window_, "NapisyWielkosc") == "250"; }))
      << "the largest size is chosen; the slider shows " << test::NodeText(window_, "NapisyWielkosc").value_or("none");
  // Two and a half times the size it started with; a size on the way there does not count.
  EXPECT_TRUE(WaitUntil([&] { return tallest() >= 2 * before; }))
      << "the cue is " << tallest() << " pixels tall, " << before << " before the largest size was chosen";
  const auto open = test::MediaOf(window_);
  EXPECT_TRUE(open && !open->playing) << "still paused";
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

// With nothing open the volume popup shows the stored volume, the one the next media opens
// with, and not the playback library's, which has none to give. 73 is neither the form's own
// value nor the library's nothing.
TEST_F(TolvaneLoop, WithNothingOpenTheVolumePopupShowsTheStoredVolume) {
  WriteSettings("SelLang=Polski\r\nVolume=73\r\n");
  auto run = Start({});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(test::ClickNode(window_, "BtVolume"));
  EXPECT_TRUE(WaitUntil([&] { return test::NodeShown(window_, "SliderVolume"); })) << "the popup shows";
  EXPECT_TRUE(WaitUntil([&] { return test::NodeText(window_, "SliderVolume") == std::optional<std::string>("73"); }))
      << "it shows " << test::NodeText(window_, "SliderVolume").value_or("nothing");
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

// The picture and subtitle-look panels are read at their first use: a save before it keeps
// the stored values (the picture's kept, as the settings ask), and the panels, once shown,
// show them and keep them too.
TEST_F(TolvaneLoop, StoredPictureAndSubtitleValuesAreKeptWhetherTheirPanelsWereShownOrNot) {
  fs::create_directories(home_.settings_folder());
  std::ofstream(home_.settings_folder() / "SettingsX.ini")
      << "[General]\r\nBright=true\r\n[ColorControl]\r\nBrightness=2.4\r\nContrast=-0.4\r\nSaturation=1.8\r\n"
         "[Subtitle]\r\nVerticalPercent=90\r\nFontShadow=6\r\n";
  const auto expectStored = [&](const std::string& when) {
    const std::string settings = Settings();
    EXPECT_NEAR(std::atof(IniValue(settings, "Brightness").c_str()), 2.4, 1e-6) << when;
    EXPECT_NEAR(std::atof(IniValue(settings, "Contrast").c_str()), -0.4, 1e-6) << when;
    EXPECT_NEAR(std::atof(IniValue(settings, "Saturation").c_str()), 1.8, 1e-6) << when;
    EXPECT_EQ(IniValue(settings, "VerticalPercent"), "90") << when;
    EXPECT_EQ(IniValue(settings, "FontShadow"), "6") << when;
  };
  const fs::path clip = MovingClip();
  {
    auto run = Start({"--media", clip.string()});
    ASSERT_FALSE(window_.empty());
    run->Terminate();
    ASSERT_EQ(run->WaitExit(), 0);
  }
  expectStored("saved before the panels were shown");
  {
    auto run = Start({"--media", clip.string()});
    ASSERT_FALSE(window_.empty());
    // The media menu's picture group, its colour row: the picture panel.
    ASSERT_TRUE(WaitUntil([&] {
      test::ClickWindowMiddle(window_);
      return WaitUntil([&] { return test::NodeShown(window_, "MScreenMode"); }, 5s) &&
             test::ClickNode(window_, "MScreenMode") &&
             WaitUntil([&] { return test::NodeShown(window_, "MColorControl"); }, 5s) &&
             test::ClickNode(window_, "MColorControl") &&
             WaitUntil([&] { return test::NodeShown(window_, "SliderBright"); }, 5s);
    })) << "the picture panel";
    // Its first showing is listed after the click that asked for it.
    const auto first = test::FirstShownOf(window_, "PanelColorControl");
    ASSERT_TRUE(first.has_value());
    EXPECT_GT(first->inputMs, 0);
    EXPECT_GE(first->shownMs, first->inputMs);
    EXPECT_FALSE(test::FirstShownOf(window_, "PanelSetNapisy").has_value()) << "not shown yet";
    ASSERT_TRUE(test::ClickNode(window_, "btSetSub"));
    ASSERT_TRUE(WaitUntil([&] { return test::NodeShown(window_, "NapisyPoziom"); })) << "the subtitle-look panel";
    run->Terminate();
    ASSERT_EQ(run->WaitExit(), 0);
  }
  expectStored("saved after the panels were shown");
}

// The settings form is read when it is first shown: a save before that keeps the stored
// general options, subtitle settings and voice-over account and language, and the form, once
// shown, shows them and a subtitle size chosen before it was (a save while it is open reads
// the form back).
TEST_F(TolvaneLoop, StoredSettingsAreKeptWhetherTheSettingsFormWasShownOrNot) {
  fs::create_directories(home_.settings_folder());
  std::ofstream(home_.settings_folder() / "SettingsX.ini")
      << "[General]\r\nOneWindow=true\r\nShowPreview=false\r\nSkipBackTime=9\r\n"
         "[Subtitle]\r\nFontVol=150\r\nCSubLang=de\r\n"
         "[Lector]\r\neRozoziZIUserEmail=ktos@example.com\r\neRozoziZIUserCode=1234\r\ncLectorLang=nl\r\n"
         "cLectorInsertAudioTrack=true\r\n";
  const auto expectStored = [&](const std::string& when, const std::string& fontVol) {
    const std::string settings = Settings();
    for (const auto& [key, value] : {std::pair{"OneWindow", "true"}, std::pair{"ShowPreview", "false"},
                                     std::pair{"SkipBackTime", "9"}, std::pair{"CSubLang", "de"},
                                     std::pair{"eRozoziZIUserEmail", "ktos@example.com"},
                                     std::pair{"eRozoziZIUserCode", "1234"}, std::pair{"cLectorLang", "nl"},
                                     std::pair{"cLectorInsertAudioTrack", "true"}}) {
      EXPECT_EQ(IniValue(settings, key), value) << key << ", " << when;
    }
    EXPECT_EQ(IniValue(settings, "FontVol"), fontVol) << when;
  };
  const fs::path clip = MovingClip();
  {
    auto run = Start({"--media", clip.string()});
    ASSERT_FALSE(window_.empty());
    run->Terminate();
    ASSERT_EQ(run->WaitExit(), 0);
  }
  expectStored("saved before the settings form was shown", "150");
  {
    auto run = Start({"--media", clip.string()});
    ASSERT_FALSE(window_.empty());
    // The largest subtitle size, chosen in the subtitle-look panel before the form was shown.
    ASSERT_TRUE(test::ClickNode(window_, "btSetSub"));
    ASSERT_TRUE(test::PointAtNode(window_, "NapisyWielkosc")) << "the subtitle-look panel";
    const auto slider = test::FindNode(window_, "NapisyWielkosc");
    ASSERT_TRUE(slider.has_value());
    test::RunProcess({"xdotool", "mousedown", "1", "mousemove", "--window", slider->window,
                      std::to_string(slider->area.x + slider->area.width + 40),
                      std::to_string(slider->area.y + slider->area.height / 2), "mouseup", "1"});
    Key("Escape");
    ASSERT_TRUE(WaitUntil([&] { return !test::FindNode(window_, "PanelSetNapisy"); })) << "Escape closes the panel";
    EXPECT_FALSE(test::FirstShownOf(window_, "frmSetup").has_value()) << "not shown yet";
    Key("F2");
    ASSERT_TRUE(WaitUntil([&] { return test::NodeShown(window_, "TabGeneral"); })) << "F2 shows the settings form";
    const auto first = test::FirstShownOf(window_, "frmSetup");
    ASSERT_TRUE(first.has_value());
    EXPECT_GE(first->shownMs, first->inputMs);
    // Saved with the form open: what it shows is what is written.
    run->Terminate();
    ASSERT_EQ(run->WaitExit(), 0);
  }
  expectStored("saved while the settings form was open", "250");
}

TEST_F(TolvaneLoop, WithAutoResumeARestartResumesAndNoAutoresumeOpensNothing) {
  WriteSettings("AutoResume=true\r\n");
  const fs::path clip = MovingClip();
  {
    auto run = Start({"--media", clip.string()});
    ASSERT_FALSE(window_.empty());
    ASSERT_TRUE(WaitUntil([&] { return PlayedPast(clip, 0); })) << "the clip plays";
    // A step of 5 s forward: a place that a restart which forgot it would take seconds to reach.
    Key("Right");
    ASSERT_TRUE(WaitUntil([&] { return PlayedPast(clip, 5000); })) << "Right steps forward";
    run->Terminate();
    ASSERT_EQ(run->WaitExit(), 0);
  }
  const long first = SavedResumePosition();
  ASSERT_GT(first, 5000);
  {
    const auto started = std::chrono::steady_clock::now();
    auto run = Start({});
    ASSERT_FALSE(window_.empty());
    EXPECT_TRUE(WaitUntil([&] { return Opened(clip); })) << "the remembered media opens";
    run->Terminate();
    ASSERT_EQ(run->WaitExit(), 0);
    const auto ran = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    EXPECT_EQ(IniValue(Settings(), "AutoResumeFile"), clip.string()) << "the remembered media opened";
    EXPECT_GE(SavedResumePosition(), first) << "from where it stopped";
    EXPECT_LE(SavedResumePosition(), first + ran.count()) << "played no longer than the program ran";
  }
  {
    auto run = Start({"--no-autoresume"});
    ASSERT_FALSE(window_.empty());
    // What a start opens it opens before its first pass; the logo shows while nothing is open.
    std::optional<test::ProbedMedia> listed;
    ASSERT_TRUE(WaitUntil([&] { return (listed = test::MediaOf(window_)).has_value(); })) << "the first pass is listed";
    EXPECT_EQ(listed->path, "") << "nothing is open";
    EXPECT_TRUE(test::NodeShown(window_, "ImageTOLLogo")) << "the empty window's logo";
    run->Terminate();
    ASSERT_EQ(run->WaitExit(), 0);
  }
  EXPECT_EQ(IniValue(Settings(), "AutoResumeFile"), "") << "nothing was opened";
}

// A resume target near the start lies within reach of the time the playback library reports
// as it starts, from before the resume seek took effect. A quit in the program's first passes,
// before the player has come to the target, keeps the target; one after it played on keeps its
// time. Each start quits as soon as its window shows, while the library is still starting; the
// seek and that report cross at a moment no test can choose, so the program is started a few
// times.
TEST_F(TolvaneLoop, AQuitBeforeAResumeNearTheStartIsReachedKeepsItsTarget) {
  const fs::path clip = MovingClip();
  constexpr long kTarget = 1100;
  for (int start = 1; start <= 5; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    fs::remove(home_.settings_folder() / "Autoresume.ini");
    WriteSettings("AutoResume=true\r\nAutoResumeFile=" + clip.string() + "\r\nAutoResumePos=" +
                  std::to_string(kTarget) + "\r\n");
    const auto started = std::chrono::steady_clock::now();
    auto run = Start({});
    ASSERT_FALSE(window_.empty());
    run->Terminate();
    ASSERT_EQ(run->WaitExit(), 0);
    const auto ran = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    EXPECT_EQ(IniValue(Settings(), "AutoResumeFile"), clip.string()) << "the remembered media is kept";
    EXPECT_GE(SavedResumePosition(), kTarget) << "the target, or where it played on to from there\n" << Settings();
    EXPECT_LE(SavedResumePosition(), kTarget + ran.count()) << "played no longer than the program ran";
  }
}

TEST_F(TolvaneLoop, TheStatusTextGoesAfter2500Milliseconds) {
  auto run = Start({});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(WaitUntil([&] { return !StatusShown(); })) << "the start's hint goes";
  // A shortcut's feedback: A names the next aspect ratio in the status line. A busy machine
  // may take longer between two looks than the text lasts: the probe keeps what it showed.
  const size_t shownBefore = test::StatusTexts(window_).size();
  const auto pressed = std::chrono::steady_clock::now();
  test::RunProcess({"xdotool", "key", "a"});
  ASSERT_TRUE(WaitUntil([&] { return test::StatusTexts(window_).size() > shownBefore; })) << "the feedback shows";
  // The program took the key after it was pressed, so the text is there 2500 ms after that.
  EXPECT_TRUE(test::HoldsUntil([&] { return StatusShown(); }, pressed + 2500ms)) << "shown for 2500 ms";
  EXPECT_TRUE(WaitUntil([&] { return !StatusShown(); })) << "then gone";
  // A click on the status line opens the OSD text settings: the text then stays. A busy
  // machine may take longer to click it than the line lasts: then A shows it again.
  const auto open = [&] { return test::NodeShown(window_, "PanelOSDTextSet"); };
  auto again = std::chrono::steady_clock::now();
  ASSERT_TRUE(WaitUntil([&] {
    if (open()) return true;
    if (test::ClickNodeNow(window_, "PanelOSDText")) {
      // Clicked again only once the line went: a second click would close the settings.
      WaitUntil([&] { return open() || !test::FindNode(window_, "PanelOSDText"); });
    } else {
      again = std::chrono::steady_clock::now();
      test::RunProcess({"xdotool", "key", "a"});
    }
    return false;
  })) << "the OSD text settings open";
  EXPECT_TRUE(test::HoldsUntil([&] { return StatusShown(); }, again + 3500ms))
      << "kept while the OSD text settings are open";
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

TEST_F(TolvaneLoop, AnUnreadableFileShowsAFailureInTheStatusLineAndNothingFollows) {
  test::TempDir media;
  std::string garbage = "\x1A\x45\xDF\xA3";  // the EBML signature Matroska files begin with
  std::srand(7);
  for (int i = 0; i < 200000; ++i) garbage.push_back(static_cast<char>(std::rand() & 0xFF));
  const fs::path unreadable = media.Write("garbage.mkv", garbage);
  {
    auto run = Start({"--media", MovingClip().string()});
    ASSERT_FALSE(window_.empty());
    ASSERT_TRUE(WaitUntil([&] { return PlayedPast(MovingClip(), 0); })) << "the clip plays";
    EXPECT_FALSE(StatusShown()) << "a clip that plays shows no status text";
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
  }
  auto run = Start({"--media", unreadable.string()});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(WaitUntil([&] { return !test::StatusTexts(window_).empty(); })) << "the unreadable file's failure text";
  // A status text lasts 2.5 s; a countdown would go on.
  ASSERT_TRUE(WaitUntil([&] { return !StatusShown(); })) << "the text goes";
  const size_t said = test::StatusTexts(window_).size();
  EXPECT_TRUE(test::HoldsUntil([&] { return !StatusShown(); }, std::chrono::steady_clock::now() + 1500ms))
      << "no countdown or other text follows";
  EXPECT_EQ(test::StatusTexts(window_).size(), said) << "not even for a moment";
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

TEST_F(TolvaneLoop, F12WritesASnapshotBesideTheMediaWhenSetSo) {
  fs::create_directories(home_.settings_folder());
  std::ofstream(home_.settings_folder() / "SettingsX.ini") << "[General]\r\nSnapShotDest=true\r\n";
  test::TempDir media;
  const fs::path clip = media.path() / "clip.mkv";
  fs::copy_file(MovingClip(), clip);
  auto run = Start({"--media", clip.string()});
  ASSERT_FALSE(window_.empty());
  // Before its first frame a media has nothing to take: F12 waits until it has played a while.
  ASSERT_TRUE(WaitUntil([&] { return PlayedPast(clip, 1000); })) << "the clip plays";
  Key("F12");
  // Written whole before the status line tells it is ready.
  fs::path written;
  ASSERT_TRUE(WaitUntil([&] {
    for (const auto& entry : fs::directory_iterator(media.path())) {
      if (entry.path().filename().string().rfind("clip.mkv_snapshot", 0) == 0) written = entry.path();
    }
    return !written.empty() && test::NodeShown(window_, "PanelOSDText");
  })) << "a snapshot beside the clip";
  EXPECT_EQ(written.extension(), ".jpg");
  EXPECT_EQ(test::RunProcess({"identify", "-format", "%m %w %h", written.string()}).output, "JPEG 320 180");
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

// The established TCP connections of the process to the port on 127.0.0.1.
int ConnectionsTo(pid_t pid, int port) {
  const std::string out =
      test::RunProcess({"ss", "-tnpH", "state", "established", "dst", "127.0.0.1:" + std::to_string(port)}).output;
  int count = 0;
  for (size_t at = out.find("pid=" + std::to_string(pid) + ","); at != std::string::npos;
       at = out.find("pid=" + std::to_string(pid) + ",", at + 1)) {
    ++count;
  }
  return count;
}

TEST_F(TolvaneLoop, AStreamIsReplacedByALocalFileAndItsPlayerLetGo) {
  const fs::path stream = MovingClip();
  const fs::path local = test::GeneratedMedia("tolvane_blue_10s.mkv", {"-f", "lavfi", "-i",
                                                                       "color=c=0x2040E0:s=320x180:d=10", "-c:v",
                                                                       "libx264", "-pix_fmt", "yuv420p"});
  // The server sends the start of the clip and then holds the connection open.
  test::FakeServer server("tests/playback/stalling_media_service.py",
                          {"--file", stream.string(), "--stall-after", "400000"});
  const std::string address = server.base_url() + "/stall/clip.mkv";
  auto run = Start({"--media", address});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(WaitUntil([&] { return ConnectionsTo(run->pid(), server.port()) > 0 && PlayedPast(address, 0); }))
      << "the stream plays";
  Key("F3");
  // The text goes to the dialog once it is there and has the focus.
  ASSERT_TRUE(test::UrlDialogTakesTyping()) << "F3 opens the address dialog";
  test::RunProcess({"xdotool", "type", "--delay", "20", local.string()});
  Key("Return");
  EXPECT_TRUE(WaitUntil([&] { return PlayedPast(local, 0); })) << "the local file plays";
  EXPECT_TRUE(WaitUntil([&] { return ConnectionsTo(run->pid(), server.port()) == 0; }))
      << "the stream's player was stopped and let go";
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

}  // namespace
