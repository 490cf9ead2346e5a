// The real program's password lock under a private X server with a window manager, driven by
// xdotool: a lock or unlock it did not live to finish is settled when its file is next opened,
// and F10 sets a password only on a media opened from a local location, telling the user so
// for a file on a network volume. A film unlocked for playback is locked again however the
// program ends, also beside a second run on the same settings.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/password_controller.h"
#include "tests/app/form_probe.h"
#include "tests/app/screen_text.h"
#include "tests/app/tolvane_program.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::WaitUntil;
using test::Reddish;
using test::Bluish;

constexpr int kMessagePoints = 15;
constexpr char kLocalOnly[] = "Hasło można ustawić tylko dla plików lokalnych.";

// Thirty seconds of one colour, copied into `folder` under `name`.
fs::path ColourFile(const test::TempDir& folder, const std::string& name, const std::string& colour) {
  const fs::path file = folder.path() / name;
  fs::copy_file(test::GeneratedMedia("tolvane_" + colour + "_30s.mkv",
                                     {"-f", "lavfi", "-i", "color=c=" + colour + ":s=320x180:r=25:d=30", "-c:v",
                                      "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"}),
                file);
  return file;
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The 16 bytes a general-form lock appends: the password field, then the first 8 bytes.
std::string Trailer(const std::string& original, const std::string& password) {
  const auto field = player_core::PasswordController::EncodePassword(password);
  return std::string(field.begin(), field.end()) + original.substr(0, 8);
}

// The journal line of a change of `file` from or to `unlockedLength` bytes.
std::string JournalLine(const fs::path& file, size_t unlockedLength) {
  struct stat st {};
  EXPECT_EQ(stat(file.c_str(), &st), 0) << file;
  return std::to_string(static_cast<uint64_t>(st.st_dev)) + " " + std::to_string(static_cast<uint64_t>(st.st_ino)) +
         " " + std::to_string(unlockedLength);
}


class TolvanePassword : public ::testing::Test {
 protected:
  std::unique_ptr<test::TolvaneRun> Start(std::vector<std::string> arguments) {
    home_.WritePolishSettings();
    return test::StartWithMainWindow(home_, std::move(arguments), window_);
  }
  void Activate() const { test::RunProcess({"xdotool", "windowactivate", "--sync", window_}); }
  void Key(const std::string& key) const { test::RunProcess({"xdotool", "key", key}); }
  static bool UrlDialogGone() { return test::FindWindows("^Tolvane .+URL$", 0ms).empty(); }
  static bool PasswordAsked() { return !test::FindWindows("^Tolvane .+Has", 0ms).empty(); }
  // Opens a location from the URL dialog: F3, the text typed over the last address (which
  // the field offers selected), Return.
  void OpenFromUrlDialog(const std::string& location) {
    Activate();
    Key("F3");
    ASSERT_TRUE(test::UrlDialogTakesTyping());
    test::RunProcess({"xdotool", "type", "--delay", "20", location});
    Key("Return");
    ASSERT_TRUE(WaitUntil(UrlDialogGone)) << location;
  }
  bool CentreBecomes(const std::function<bool(uint32_t)>& wanted) const {
    return test::PictureBecomes(window_, wanted);
  }
  // The message box shows `text`, as the program holds it and drawn as wide as it is.
  bool MessageShows(const std::string& text) const {
    const auto message = test::FindNode(window_, "MessageText");
    if (!message || !message->shown || message->text != text) return false;
    const auto shot = test::ShootNode(window_, "MessageText");
    return shot && test::ShowsText(*shot, text, kMessagePoints);
  }
  fs::path Journal() const { return home_.settings_folder() / "PasswordLock.journal"; }

  test::PrivateXvfb x_{1280, 800};
  test::WindowManager wm_;
  test::TolvaneHome home_;
  std::string window_;
};

// The program ended between the steps of a general-form lock or unlock, leaving the journal
// line that names the file. The journal does not tell a lock from an unlock, and it needs
// not: an interrupted lock (after its trailer) and an interrupted unlock (after its first
// bytes were put back) leave the same bytes, the trailer behind the original; a lock ended
// after its marker and an unlock ended before its first write leave the locked file.
TEST_F(TolvanePassword, ALockOrUnlockCutShortIsSettledWhenItsFileIsOpened) {
  test::TempDir media;
  const fs::path cut = ColourFile(media, "przerwany.mkv", "red");
  const fs::path locked = ColourFile(media, "zamkniety.mkv", "blue");
  const std::string cutOriginal = test::ReadAll(cut);
  const std::string lockedOriginal = test::ReadAll(locked);
  WriteBytes(cut, cutOriginal + Trailer(cutOriginal, "tajne"));
  const std::string lockedBytes =
      "TOL2    " + lockedOriginal.substr(8) + Trailer(lockedOriginal, "tajne");
  WriteBytes(locked, lockedBytes);
  fs::create_directories(home_.settings_folder());
  WriteBytes(Journal(), JournalLine(cut, cutOriginal.size()) + "\n" + JournalLine(locked, lockedOriginal.size()) +
                            "\n");

  auto run = Start({"--media", cut.string()});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(CentreBecomes(Reddish)) << "the film plays";
  EXPECT_TRUE(test::ReadAll(cut) == cutOriginal) << "the trailer is cut off: " << fs::file_size(cut) << " bytes";
  EXPECT_EQ(test::ReadAll(Journal()), JournalLine(locked, lockedOriginal.size()) + "\n")
      << "only the line of the file not opened yet is left";

  OpenFromUrlDialog(locked.string());
  ASSERT_TRUE(WaitUntil(PasswordAsked)) << "the locked film asks for its password";
  EXPECT_TRUE(test::ReadAll(locked) == lockedBytes) << "a locked film stays locked";
  EXPECT_FALSE(fs::exists(Journal())) << "no line is left";

  run->Terminate();
  ASSERT_EQ(run->WaitExit(), 0);
  EXPECT_TRUE(test::ReadAll(cut) == cutOriginal);
  EXPECT_TRUE(test::ReadAll(locked) == lockedBytes);
}

// A film on a network volume is opened by its file URL, which never asks for a password: F10
// tells the user that passwords are for local files and changes nothing. A local film named by
// its file URL is opened from its path, so F10 sets its password.
TEST_F(TolvanePassword, APasswordIsSetOnlyOnAFilmOpenedFromALocalLocation) {
  test::TempDir media;
  const fs::path remote = ColourFile(media, "sieciowy.mkv", "red");
  const fs::path local = ColourFile(media, "lokalny.mkv", "blue");
  const std::string remoteOriginal = test::ReadAll(remote);
  const std::string localOriginal = test::ReadAll(local);
  home_.SetVariable("LD_PRELOAD", TL_REMOTE_VOLUME_PRELOAD);
  home_.SetVariable("TL_REMOTE_PATH", remote.string());
  // A sanitizer's run time wants to be the first library; the preload is loaded before it.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  home_.SetVariable("ASAN_OPTIONS", std::string(sanitizer ? sanitizer : "") + ":verify_asan_link_order=0");

  auto run = Start({"--media", remote.string()});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(CentreBecomes(Reddish)) << "the film on the network volume plays";
  Activate();
  Key("F10");
  EXPECT_TRUE(WaitUntil([&] { return MessageShows(kLocalOnly); }))
      << "the message box never said \"" << kLocalOnly << "\"";
  EXPECT_FALSE(PasswordAsked()) << "no password is asked for";
  ASSERT_TRUE(test::ClickNode(window_, "ConfirmAccept"));
  ASSERT_TRUE(WaitUntil([&] { return !test::NodeShown(window_, "MessageText"); }));

  OpenFromUrlDialog("file://" + local.string());
  ASSERT_TRUE(CentreBecomes(Bluish)) << "the local film plays";
  Activate();
  Key("F10");
  EXPECT_TRUE(WaitUntil(PasswordAsked)) << "the password of a local film is asked for";
  EXPECT_FALSE(test::NodeShown(window_, "MessageText"));

  run->Terminate();
  ASSERT_EQ(run->WaitExit(), 0);
  EXPECT_TRUE(test::ReadAll(remote) == remoteOriginal) << "the film on the network volume is not locked";
  EXPECT_TRUE(test::ReadAll(local) == localOriginal) << "no password was given for the local film";
}

}  // namespace

// The remembered media is locked: its password is asked at the start, and the user quits
// while the question shows. The remembered file and its place are kept for the next start.
TEST_F(TolvanePassword, AQuitWhileTheRememberedMediaAsksItsPasswordKeepsItAndItsPlace) {
  test::TempDir media;
  const fs::path locked = ColourFile(media, "zamkniety.mkv", "blue");
  const std::string original = test::ReadAll(locked);
  WriteBytes(locked, "TOL2    " + original.substr(8) + Trailer(original, "tajne"));
  home_.WritePolishSettings("AutoResume=true\r\nAutoResumeFile=" + locked.string() + "\r\nAutoResumePos=12000\r\n");
  auto run = test::StartWithMainWindow(home_, {}, window_);
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(WaitUntil(PasswordAsked)) << "the remembered film asks for its password";
  run->Terminate();
  ASSERT_EQ(run->WaitExit(), 0);
  const std::string settings = test::ReadAll(home_.settings_folder() / "SettingsX.ini");
  EXPECT_EQ(test::IniValue(settings, "AutoResumeFile"), locked.string()) << settings;
  EXPECT_EQ(test::IniValue(settings, "AutoResumePos"), "12000") << settings;
}

namespace {

// The X server and its window manager for one run: a lost display ends both.
struct Desktop {
  std::unique_ptr<test::PrivateXvfb> x = std::make_unique<test::PrivateXvfb>(1280, 800);
  std::unique_ptr<test::WindowManager> wm = std::make_unique<test::WindowManager>();
};

bool PasswordAskedNow() { return !test::FindWindows("^Tolvane .+Has", 0ms).empty(); }

// Starts the program on `film`, which asks for its password; types it there.
std::unique_ptr<test::TolvaneRun> OpenLocked(const test::TolvaneHome& home, const fs::path& film,
                                             const std::string& password, std::string& window) {
  auto run = test::StartWithMainWindow(home, {"--media", film.string()}, window);
  const std::vector<std::string> dialogs = test::FindWindows("^Tolvane .+Has");
  if (window.empty() || dialogs.empty()) return run;
  test::RunProcess({"xdotool", "windowactivate", "--sync", dialogs.front()});
  if (!test::WaitForTyping(dialogs.front())) return run;
  test::RunProcess({"xdotool", "type", "--delay", "20", password});
  test::RunProcess({"xdotool", "key", "Return"});
  return run;
}

// A blue film in `media`, locked with the password "tajne".
struct LockedFilm {
  explicit LockedFilm(const test::TempDir& media)
      : film(ColourFile(media, "zamkniety.mkv", "blue")),
        original(test::ReadAll(film)),
        bytes("TOL2    " + original.substr(8) + Trailer(original, "tajne")) {
    WriteBytes(film, bytes);
  }
  // The program started on it from `home` (`run`, showing `window`) and given its password: it
  // plays, unlocked on disk.
  void OpensAndPlaysUnlocked(const test::TolvaneHome& home, std::unique_ptr<test::TolvaneRun>& run,
                             std::string& window) const {
    run = OpenLocked(home, film, "tajne", window);
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(test::WaitForPlayedPast(window, 1000)) << "the right password opens the film, which plays";
    ASSERT_TRUE(test::ReadAll(film) == original) << "unlocked while it plays";
  }
  // The program started on it from `home`: it asks for the password, the film locked as it was,
  // and a quit leaves it so.
  void AskedAtStartAndStaysLocked(const test::TolvaneHome& home) const {
    std::string window;
    auto run = test::StartWithMainWindow(home, {"--media", film.string()}, window);
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(WaitUntil(PasswordAskedNow)) << "the start asks for the film's password";
    EXPECT_TRUE(test::ReadAll(film) == bytes) << "the film is locked as it was: starts with \""
                                              << test::ReadAll(film).substr(0, 8) << "\"";
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
    EXPECT_TRUE(test::ReadAll(film) == bytes) << "and stays so";
  }
  fs::path film;
  std::string original;
  std::string bytes;  // as locked
};

// A locked film in a home of its own, and the run that opens it with its password and plays
// it unlocked once Start is called (under a desktop the test keeps).
struct FilmPlayedUnlocked {
  FilmPlayedUnlocked() { home.WritePolishSettings(); }
  void Start() { locked.OpensAndPlaysUnlocked(home, run, window); }
  test::TolvaneHome home;
  test::TempDir media;
  LockedFilm locked{media};
  std::string window;
  std::unique_ptr<test::TolvaneRun> run;
};

// A locked film, unlocked for playback by its password, is locked again however the program
// ends: at once on a quit, a hangup or a lost display, and at the next start after a kill,
// which nothing can act on. The film is then byte for byte what it was locked.
TEST(TolvanePasswordEnds, AFilmUnlockedForPlaybackIsLockedAgainHoweverTheProgramEnds) {
  struct Case {
    const char* what;
    std::function<void(Desktop&, test::TolvaneRun&)> end;
    bool lockedAtTheEnd;  // else only at the next start
  };
  const Case cases[] = {
      {"a quit", [](Desktop&, test::TolvaneRun& run) { run.Terminate(); }, true},
      {"a hangup", [](Desktop&, test::TolvaneRun& run) { kill(run.pid(), SIGHUP); }, true},
      {"a lost display", [](Desktop& desktop, test::TolvaneRun&) { desktop.x->End(); }, true},
      {"a kill", [](Desktop&, test::TolvaneRun& run) { kill(run.pid(), SIGKILL); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FilmPlayedUnlocked played;
    const LockedFilm& locked = played.locked;
    const fs::path& film = locked.film;
    {
      Desktop desktop;
      ASSERT_NO_FATAL_FAILURE(played.Start());
      c.end(desktop, *played.run);
      ASSERT_TRUE(played.run->WaitExit().has_value()) << "the program ends";
      if (c.lockedAtTheEnd) {
        EXPECT_TRUE(test::ReadAll(film) == locked.bytes) << "locked again as the program ended: starts with \""
                                                    << test::ReadAll(film).substr(0, 8) << "\"";
      }
    }
    Desktop desktop;
    locked.AskedAtStartAndStaysLocked(played.home);
  }
}

}  // namespace

namespace {

// A program killed while its film plays unlocked, and started again at once, while the killed
// one is still listed: its parent (this test) has not reaped it. The new run locks the film
// before anything opens it and asks for its password; a quit leaves it locked.
TEST(TolvanePasswordEnds, AStartRightAfterAKillLocksTheFilmTheKilledRunLeftUnlocked) {
  FilmPlayedUnlocked played;
  Desktop desktop;
  ASSERT_NO_FATAL_FAILURE(played.Start());
  ASSERT_EQ(kill(played.run->pid(), SIGKILL), 0);
  std::this_thread::sleep_for(300ms);
  played.locked.AskedAtStartAndStaysLocked(played.home);
  EXPECT_EQ(played.run->WaitExit(), -SIGKILL) << "the killed run, reaped only now";
}

}  // namespace

namespace {

// The windows named by `pattern` that the run shows, waiting up to `within` for one.
std::vector<std::string> WindowsOf(const test::TolvaneRun& run, const std::string& pattern,
                                   std::chrono::milliseconds within = test::kHangBound) {
  std::vector<std::string> mine;
  WaitUntil(
      [&] {
        mine.clear();
        for (const std::string& window : test::FindWindows(pattern, 0ms)) {
          const std::string pid = test::RunProcess({"xdotool", "getwindowpid", window}).output;
          if (pid.substr(0, pid.find('\n')) == std::to_string(run.pid())) mine.push_back(window);
        }
        return !mine.empty();
      },
      within);
  return mine;
}

// A second run on the same settings while the first plays the film it unlocked, and then the
// two end in turn, one of them killed: the second asks for the film's password as the first
// did, and once every run has ended the film is locked, byte for byte as it was.
TEST(TolvanePasswordEnds, ASecondRunBesideTheOneThatUnlockedTheFilmNeitherPlaysItUnaskedNorLeavesItUnlocked) {
  struct Case {
    const char* what;
    bool secondOnTheFilm;  // else the second run opens nothing
    bool firstKilled;      // else it quits
  };
  const Case cases[] = {
      {"the second on the film, the first quits first", true, false},
      {"the second on the film, the first killed", true, true},
      {"the second on nothing, the first killed", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FilmPlayedUnlocked played;
    const test::TolvaneHome& home = played.home;
    const LockedFilm& locked = played.locked;
    {
      Desktop desktop;
      ASSERT_NO_FATAL_FAILURE(played.Start());
      test::TolvaneRun& first = *played.run;
      // The same settings folder and the same user's configuration, where the records of the
      // films waiting for their locks lie; a probe of its own, which the first's does not
      // overwrite ten times a second while it plays.
      test::TolvaneHome beside;
      fs::remove_all(beside.path() / "config");
      fs::create_directory_symlink(home.path() / "config", beside.path() / "config");
      std::vector<std::string> arguments = {"--config-dir", home.config_dir().string()};
      if (c.secondOnTheFilm) arguments.insert(arguments.end(), {"--media", locked.film.string()});
      test::TolvaneRun second(beside, arguments);
      ASSERT_FALSE(WindowsOf(second, "^Tolvane$").empty());
      if (c.secondOnTheFilm) {
        const std::vector<std::string> dialogs = WindowsOf(second, "^Tolvane .+Has");
        EXPECT_FALSE(dialogs.empty()) << "the second run asks for the password of the film the first unlocked";
        if (!dialogs.empty()) {
          test::RunProcess({"xdotool", "windowactivate", "--sync", dialogs.front()});
          ASSERT_TRUE(test::WaitForTyping(dialogs.front()));
          test::RunProcess({"xdotool", "type", "--delay", "20", "tajne"});
          test::RunProcess({"xdotool", "key", "Return"});
          const std::vector<std::string> windows = WindowsOf(second, "^Tolvane$");
          ASSERT_FALSE(windows.empty());
          EXPECT_TRUE(test::WaitForPlayedPast(windows.front(), 1000)) << "given the password, it plays";
        }
      }
      if (c.firstKilled) {
        ASSERT_EQ(kill(first.pid(), SIGKILL), 0);
      } else {
        first.Terminate();
      }
      ASSERT_TRUE(first.WaitExit().has_value());
      second.Terminate();
      ASSERT_EQ(second.WaitExit(), 0);
      EXPECT_TRUE(test::ReadAll(locked.film) == locked.bytes)
          << "locked once every run has ended: starts with \"" << test::ReadAll(locked.film).substr(0, 8) << "\"";
    }
    Desktop desktop;
    locked.AskedAtStartAndStaysLocked(home);
  }
}

}  // namespace
