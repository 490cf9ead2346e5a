// The real program, under a private X server with a window manager, after a media that did
// not play: told, it starts no after-playback action, is not repeated and opens nothing the
// user did not ask for (what goes on past a broken row or file of the folder: tolvane_unplayable_gui_test.cpp).
// The power tools it finds are the test's own, which record what
// they are asked and carry nothing out.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::WaitUntil;

constexpr char kDamaged[] = "Plik jest uszkodzony albo nie zawiera nic, co program umie odtworzyć.";

// Random bytes under a media name: a file the library makes nothing of.
void WriteNoise(const fs::path& path, size_t size) {
  std::mt19937 random(static_cast<unsigned>(size));
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  std::ofstream(path, std::ios::binary) << bytes;
}

// Sound in a codec the playback library has no decoder for.
fs::path UndecodableSound() {
  return test::GeneratedMedia("tolvane_argo.asf", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050:duration=3",
                                                   "-ac", "1", "-c:a", "adpcm_argo", "-f", "argo_asf"});
}

void WriteTool(const fs::path& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body;
  fs::permissions(path, fs::perms::owner_all);
}

class TolvaneAfterFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    // logind answers yes to every question; the other tools only note that they were run.
    const fs::path tools = home_.path() / "power-tools";
    fs::create_directories(tools);
    WriteTool(tools / "busctl",
              "case \"$*\" in *GetSession*) echo 'o \"/org/freedesktop/login1/session/t\"';; "
              "*) echo 's \"yes\"';; esac\n");
    for (const char* tool : {"systemctl", "loginctl", "xset"}) {
      WriteTool(tools / tool, "echo \"$0 $*\" >> '" + ActionsFile().string() + "'\n");
    }
    home_.SetVariable("TOLVANE_POWER_TOOLS", tools.string());
    home_.SetVariable("XDG_SESSION_ID", "t");
  }

  fs::path ActionsFile() const { return home_.path() / "power-actions"; }
  std::string PowerActionsRun() const { return fs::exists(ActionsFile()) ? test::ReadAll(ActionsFile()) : ""; }

  // In Polish, the texts below.
  std::unique_ptr<test::TolvaneRun> Start(std::vector<std::string> arguments, const std::string& settings = {}) {
    home_.WritePolishSettings(settings);
    window_.clear();
    return test::StartWithMainWindow(home_, std::move(arguments), window_);
  }
  void Activate() const { test::RunProcess({"xdotool", "windowactivate", "--sync", window_}); }
  void Key(const std::string& key) const { test::RunProcess({"xdotool", "key", key}); }
  // A row of an open menu is chosen: the menus close once the program has taken the click.
  bool ChooseRow(const std::string& row) const {
    return test::ClickNode(window_, row) && WaitUntil([&] { return !test::FindNode(window_, row); });
  }
  // F3, the location typed, Return.
  void OpenFromUrlDialog(const std::string& location) const {
    Activate();
    Key("F3");
    ASSERT_TRUE(test::UrlDialogTakesTyping());
    test::RunProcess({"xdotool", "type", "--delay", "20", location});
    Key("Return");
  }
  bool Told(const std::string& start) const {
    for (const std::string& said : test::StatusTexts(window_)) {
      if (said.rfind(start, 0) == 0) return true;
    }
    return false;
  }
  bool Opened(const fs::path& media) const { return test::ShowsMedia(window_, media.string()); }
  bool PlaysPast(const fs::path& media, long long ms) const {
    return test::PlaysMediaPast(window_, media.string(), ms);
  }
  std::string Said() const { return testing::PrintToString(test::StatusTexts(window_)); }

  test::PrivateXvfb x_{1280, 800};
  test::WindowManager wm_;
  test::TolvaneHome home_;
  test::TempDir media_;
  std::string window_;
};

// A film plays with an after-playback action chosen; a damaged file is then opened from the
// address dialog. It is told and closed, and no countdown starts: the action waits for a media
// that plays to its end.
TEST_F(TolvaneAfterFailure, AMediaThatNeverPlayedStartsNoAfterPlaybackAction) {
  const fs::path film = media_.path() / "film.mkv";
  fs::copy_file(test::MovingClip(), film);
  const fs::path damaged = media_.path() / "zepsuty" / "zepsuty.mkv";
  fs::create_directories(damaged.parent_path());
  WriteNoise(damaged, 200000);
  const struct {
    const char* what;
    std::vector<std::string> rows;  // the rows of the media menu that choose it
    std::string countdown;          // the start of its countdown's text
  } cases[] = {
      {"close the player", {"MAfterPlayback", "MCloseTolvane"}, "Zamknij Tolvane: "},
      {"shut the computer down", {"MAfterPlayback", "MCloseSystem", "MCloseNormal"}, "Wyłącz komputer: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = Start({"--media", film.string()});
    ASSERT_FALSE(window_.empty());
    ASSERT_TRUE(test::WaitForPlayedPast(window_, 0)) << "the film plays";
    // Paused, so that it cannot end while the action is chosen.
    Activate();
    Key("space");
    ASSERT_TRUE(WaitUntil([&] { return !test::FindNode(window_, "btPause"); })) << "paused";
    test::ClickWindowMiddle(window_);
    for (size_t i = 0; i + 1 < c.rows.size(); ++i) ASSERT_TRUE(test::ClickNode(window_, c.rows[i])) << c.rows[i];
    ASSERT_TRUE(ChooseRow(c.rows.back())) << c.rows.back();

    OpenFromUrlDialog(damaged.string());
    EXPECT_TRUE(WaitUntil([&] { return test::StatusShowed(window_, kDamaged); })) << "told; said: " << Said();
    EXPECT_TRUE(WaitUntil([&] { return Opened(""); })) << "closed once told";
    const auto noCountdown = [&] { return !Told(c.countdown) && !run->WaitExit(0ms).has_value(); };
    EXPECT_TRUE(test::HoldsUntil(noCountdown, std::chrono::steady_clock::now() + 4s))
        << "a countdown started; said: " << Said();
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
    EXPECT_EQ(PowerActionsRun().find("poweroff"), std::string::npos) << PowerActionsRun();
  }
}

// What the user opened and what failed is told and closed, or kept with its name where the
// sound check stopped it: the program opens no other file of its folder or of its list's folder.
TEST_F(TolvaneAfterFailure, AfterAMediaTheUserOpenedFailsNothingElseOpens) {
  const struct {
    const char* what;
    std::string told;  // the start of what is said
    bool kept;         // its name stays shown once told, else it closes
    std::function<fs::path(const fs::path& folder)> make;  // the media opened, beside a good film
  } cases[] = {
      {"a damaged file", kDamaged, false,
       [](const fs::path& folder) {
         WriteNoise(folder / "a zepsuty.mkv", 200000);
         return folder / "a zepsuty.mkv";
       }},
      {"a list of a kind the program does not read", "Program nie odtwarza list tego rodzaju.", false,
       [](const fs::path& folder) {
         std::ofstream(folder / "a lista.asx") << "<asx version=\"3.0\"><entry><ref href=\"b film.mkv\"/></entry></asx>\n";
         return folder / "a lista.asx";
       }},
      {"a list whose only row is damaged", kDamaged, false,
       [](const fs::path& folder) {
         WriteNoise(folder / "a zepsuty.mkv", 200000);
         std::ofstream(folder / "a lista.m3u") << "#EXTM3U\n" << (folder / "a zepsuty.mkv").string() << "\n";
         return folder / "a lista.m3u";
       }},
      {"sound no decoder takes", "Nieobsługiwany kodek dźwięku", true,
       [](const fs::path& folder) {
         fs::copy_file(UndecodableSound(), folder / "a kodek.asf");
         return folder / "a kodek.asf";
       }},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = media_.path() / std::to_string(++number);
    fs::create_directories(folder);
    const fs::path opened = c.make(folder);
    fs::copy_file(test::MovingClip(), folder / "b film.mkv");
    auto run = Start({"--media", opened.string()}, "AutoStartNextFile=true\r\n");
    ASSERT_FALSE(window_.empty());
    EXPECT_TRUE(WaitUntil([&] { return Told(c.told); })) << "told; said: " << Said();
    // What follows a failure runs once its text is gone from the status line.
    EXPECT_TRUE(WaitUntil([&] { return !test::NodeShown(window_, "PanelOSDText"); })) << "the text goes";
    const fs::path film = folder / "b film.mkv";
    const auto settled = [&] {
      const auto shown = test::MediaOf(window_);
      return shown && (c.kept ? shown->path == opened.string() : shown->path.empty());
    };
    EXPECT_TRUE(WaitUntil([&] { return settled() || Opened(film); })) << "closed, or kept shown";
    EXPECT_TRUE(test::HoldsUntil(settled, std::chrono::steady_clock::now() + 3s))
        << "now open: " << (test::MediaOf(window_) ? test::MediaOf(window_)->path : "");
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
  }
}

// A sound file damaged after its first frames: a moment of it decodes, then it ends. With
// single repeat on it is told, and not opened again and again.
TEST_F(TolvaneAfterFailure, SoundDamagedAfterItsFirstFramesIsToldAndNotRepeated) {
  const fs::path sound = media_.path() / "dźwięk" / "zepsuty.mp3";
  fs::create_directories(sound.parent_path());
  std::string bytes = test::ReadAll(test::GeneratedMedia(
      "tolvane_tone_10s.mp3", {"-f", "lavfi", "-i", "sine=frequency=440:duration=10", "-c:a", "libmp3lame", "-b:a", "128k"}));
  std::mt19937 random(7);
  for (size_t i = 2000; i < bytes.size(); ++i) bytes[i] = static_cast<char>(random() & 0xFF);
  std::ofstream(sound, std::ios::binary) << bytes;
  auto run = Start({"--media", sound.string()}, "repeat1=true\r\nrepeat2=false\r\n");
  ASSERT_FALSE(window_.empty());
  EXPECT_TRUE(WaitUntil([&] { return test::StatusShowed(window_, kDamaged); })) << "told; said: " << Said();
  // Once told it stays, stopped: no reopen plays it again.
  EXPECT_TRUE(WaitUntil([&] { return !test::NodeShown(window_, "PanelOSDText"); })) << "the text goes";
  const auto stopped = [&] {
    const auto shown = test::MediaOf(window_);
    return shown && shown->path == sound.string() && !shown->playing;
  };
  EXPECT_TRUE(test::HoldsUntil(stopped, std::chrono::steady_clock::now() + 3s)) << "opened again";
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

// A whole sound file whose library clock never leaves 00:00 (ADTS AAC of a second of digital
// silence, whose length the library guesses at over two seconds) plays to its end: it is not
// told as damaged, and the folder's next file plays after it.
TEST_F(TolvaneAfterFailure, AWholeSoundWhoseClockStandsAtTheStartIsNotToldDamagedAndTheChainGoesOn) {
  const fs::path folder = media_.path() / "cisza";
  fs::create_directories(folder);
  const fs::path sound = folder / "a cisza.aac";
  fs::copy_file(test::GeneratedMedia("tolvane_silence_1100ms.aac", {"-f", "lavfi", "-i",
                                                                    "anullsrc=r=44100:cl=stereo", "-t", "1.1",
                                                                    "-c:a", "aac"}),
                sound);
  const fs::path film = folder / "b film.mkv";
  fs::copy_file(test::MovingClip(), film);
  auto run = Start({"--media", sound.string()});
  ASSERT_FALSE(window_.empty());
  EXPECT_TRUE(WaitUntil([&] { return PlaysPast(film, 500) || test::StatusShowed(window_, kDamaged); }))
      << "said: " << Said();
  EXPECT_FALSE(test::StatusShowed(window_, kDamaged)) << "told as damaged";
  EXPECT_TRUE(PlaysPast(film, 500)) << "the next file plays; said: " << Said();
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

// A sound of 26 ms alone with single repeat on ends at once every time it plays: told once, it
// rests, and the file is not opened again.
TEST_F(TolvaneAfterFailure, ASoundThatEndsAtOnceOnEveryRepeatIsToldOnceAndRests) {
  const fs::path sound = media_.path() / "krótki.mp3";
  fs::copy_file(test::GeneratedMedia("tolvane_blip_26ms.mp3", {"-f", "lavfi", "-i",
                                                               "sine=frequency=880:sample_rate=44100:duration=0.026",
                                                               "-c:a", "libmp3lame"}),
                sound);
  auto run = Start({"--media", sound.string()}, "repeat1=true\r\nrepeat2=false\r\n");
  ASSERT_FALSE(window_.empty());
  EXPECT_TRUE(WaitUntil([&] { return test::StatusShowed(window_, kDamaged); })) << "told; said: " << Said();
  // Once the text is gone, every open of the file, by any reader: the look into its header for
  // the codecs' names, a second after its open, is over by then.
  EXPECT_TRUE(WaitUntil([&] { return !test::NodeShown(window_, "PanelOSDText"); })) << "the text goes";
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, sound.c_str(), IN_OPEN), 0);
  int opens = 0;
  const auto rests = [&] {
    alignas(inotify_event) char events[4096];
    for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;) {
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        opens += (event->mask & IN_OPEN) != 0;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    const auto shown = test::MediaOf(window_);
    return opens == 0 && shown && shown->path == sound.string() && !shown->playing;
  };
  EXPECT_TRUE(test::HoldsUntil(rests, std::chrono::steady_clock::now() + 5s))
      << opens << " opens; shown: " << (test::MediaOf(window_) ? test::MediaOf(window_)->path : "nothing");
  close(watch);
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

}  // namespace
