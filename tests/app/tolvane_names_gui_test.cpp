// The real program on files whose names are not plain ASCII, under a private X server with a
// window manager, driven by xdotool: Polish letters under the C and the UTF-8 locale, and a
// byte that is no UTF-8, which must still reach the file while the title shows U+FFFD.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/platform/scoped_environment.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test::WaitUntil;
using test::Bluish;
using test::WhitePixels;

// Pixels of the light grey a cue is drawn in, antialiased at the picture's small size.
int LightPixels(const test::Screenshot& shot) {
  int n = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const uint32_t rgb = shot.at(x, y);
      n += (rgb >> 16 & 0xFF) > 150 && (rgb >> 8 & 0xFF) > 150 && (rgb & 0xFF) > 150;
    }
  }
  return n;
}


class TolvaneNames : public ::testing::Test {
 protected:
  std::unique_ptr<test::TolvaneRun> Start(const test::TolvaneHome& home, std::vector<std::string> arguments) {
    window_.clear();
    return test::StartWithMainWindow(home, std::move(arguments), window_);
  }
  test::WindowGeometry Geometry() const { return test::GeometryOf(window_); }
  // The status line came to show a text that holds `part`.
  bool StatusShowedWith(const std::string& part) const {
    for (const std::string& text : test::StatusTexts(window_)) {
      if (text.find(part) != std::string::npos) return true;
    }
    return false;
  }
  // Where a cue is drawn over the picture, above the bottom panel.
  test::WindowGeometry CueArea() const {
    const auto g = Geometry();
    return {g.x + g.width / 5, g.y + g.height * 3 / 5, g.width * 3 / 5, g.height * 3 / 10};
  }
  // What the program says it plays and said in its status line, for a failure's message.
  std::string Seen() const {
    std::string seen = "\n  the program plays: ";
    const auto media = test::MediaOf(window_);
    seen += media ? "\"" + media->path + "\" at " + std::to_string(media->timeMs) + " ms" +
                        (media->playing ? "" : ", not playing")
                  : "nothing listed";
    for (const std::string& text : test::StatusTexts(window_)) seen += "\n  said: " + text;
    return seen;
  }
  bool PictureIsBlue() const {
    return WaitUntil([&] {
      const auto g = Geometry();
      return Bluish(test::Shoot({g.x + g.width / 2, g.y + g.height / 2, 1, 1}).at(0, 0));
    });
  }
  // The file name in the middle of the top panel, as the program holds it and as it is drawn
  // once the panel, kept open by the pointer resting on it beside the name, has come to rest.
  struct Titled {
    std::string text;
    test::Screenshot drawn;
  };
  std::optional<Titled> Title() const {
    const auto g = Geometry();
    const test::WindowGeometry title{g.x + 150, g.y + 4, g.width - 300, 26};
    test::RunProcess({"xdotool", "mousemove", std::to_string(g.x + 100), std::to_string(g.y + 40)});
    test::RunProcess({"xdotool", "mousemove", std::to_string(g.x + 100), std::to_string(g.y + 20)});
    Titled titled;
    const bool seen = WaitUntil([&] {
      const auto name = test::FindNode(window_, "LabelFileName");
      if (!name || !name->shown || name->text.empty()) return false;
      titled = {name->text, test::Shoot(title)};
      // Listed shown, the panel was drawn at rest; still so after the picture, it was taken
      // of the panel at rest.
      return test::NodeShown(window_, "LabelFileName") && WhitePixels(titled.drawn) >= 20;
    });
    return seen ? std::optional<Titled>(titled) : std::nullopt;
  }
  // Starts the program, waits for the blue clip's picture and ends the program, which must have
  // lived until then.
  void ExpectBluePictureThenEnd(const test::TolvaneHome& home, std::vector<std::string> arguments,
                                const char* what) {
    auto run = Start(home, std::move(arguments));
    ASSERT_FALSE(window_.empty()) << what;
    EXPECT_TRUE(PictureIsBlue()) << what << Seen();
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0) << what;
  }
  static void MakeFile(const fs::path& path) {
    fs::create_directories(path.parent_path());
    fs::copy_file(test::BlueClip(), path);
  }

  test::PrivateXvfb x_{1280, 800};
  test::WindowManager wm_;
  test::TolvaneHome home_;
  std::string window_;
};

TEST_F(TolvaneNames, APolishNamePlaysAndTheInformationKeyShowsItsBoxUnderEitherLocale) {
  test::TempDir media;
  const fs::path clip = media.path() / "Zażółć gęślą.mkv";
  MakeFile(clip);
  for (const char* locale : {"C", "C.UTF-8"}) {
    test::ScopedEnvironment environment;
    environment.Set("LC_ALL", locale);
    auto run = Start(home_, {"--media", clip.string()});
    ASSERT_FALSE(window_.empty()) << locale;
    ASSERT_TRUE(PictureIsBlue()) << locale << ": the file plays" << Seen();
    test::RunProcess({"xdotool", "windowactivate", "--sync", window_});
    test::RunProcess({"xdotool", "key", "i"});
    // The box begins with the time and the 30 s the clip lasts, and is made only once the
    // media's name was read.
    EXPECT_TRUE(WaitUntil([&] { return StatusShowedWith("/00:00:30"); }))
        << locale << ": the information box shows";
    EXPECT_TRUE(PictureIsBlue()) << locale << ": the file still plays" << Seen();
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0) << locale << ": the program lived until it was asked to end";
  }
}

// A name with the byte FF, in a folder with Polish letters, opens (no "Nie można odczytać
// pliku."), its title is the one of a file that holds U+FFFD in its name, a restart with
// automatic resume opens it again where it was quit, and the recent files open it too.
TEST_F(TolvaneNames, ANameWithTheByteFFPlaysTitledWithAReplacementCharacterAndIsResumed) {
  test::TempDir media;
  const fs::path folder = media.path() / "Półka żółw";
  const fs::path byte_ff = folder / "film\xff.mkv";
  const fs::path replacement = media.path() / "other" / "film\xef\xbf\xbd.mkv";
  // As the program lists an open media: U+FFFD for the byte.
  const std::string listed = (folder / "film\xef\xbf\xbd.mkv").string();
  MakeFile(byte_ff);
  MakeFile(replacement);
  fs::create_directories(home_.settings_folder());
  std::ofstream(home_.settings_folder() / "SettingsX.ini") << "[General]\r\nAutoResume=true\r\n";
  const auto played = [&](long long ms) {
    const auto open = test::MediaOf(window_);
    return open && open->path == listed && open->playing && open->timeMs > ms;
  };

  std::optional<Titled> byte_title;
  {
    auto run = Start(home_, {"--media", byte_ff.string()});
    ASSERT_FALSE(window_.empty());
    ASSERT_TRUE(PictureIsBlue()) << "the file with the byte FF plays" << Seen();
    byte_title = Title();
    // A step of 5 s forward: a place a restart that forgot it would take seconds to reach.
    test::RunProcess({"xdotool", "windowactivate", "--sync", window_});
    test::RunProcess({"xdotool", "key", "Right"});
    ASSERT_TRUE(WaitUntil([&] { return played(5000); })) << "Right steps forward" << Seen();
    run->Terminate();
    ASSERT_EQ(run->WaitExit(), 0);
  }
  std::optional<Titled> replacement_title;
  {
    const test::TolvaneHome other;
    auto run = Start(other, {"--media", replacement.string()});
    ASSERT_FALSE(window_.empty());
    ASSERT_TRUE(PictureIsBlue()) << Seen();
    replacement_title = Title();
    run->Terminate();
    ASSERT_EQ(run->WaitExit(), 0);
  }
  ASSERT_TRUE(byte_title.has_value()) << "a title shows";
  ASSERT_TRUE(replacement_title.has_value());
  EXPECT_EQ(byte_title->text, replacement_title->text);
  EXPECT_NE(byte_title->text.find("film\xef\xbf\xbd"), std::string::npos) << byte_title->text;
  if (byte_title->drawn.rgb != replacement_title->drawn.rgb) {
    const fs::path folder = fs::temp_directory_path();
    byte_title->drawn.SavePng(folder / "tolvane_title_byte_ff.png");
    replacement_title->drawn.SavePng(folder / "tolvane_title_replacement.png");
    ADD_FAILURE() << "the title differs from the one of the file named with U+FFFD; see tolvane_title_*.png in "
                  << folder;
  }

  // Where the first run was quit; each later open of the file starts there or further on.
  const auto resumePosition = [&] {
    return std::atol(test::IniValue(test::ReadAll(home_.settings_folder() / "SettingsX.ini"), "AutoResumePos").c_str());
  };
  const long quitAt = resumePosition();
  ASSERT_GT(quitAt, 5000);
  {
    auto run = Start(home_, {});
    ASSERT_FALSE(window_.empty());
    std::optional<test::ProbedMedia> first;
    ASSERT_TRUE(WaitUntil([&] {
      first = test::MediaOf(window_);
      return first && first->path == listed && first->playing;
    })) << "the remembered file with the byte FF opens again" << Seen();
    EXPECT_GE(first->timeMs, quitAt - 100) << "where it was quit (the listing keeps whole tenths)";
    EXPECT_TRUE(PictureIsBlue()) << Seen();
    run->Terminate();
    ASSERT_EQ(run->WaitExit(), 0);
  }
  const long resumedAt = resumePosition();
  EXPECT_GE(resumedAt, quitAt);
  {
    auto run = Start(home_, {"--no-autoresume"});
    ASSERT_FALSE(window_.empty());
    ASSERT_TRUE(test::ClickNode(window_, "BtOpen")) << "the open button";
    ASSERT_TRUE(test::ClickNode(window_, "MLastOpen")) << "the open menu";
    ASSERT_TRUE(test::WaitForNode(window_, "__recent:file:0")) << "the recent files";
    EXPECT_NE(test::NodeText(window_, "__recent:file:0.text").value_or("").find("film\xef\xbf\xbd"), std::string::npos)
        << "the file is listed";
    ASSERT_TRUE(test::ClickNode(window_, "__recent:file:0"));
    std::optional<test::ProbedMedia> first;
    EXPECT_TRUE(WaitUntil([&] {
      first = test::MediaOf(window_);
      return first && first->path == listed && first->playing;
    })) << "the recent files open it" << Seen();
    EXPECT_TRUE(PictureIsBlue()) << Seen();
    run->Terminate();
    ASSERT_EQ(run->WaitExit(), 0);
  }
}

// The next-file chain steps from an episode to the next one in a folder, both named with the
// byte FF.
TEST_F(TolvaneNames, TheNextEpisodeInAFolderNamedWithTheByteFFFollows) {
  test::TempDir media;
  const fs::path first = media.path() / "Serial\xff" / "Show\xff S01E01.mkv";
  fs::create_directories(first.parent_path());
  fs::copy_file(test::GeneratedMedia("tolvane_red_2s.mkv", {"-f", "lavfi", "-i", "color=c=red:s=320x180:r=25:d=2",
                                                            "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
                                                            "yuv420p"}),
                first);
  MakeFile(first.parent_path() / "Show\xff S01E02.mkv");
  ExpectBluePictureThenEnd(home_, {"--media", first.string()}, "the second episode plays after the first");
}

// The names a file system holds that are no UTF-8, each as a movie's name and as the name of a
// subtitle added beside an ordinary movie: the program starts, plays the picture, shows the
// cue and ends when asked.
TEST_F(TolvaneNames, NamesThatAreNoUtf8PlayAndShowTheirSubtitle) {
  const struct {
    const char* what;
    std::string stem;
  } names[] = {
      {"the bytes FF FE", "\xff\xfe"},
      {"Windows-1250 (\"\xc5\x81\xc3\xb3" "d\xc5\xba\")", "\xa3\xf3" "d\x9f"},
      {"an overlong \"/\"", "a\xc0\xaf" "b"},
      {"an encoded surrogate", "s\xed\xa0\x80"},
  };
  test::TempDir media;
  const fs::path ordinary = media.path() / "film.mkv";
  MakeFile(ordinary);
  for (const auto& name : names) {
    const fs::path movie = media.path() / (name.stem + ".mkv");
    MakeFile(movie);
    ExpectBluePictureThenEnd(home_, {"--media", movie.string()}, name.what);

    const fs::path subtitle = media.path() / (name.stem + ".srt");
    std::ofstream(subtitle) << "1\n00:00:00,000 --> 00:00:30,000\nNapis z nazwy\n\n";
    auto run = Start(home_, {"--media", ordinary.string(), "--subtitle", subtitle.string()});
    ASSERT_FALSE(window_.empty()) << name.what;
    EXPECT_TRUE(PictureIsBlue()) << name.what << Seen();
    EXPECT_TRUE(WaitUntil([&] { return LightPixels(test::Shoot(CueArea())) > 50; }))
        << name.what << ": the subtitle shows";
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0) << name.what;
  }
}

// A settings folder named with a byte that is no UTF-8 ("--config-dir") holds the settings.
TEST_F(TolvaneNames, ASettingsFolderNamedWithTheByteFFHoldsTheSettings) {
  test::TempDir media;
  const fs::path clip = media.path() / "film.mkv";
  MakeFile(clip);
  const fs::path config = home_.path() / "ustawienia\xff";
  test::TolvaneRun run(home_, {"--config-dir", config.string(), "--media", clip.string()});
  const std::vector<std::string> windows = test::MainWindowsOf(run, home_);
  ASSERT_FALSE(windows.empty()) << "the program starts";
  window_ = windows.front();
  EXPECT_TRUE(PictureIsBlue()) << Seen();
  run.Terminate();
  EXPECT_EQ(run.WaitExit(), 0);
  EXPECT_NE(test::ReadAll(config / "Tolvane" / "SettingsX.ini").find("AutoResumeFile=" + clip.string() + "\r\n"),
            std::string::npos);
}

}  // namespace
