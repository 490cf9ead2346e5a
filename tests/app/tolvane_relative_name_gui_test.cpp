// The real program started on a film named relatively, as a terminal user starts it from the
// film's folder, under a private X server with a window manager: what it remembers names the
// film from anywhere, so a later start from another folder resumes it and keeps it among the
// recent files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test::IniSection;
using test::IniValue;

TEST(TolvaneRelativeName, AFilmNamedRelativelyIsRememberedByItsWholeNameAndResumesFromAnotherFolder) {
  test::PrivateXvfb x(1280, 800);
  test::WindowManager wm;
  test::TolvaneHome home;
  home.WritePolishSettings("AutoResume=true\r\n");
  test::TempDir films;
  test::TempDir elsewhere;
  const std::string name = "Wbudowane napisy.mkv";
  const fs::path film = films.path() / name;
  fs::copy_file(test::MovingClip(), film);
  const auto settings = [&] { return test::ReadAll(home.settings_folder() / "SettingsX.ini"); };

  long long savedMs = 0;
  {
    std::string window;
    auto run = test::StartWithMainWindow(home, {"--media", name}, window, films.path());
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(test::WaitForPlayedPast(window, 6000));
    const auto media = test::MediaOf(window);
    ASSERT_TRUE(media.has_value());
    EXPECT_EQ(media->path, film.string()) << "opened by its whole name";
    run->Terminate();
    ASSERT_EQ(run->WaitExit(), 0);
    EXPECT_EQ(IniValue(settings(), "AutoResumeFile"), film.string()) << settings();
    EXPECT_EQ(IniSection(settings(), "LastOpenList"), std::vector<std::string>{film.string()}) << settings();
    const std::string resume = test::ReadAll(home.settings_folder() / "Autoresume.ini");
    EXPECT_NE(resume.find(film.string() + "="), std::string::npos) << resume;
    savedMs = std::atoll(IniValue(settings(), "AutoResumePos").c_str());
    ASSERT_GE(savedMs, 6000) << settings();
  }
  {
    std::string window;
    auto run = test::StartWithMainWindow(home, {}, window, elsewhere.path());
    ASSERT_FALSE(window.empty());
    std::optional<test::ProbedMedia> media;
    ASSERT_TRUE(test::WaitUntil([&] { return (media = test::MediaOf(window)) && !media->path.empty(); }));
    EXPECT_EQ(media->path, film.string());
    // From the start it would be a pass or two into the film when first listed; resumed, it
    // is there or on its way there (the resume's target, which the panels show meanwhile).
    EXPECT_GE(std::max(media->timeMs, media->shownMs), savedMs / 2) << "the film resumes";
    run->Terminate();
    ASSERT_EQ(run->WaitExit(), 0);
  }
  EXPECT_EQ(IniSection(settings(), "LastOpenList"), std::vector<std::string>{film.string()})
      << "the recent files stay: " << settings();
}

}  // namespace
