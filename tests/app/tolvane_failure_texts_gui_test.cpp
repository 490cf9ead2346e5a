// The real program, under a private X server with a window manager, tells a failure in its own
// words and in the interface language: a media file the playback library is never given (a
// Matroska file nested too deep for its reader) and a file dialog whose tool fails. The
// library's and the tool's English words go only to the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/form_probe.h"
#include "tests/app/screen_text.h"
#include "tests/app/tolvane_program.h"
#include "tests/libvlc-additions/ebml_builder.h"
#include "tests/platform/scoped_environment.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test::WaitUntil;

constexpr int kMessagePoints = 15;

// Chapters nested thousands deep, which the library's Matroska reader would follow until its
// stack overflows: the program refuses the file before the library opens it.
std::string TooDeepMatroska() {
  using namespace test::ebml;
  std::string atoms = Uint(kChapterUid, 7);
  for (int i = 0; i < 5000; ++i) atoms = Element(kChapterAtom, atoms);
  return Header() + Master(kSegment, {Info(), Element(kChapters, Element(kEditionEntry, atoms))});
}

struct Language {
  const char* name;  // SelLang
  const char* damaged;
  const char* action_failed;
};
constexpr Language kLanguages[] = {
    {"Polski", "Plik jest uszkodzony albo nie zawiera nic, co program umie odtworzyć.",
     "Nie udało się wykonać wybranej akcji"},
    {"english", "The file is damaged or holds nothing the program can play.",
     "The chosen action could not be carried out"},
};

class TolvaneFailureTexts : public ::testing::Test {
 protected:
  // Each language on a home of its own: nothing one run leaves (a resume point) meets the next.
  std::unique_ptr<test::TolvaneRun> Start(const test::TolvaneHome& home, const Language& language,
                                          std::vector<std::string> arguments) {
    fs::create_directories(home.settings_folder());
    std::ofstream(home.settings_folder() / "SettingsX.ini") << "[General]\r\nSelLang=" << language.name << "\r\n";
    window_.clear();
    return test::StartWithMainWindow(home, std::move(arguments), window_);
  }
  // The node shows `text`, as the program holds it and drawn as one line of white text as
  // wide as `text` at that size.
  bool NodeShows(const char* node, const std::string& text, int points) const {
    const auto found = test::FindNode(window_, node);
    if (!found || !found->shown || found->text != text) return false;
    const auto shot = test::ShootNode(window_, node);
    return shot && test::ShowsText(*shot, text, points);
  }

  test::PrivateXvfb x_{1280, 800};
  test::WindowManager wm_;
  test::TempDir media_;
  std::string window_;
};

TEST_F(TolvaneFailureTexts, AFileTheLibraryIsNotGivenIsToldInTheInterfaceLanguage) {
  const fs::path refused = media_.Write("zagnieżdżony.mkv", TooDeepMatroska());
  for (const Language& language : kLanguages) {
    const test::TolvaneHome home;
    auto run = Start(home, language, {"--media", refused.string()});
    ASSERT_FALSE(window_.empty()) << language.name;
    // The status line holds a text for 2.5 s, less than a busy machine may take between two
    // looks: the probe keeps what it showed.
    EXPECT_TRUE(WaitUntil([&] { return test::StatusShowed(window_, language.damaged); }))
        << language.name << ": the status line never said \"" << language.damaged << "\"";
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0) << language.name;
  }
}

TEST_F(TolvaneFailureTexts, AFileDialogThatFailsIsToldInTheInterfaceLanguage) {
  // The file dialog is a zenity that fails as a broken installation does; never a portal.
  test::TempDir tools;
  const fs::path runs = tools.path() / "runs";
  const fs::path zenity =
      tools.Write("zenity", "#!/bin/sh\necho ran >> '" + runs.string() + "'\necho 'Gtk-WARNING: broken' >&2\nexit 5\n");
  fs::permissions(zenity, fs::perms::owner_all);
  test::ScopedEnvironment environment;
  const char* path = std::getenv("PATH");
  environment.Set("PATH", (tools.path().string() + ":" + (path ? path : "/usr/bin:/bin")).c_str());
  environment.Set("DBUS_SESSION_BUS_ADDRESS", nullptr);

  for (const Language& language : kLanguages) {
    const test::TolvaneHome home;
    auto run = Start(home, language, {"--media", test::MovingClip().string()});
    ASSERT_FALSE(window_.empty()) << language.name;
    ASSERT_TRUE(test::WaitForPlayedPast(window_, 0)) << language.name << ": the clip plays";
    // The subtitle file dialog.
    const size_t asked = test::ReadAll(runs).size();
    test::RunProcess({"xdotool", "windowactivate", "--sync", window_});
    test::RunProcess({"xdotool", "key", "ctrl+shift+o"});
    ASSERT_TRUE(WaitUntil([&] { return test::ReadAll(runs).size() > asked; })) << language.name << ": the dialog";
    EXPECT_TRUE(WaitUntil([&] { return NodeShows("MessageText", language.action_failed, kMessagePoints); }))
        << language.name << ": the message box never said \"" << language.action_failed << "\"";
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0) << language.name;
  }
}

}  // namespace
