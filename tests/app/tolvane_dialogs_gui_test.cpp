// The real program's own windows as the window manager and the keyboard meet them, under a
// private X server with openbox, driven by xdotool: the form windows' titles, the password
// dialog's keys on a copy of a clip it locks and unlocks, and the question whether the
// service languages follow a new interface language.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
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
using namespace std::chrono_literals;
using test::WaitUntil;
using test::Reddish;
using test::Bluish;

fs::path RedClip() {
  return test::GeneratedMedia("tolvane_red_30s.mkv", {"-f", "lavfi", "-i", "color=c=red:s=320x180:r=25:d=30", "-c:v",
                                                      "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"});
}

// One red second, then blue ones: back on red, the clip has ended and stopped on its first frame.
fs::path RedThenBlueClip() {
  return test::GeneratedMedia("tolvane_red_then_blue_11s.mkv",
                              {"-f", "lavfi", "-i", "color=c=red:s=320x180:r=25:d=1", "-f", "lavfi", "-i",
                               "color=c=blue:s=320x180:r=25:d=10", "-filter_complex", "[0:v][1:v]concat=n=2:v=1:a=0",
                               "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"});
}


// The window manager's name of a window as xprop prints it in a UTF-8 locale.
std::string NetWmName(const std::string& window) {
  std::string line =
      test::RunProcess({"env", "LC_ALL=C.UTF-8", "xprop", "-id", window, "_NET_WM_NAME"}).output;
  while (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

// The system's message box: the one window named "Tolvane" that has no class, with its place
// on the screen (the window manager's frame not included).
struct SystemBox {
  std::string id;
  test::WindowGeometry geometry;
};
std::optional<SystemBox> FindSystemBox() {
  std::istringstream lines(test::RunProcess({"xwininfo", "-root", "-tree"}).output);
  for (std::string line; std::getline(lines, line);) {
    const size_t name = line.find("\"Tolvane\": ()");
    if (name == std::string::npos) continue;
    SystemBox box;
    std::istringstream(line) >> box.id;
    int x = 0, y = 0;
    if (std::sscanf(line.c_str() + name, "\"Tolvane\": () %dx%d+%d+%d +%d+%d", &box.geometry.width,
                    &box.geometry.height, &x, &y, &box.geometry.x, &box.geometry.y) == 6) {
      return box;
    }
  }
  return std::nullopt;
}

bool Inside(const test::WindowGeometry& outer, int x, int y, int width, int height) {
  return x >= outer.x && y >= outer.y && x + width <= outer.x + outer.width && y + height <= outer.y + outer.height;
}
bool Meets(const test::WindowGeometry& a, int x, int y, int width, int height) {
  return x < a.x + a.width && a.x < x + width && y < a.y + a.height && a.y < y + height;
}

// The X window ids an xprop line names ("NAME(WINDOW): window id # 0x400002, 0x800007"), in order.
std::vector<unsigned long> WindowIds(const std::string& line) {
  std::vector<unsigned long> ids;
  for (size_t at = line.find("0x"); at != std::string::npos; at = line.find("0x", at + 2)) {
    ids.push_back(std::stoul(line.substr(at), nullptr, 16));
  }
  return ids;
}
std::string RootProperty(const std::string& property) {
  return test::RunProcess({"xprop", "-root", property}).output;
}
int DesktopCount() {
  const std::string line = RootProperty("_NET_NUMBER_OF_DESKTOPS");  // "NAME(CARDINAL) = 4"
  const size_t equals = line.find('=');
  return equals == std::string::npos ? 0 : std::atoi(line.c_str() + equals + 1);
}

// The first bytes of a file.
std::string Head(const fs::path& file, size_t count) { return test::ReadAll(file).substr(0, count); }

class TolvaneDialogs : public ::testing::Test {
 protected:
  std::unique_ptr<test::TolvaneRun> Start(std::vector<std::string> arguments) {
    return test::StartWithMainWindow(home_, std::move(arguments), window_);
  }
  void Activate(const std::string& window) const {
    test::RunProcess({"xdotool", "windowactivate", "--sync", window});
  }
  // The program takes its keys in their order: a key sent after another needs no pause.
  static void Key(const std::string& key) { test::RunProcess({"xdotool", "key", key}); }
  static void Type(const std::string& text) { test::RunProcess({"xdotool", "type", "--delay", "40", text}); }
  // Escape in a form window once the program has drawn it: it lists the windows it drew.
  void EscapeFrom(const std::string& window) const {
    EXPECT_TRUE(WaitUntil([&] {
      const auto listed = test::ProbedWindows(window_);
      return std::find(listed.begin(), listed.end(), window) != listed.end();
    })) << "the program never drew " << window;
    Activate(window);
    Key("Escape");
  }
  // The one visible window whose name matches, once there is one.
  static std::string Window(const std::string& pattern) {
    const auto found = test::FindWindows(pattern);
    return found.empty() ? std::string() : found.front();
  }
  static bool Gone(const std::string& pattern) {
    return WaitUntil([&] { return test::FindWindows(pattern, 0ms).empty(); });
  }
  bool CentreBecomes(const std::function<bool(uint32_t)>& wanted) const {
    return test::PictureBecomes(window_, wanted, 0.25);
  }
  // What the program says it plays, for a failure's message.
  std::string Seen() const {
    const auto media = test::MediaOf(window_);
    if (!media) return "\n  the program lists no media";
    return "\n  the program plays \"" + media->path + "\" at " + std::to_string(media->timeMs) + " ms" +
           (media->playing ? "" : ", paused or stopped");
  }
  // The program plays `media`, past `timeMs` of it.
  bool PlaysPast(const fs::path& media, long long timeMs) const {
    return WaitUntil([&] {
      const auto now = test::MediaOf(window_);
      return now && now->path == media.string() && now->playing && now->timeMs > timeMs;
    });
  }
  void WriteSettings(const std::string& general) const {
    fs::create_directories(home_.settings_folder());
    std::ofstream(home_.settings_folder() / "SettingsX.ini") << "[General]\r\n" << general;
  }

  test::PrivateXvfb x_{1280, 800};
  test::WindowManager wm_;
  test::TolvaneHome home_;
  std::string window_;
};

// zenity's --attach ties its file dialog to nothing: the program makes the dialog the transient
// of its window, so the window manager keeps the dialog above the player and hands it the focus
// when the player is activated (from a taskbar, or Alt+Tab) while the dialog is open.
TEST_F(TolvaneDialogs, AFileDialogStaysAboveThePlayerItBelongsTo) {
  if (test::RunProcess({"sh", "-c", "command -v zenity"}).exit_code != 0) GTEST_SKIP() << "zenity is not installed";
  test::ScopedEnvironment environment;
  environment.Set("DBUS_SESSION_BUS_ADDRESS", nullptr);  // zenity, never a portal
  WriteSettings("SelLang=Polski\r\n");
  auto run = Start({});
  ASSERT_FALSE(window_.empty());
  const unsigned long player = std::stoul(window_);

  Key("o");  // the open dialog
  std::vector<std::string> dialogs;
  ASSERT_TRUE(WaitUntil([&] {
    dialogs = test::SearchVisibleWindows({"--class", "zenity"});
    return !dialogs.empty();
  })) << "no file dialog came";
  const unsigned long dialog = std::stoul(dialogs.front());
  std::string owner;
  EXPECT_TRUE(WaitUntil([&] {
    owner = test::RunProcess({"xprop", "-id", dialogs.front(), "WM_TRANSIENT_FOR"}).output;
    return WindowIds(owner) == std::vector<unsigned long>{player};
  })) << owner << "player " << window_;

  // The dialog comes up centred over the player and covers it: the player moves aside, so a
  // click can reach the part the dialog leaves free.
  test::RunProcess({"xdotool", "windowmove", window_, "0", "0"});
  ASSERT_TRUE(WaitUntil([&] { return test::GeometryOf(window_).x < test::GeometryOf(dialogs.front()).x - 8; }));
  const struct {
    const char* way;
    std::vector<std::string> command;
  } ways[] = {
      {"clicked", {"xdotool", "mousemove", "--window", window_, "4", "60", "click", "1"}},
      {"activated (a taskbar, Alt+Tab)", {"xdotool", "windowactivate", window_}},
  };
  for (const auto& [way, command] : ways) {
    test::RunProcess(command);
    // openbox takes requests in order: once it has taken a desktop count asked after the
    // activation or click, it has taken that too.
    const int desktops = DesktopCount() + 1;
    test::RunProcess({"xdotool", "set_num_desktops", std::to_string(desktops)});
    ASSERT_TRUE(WaitUntil([&] { return DesktopCount() == desktops; })) << RootProperty("_NET_NUMBER_OF_DESKTOPS");
    const std::string stacking = RootProperty("_NET_CLIENT_LIST_STACKING");  // bottom first
    const std::vector<unsigned long> order = WindowIds(stacking);
    const auto below = std::find(order.begin(), order.end(), player);
    EXPECT_TRUE(std::find(below, order.end(), dialog) != order.end())
        << "the player " << way << ": " << stacking << "player " << window_ << ", dialog " << dialog;
    EXPECT_EQ(WindowIds(RootProperty("_NET_ACTIVE_WINDOW")), std::vector<unsigned long>{dialog}) << way;
  }
}

TEST_F(TolvaneDialogs, EveryFormWindowNamesItselfInUtf8) {
  test::TempDir media;
  const fs::path clip = media.path() / "film.mkv";
  fs::copy_file(RedClip(), clip);
  WriteSettings("SelLang=Polski\r\n");
  auto run = Start({"--media", clip.string()});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(PlaysPast(clip, 0)) << "the clip plays, so the password can be set";

  struct Form {
    const char* key;
    const char* pattern;
    const char* name;
  };
  const Form forms[] = {
      {"F2", "^Tolvane - Ustawienia$", "Tolvane - Ustawienia"},
      {"F3", "^Tolvane - Otw.+ URL$", "Tolvane - Otwórz URL"},
      {"F10", "^Tolvane .+Has.+o$", "Tolvane — Hasło"},
  };
  for (const Form& form : forms) {
    Activate(window_);
    Key(form.key);
    const std::string window = Window(form.pattern);
    ASSERT_FALSE(window.empty()) << form.key << " shows its form";
    EXPECT_EQ(NetWmName(window), std::string("_NET_WM_NAME(UTF8_STRING) = \"") + form.name + "\"") << form.key;
    EscapeFrom(window);
    EXPECT_TRUE(Gone(form.pattern)) << form.key;
  }
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

TEST_F(TolvaneDialogs, ThePasswordDialogTakesTabAndReturnAndRefusesAWrongPassword) {
  test::TempDir media;
  const fs::path clip = media.path() / "film.mkv";
  fs::copy_file(RedThenBlueClip(), clip);
  const std::string unlocked = Head(clip, 16);
  WriteSettings("SelLang=Polski\r\n");
  constexpr char kDialog[] = "^Tolvane .+Has.+o$";
  {
    auto run = Start({"--media", clip.string()});
    ASSERT_FALSE(window_.empty());
    ASSERT_TRUE(PlaysPast(clip, 0));
    Key("space");  // paused, the clip stays open while the password is typed
    Key("F10");
    const std::string dialog = Window(kDialog);
    ASSERT_FALSE(dialog.empty()) << "F10 asks for a new password";
    Activate(dialog);
    ASSERT_TRUE(test::WaitForTyping(dialog));
    Type("tajne");
    Key("Tab");
    Type("tajne");
    Key("Return");
    EXPECT_TRUE(Gone(kDialog)) << "Tab reached the repeat field and Return pressed OK";
    run->Terminate();
    ASSERT_EQ(run->WaitExit(), 0);
  }
  ASSERT_EQ(Head(clip, 8), "TOL2    ") << "closing the media locked it";

  auto run = Start({"--media", clip.string()});
  ASSERT_FALSE(window_.empty());
  const std::string dialog = Window(kDialog);
  ASSERT_FALSE(dialog.empty()) << "the locked file asks for its password";
  Activate(dialog);
  ASSERT_TRUE(test::WaitForTyping(dialog));
  Type("zle");
  Key("Return");
  // A refused password leaves the dialog open with empty fields: the right one typed after it.
  Type("tajne");
  Key("Return");
  EXPECT_TRUE(Gone(kDialog));
  EXPECT_TRUE(CentreBecomes(Bluish)) << "the right password opens the file, which plays" << Seen();
  // At its end the file is locked and opened again on its first frame, paused, with the
  // password it had.
  EXPECT_TRUE(PlaysPast(clip, 10000)) << "the clip plays to its end" << Seen();
  EXPECT_TRUE(WaitUntil([&] {
    const auto now = test::MediaOf(window_);
    return now && now->path == clip.string() && !now->playing && now->timeMs < 1000;
  })) << "the end of the clip";
  EXPECT_TRUE(CentreBecomes(Reddish)) << "its first frame";
  EXPECT_TRUE(test::FindWindows(kDialog, 0ms).empty()) << "the password was not asked again";
  EXPECT_EQ(Head(clip, 16), unlocked) << "unlocked while it is open";
  run->Terminate();
  ASSERT_EQ(run->WaitExit(), 0);
  EXPECT_EQ(Head(clip, 8), "TOL2    ") << "and locked again";
}

// Polski, then English from the menu: the texts the program looks up by key (the aspect's
// status line) and the form windows' titles take the new language with the forms.
TEST_F(TolvaneDialogs, ALanguageChosenFromTheMenuReachesTheKeyedTextsAndTheWindowTitles) {
  test::TempDir media;
  const fs::path clip = media.path() / "film.mkv";
  fs::copy_file(RedClip(), clip);
  WriteSettings("SelLang=Polski\r\n");
  auto run = Start({"--media", clip.string()});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(PlaysPast(clip, 0)) << "the clip plays, so its aspect can be changed";
  const auto said = [&](const std::string& start) {
    return WaitUntil([&] {
      const std::vector<std::string> texts = test::StatusTexts(window_);
      return std::any_of(texts.begin(), texts.end(),
                         [&](const std::string& text) { return text.rfind(start, 0) == 0; });
    });
  };
  Activate(window_);
  Key("a");
  ASSERT_TRUE(said("Proporcje: ")) << "the aspect key speaks Polish first";

  ASSERT_TRUE(test::PopupOpenedBy([&] {
    test::RunProcess({"xdotool", "mousemove", "--window", window_, "150", "120", "click", "3"});
  }).has_value());
  ASSERT_TRUE(test::PointAtNode(window_, "MLangMenu"));
  ASSERT_TRUE(test::ClickNode(window_, "__language:english"));
  std::optional<SystemBox> box;
  ASSERT_TRUE(WaitUntil([&] { return (box = FindSystemBox()).has_value(); })) << "the question comes";
  test::RunProcess({"xdotool", "windowactivate", "--sync", box->id});
  test::RunProcess({"xdotool", "key", "Escape"});
  ASSERT_TRUE(WaitUntil([] { return !FindSystemBox().has_value(); }));

  Activate(window_);
  Key("a");
  EXPECT_TRUE(said("Aspect ratio: ")) << "the aspect key speaks English";
  struct Form {
    const char* key;
    const char* pattern;
  };
  const Form forms[] = {
      {"F2", "^Tolvane - Settings$"},
      {"F3", "^Tolvane - Open URL$"},
      {"F10", "^Tolvane.+Password$"},
  };
  for (const Form& form : forms) {
    Activate(window_);
    Key(form.key);
    const std::string window = Window(form.pattern);
    EXPECT_FALSE(window.empty()) << form.key << " shows its form under an English title";
    if (window.empty()) continue;
    EscapeFrom(window);
    EXPECT_TRUE(Gone(form.pattern)) << form.key;
  }
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

TEST_F(TolvaneDialogs, TheLanguageQuestionComesWithNoMenuAndTakesNoClickMeant) {
  WriteSettings("SelLang=Polski\r\n");
  auto run = Start({});
  ASSERT_FALSE(window_.empty());
  const test::WindowGeometry main = test::GeometryOf(window_);
  const auto menu = test::PopupOpenedBy([&] {
    test::RunProcess({"xdotool", "mousemove", "--window", window_, "150", "120", "click", "3"});
  });
  ASSERT_TRUE(menu.has_value()) << "a right click opens the context menu";
  // Resting on "Język" opens the languages.
  ASSERT_TRUE(test::PointAtNode(window_, "MLangMenu")) << "the language row";
  ASSERT_TRUE(test::WaitForNode(window_, "__language:english")) << "the language submenu";
  const test::Screenshot drawn = test::Shoot(*menu);
  ASSERT_TRUE(test::ClickNode(window_, "__language:english"));
  std::optional<SystemBox> box;
  ASSERT_TRUE(WaitUntil([&] { return (box = FindSystemBox()).has_value(); })) << "the question comes";

  // Where the menu was, beside the box and its frame, the main window is drawn anew.
  const test::WindowGeometry framed{box->geometry.x - 30, box->geometry.y - 30, box->geometry.width + 60,
                                    box->geometry.height + 60};
  constexpr int kSquare = 16;
  std::optional<std::pair<int, int>> spot;
  for (int y = menu->y; !spot && y + kSquare <= menu->y + menu->height; y += 4) {
    for (int x = menu->x; !spot && x + kSquare <= menu->x + menu->width; x += 4) {
      if (Inside(main, x, y, kSquare, kSquare) && !Meets(framed, x, y, kSquare, kSquare)) spot = {x, y};
    }
  }
  ASSERT_TRUE(spot.has_value()) << "the menu reaches beyond the box inside the main window";
  const test::Screenshot now = test::Shoot(*menu);
  bool same = true;
  for (int y = spot->second; y < spot->second + kSquare; ++y) {
    for (int x = spot->first; x < spot->first + kSquare; ++x) {
      same = same && drawn.at(x - menu->x, y - menu->y) == now.at(x - menu->x, y - menu->y);
    }
  }
  EXPECT_FALSE(same) << "the menu stays drawn under the question";

  // A right click on the main window while the question is up is refused; once it is answered,
  // the next right click opens its menu where it was made.
  const test::WindowGeometry refused{main.x + main.width - 60, main.y + 60, 1, 1};
  ASSERT_FALSE(Meets(framed, refused.x, refused.y, 1, 1));
  test::RunProcess({"xdotool", "mousemove", std::to_string(refused.x), std::to_string(refused.y), "click", "3"});
  test::RunProcess({"xdotool", "windowactivate", "--sync", box->id});
  test::RunProcess({"xdotool", "key", "Escape"});
  ASSERT_TRUE(WaitUntil([] { return !FindSystemBox().has_value(); })) << "Escape answers no";
  // The new language is saved once the question is over.
  ASSERT_TRUE(WaitUntil([&] {
    return test::IniValue(test::ReadAll(home_.settings_folder() / "SettingsX.ini"), "SelLang") == "english";
  }));
  const auto next = test::PopupOpenedBy([&] {
    test::RunProcess({"xdotool", "mousemove", "--window", window_, "100", "250", "click", "3"});
  });
  ASSERT_TRUE(next.has_value()) << "a right click after the question opens the menu";
  EXPECT_NEAR(next->x, main.x + 100, 4);
  EXPECT_NEAR(next->y, main.y + 250, 4);
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

}  // namespace
