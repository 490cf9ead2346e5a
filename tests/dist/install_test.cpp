// The installation as a packager or a user meets it: `cmake --install` of this build into a
// temporary prefix gives the application folder, a `tolvane` launcher that opens a given file
// through --media (and adds nothing without one) and a valid desktop entry for media files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class Install : public ::testing::Test {
 protected:
  void SetUp() override {
    // A space in the prefix: every path the installation writes must survive it.
    prefix_ = dir_.path() / "usr local";
    const auto installed = test::RunProcess({TL_CMAKE_COMMAND, "--install", TL_BINARY_DIR, "--prefix",
                                             prefix_.string()}, true);
    ASSERT_EQ(installed.exit_code, 0) << installed.output;
  }
  fs::path App() const { return prefix_ / "lib" / "tolvane" / "TolvaneX.app" / "Contents"; }
  fs::path Launcher() const { return prefix_ / "bin" / "tolvane"; }
  std::string DesktopEntry() const {
    return test::ReadAll(prefix_ / "share" / "applications" / "tolvane.desktop");
  }

  test::TempDir dir_;
  fs::path prefix_;
};

bool Executable(const fs::path& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) == 0111;
}

// The value of a key of the desktop entry; empty when missing.
std::string DesktopValue(const std::string& entry, const std::string& key) {
  std::istringstream lines(entry);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return {};
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

TEST_F(Install, PlacesTheApplicationFolderTheLauncherTheDesktopEntryAndTheIcon) {
  EXPECT_TRUE(Executable(App() / "MacOS" / "TolvaneX"));
  EXPECT_TRUE(fs::is_regular_file(App() / "Frameworks" / "libtolvane_vlc.so"));
  for (const char* plugin : {"libtolvane_cvpx_plugin.so", "libtolvane_vt_avcodec_plugin.so",
                             "libtolvane_viz_tap_plugin.so"}) {
    EXPECT_TRUE(fs::is_regular_file(App() / "Frameworks" / "plugins" / plugin)) << plugin;
  }
  for (const char* asset : {"fmx/UnitMain.fmx", "fmx/UnitOpenURL.fmx", "forms/GenericMessage.fmx", "Vozuzeru.rov",
                            "DudJetbg.png", "icons/TolvaneX.png"}) {
    EXPECT_TRUE(fs::is_regular_file(App() / "Resources" / "assets" / asset)) << asset;
  }
  EXPECT_TRUE(fs::is_directory(App() / "Resources" / "assets" / "licenses"));
  EXPECT_TRUE(Executable(Launcher()));
  EXPECT_TRUE(fs::is_regular_file(prefix_ / "share" / "icons" / "hicolor" / "256x256" / "apps" / "tolvane.png"));
  EXPECT_FALSE(DesktopEntry().empty());
  // The installed program finds its libraries in its own folder, never in this build tree.
  const auto dynamic = test::RunProcess({"readelf", "-d", (App() / "MacOS" / "TolvaneX").string()});
  EXPECT_NE(dynamic.output.find("[$ORIGIN/../Frameworks]"), std::string::npos) << dynamic.output;
  EXPECT_EQ(dynamic.output.find(TL_BINARY_DIR), std::string::npos) << dynamic.output;
}

TEST_F(Install, TheLauncherStartsTheInstalledProgram) {
  const auto help = test::RunProcess({Launcher().string(), "--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.output,
            "Tolvane [--media <file>] [--subtitle <file>] [--video-decode auto|cpu|hardware] [--sdr]\n"
            "Host SDL/Metal. Spacja: pauza, strzałki: przewijanie. F2: Setup, F3: URL, F11: pełny ekran.\n");
  // A bare --media is the player's command-line error: it ends with 1 before any window.
  EXPECT_EQ(test::RunProcess({Launcher().string(), "--media"}).exit_code, 1);
}

// The launcher tools/play.sh starts, beside the build's application folder.
TEST(BuildLauncher, StartsTheBuiltProgram) {
  const auto help = test::RunProcess({std::string(TL_BINARY_DIR) + "/tolvane", "--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.output.rfind("Tolvane [--media <file>]", 0), 0u) << help.output;
}

TEST_F(Install, TheLauncherHandsAGivenFileOverWithMediaAndOptionsUnchanged) {
  // A stand-in program that prints the arguments it gets, one per line.
  const fs::path program = App() / "MacOS" / "TolvaneX";
  fs::remove(program);
  test::TempDir scratch;
  fs::copy_file(scratch.Write("TolvaneX", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done\n"), program);
  fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  const struct {
    std::vector<std::string> given;
    std::vector<std::string> passed;
  } cases[] = {
      {{}, {}},
      {{"film.mkv"}, {"--media", "film.mkv"}},
      {{"/a b/$(x) 'c'.mp4"}, {"--media", "/a b/$(x) 'c'.mp4"}},
      {{""}, {}},
      {{"--sdr", "film.mkv"}, {"--sdr", "--media", "film.mkv"}},
      {{"--config-dir", "cfg", "film.mkv"}, {"--config-dir", "cfg", "--media", "film.mkv"}},
      {{"--media", "--sdr"}, {"--media", "--sdr"}},
      {{"--subtitle", "napisy.srt", "--video-decode", "cpu", "film.mkv"},
       {"--subtitle", "napisy.srt", "--video-decode", "cpu", "--media", "film.mkv"}},
      {{"--help"}, {"--help"}},
      {{"--media"}, {"--media"}},
      {{"--no-autoresume"}, {"--no-autoresume"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {Launcher().string()};
    argv.insert(argv.end(), c.given.begin(), c.given.end());
    const auto run = test::RunProcess(argv);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(Split(run.output, '\n'), c.passed) << ::testing::PrintToString(c.given);
  }
}

TEST_F(Install, TheDesktopEntryIsValidAndOffersThePlayerForMediaOnly) {
  const std::string entry = DesktopEntry();
  EXPECT_EQ(DesktopValue(entry, "Exec"), "\"" + Launcher().string() + "\" %f");
  EXPECT_EQ(DesktopValue(entry, "Type"), "Application");
  const auto types = Split(DesktopValue(entry, "MimeType"), ';');
  ASSERT_FALSE(types.empty());
  for (const auto& type : types) {
    EXPECT_TRUE(type.rfind("video/", 0) == 0 || type.rfind("audio/", 0) == 0) << type;
  }
  if (test::RunProcess({"sh", "-c", "command -v desktop-file-validate"}).exit_code != 0) {
    GTEST_SKIP() << "desktop-file-validate is not installed";
  }
  const auto valid = test::RunProcess(
      {"desktop-file-validate", (prefix_ / "share" / "applications" / "tolvane.desktop").string()}, true);
  EXPECT_EQ(valid.exit_code, 0) << valid.output;
  EXPECT_EQ(valid.output, "") << "no hints or warnings either";
}

}  // namespace
