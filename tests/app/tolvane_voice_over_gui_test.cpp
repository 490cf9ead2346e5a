// The real program's voice-over account status and owned-voice notice under a private X
// server, with every service on the loopback fake of the voice and link services: the
// settings form asks for the account and the service status as it opens, a long local
// movie is asked about its owned voice and the notice's button fetches it for the narrator,
// and a shorter movie is not asked.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/tolvane_program.h"
#include "tests/lector/fake_voice_service.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Until;

// A grey picture of that many seconds at one frame a second, quick to make.
fs::path LongClip(const std::string& name, int seconds) {
  return test::GeneratedMedia(name, {"-f", "lavfi", "-i", "color=c=gray:s=160x90:r=1:d=" + std::to_string(seconds),
                                     "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
}

// Points an environment variable of this process (and so of the program it starts) at a
// value while it lives.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// One kind of request in the fake's log: its script and a field it carries.
struct Exchange {
  const char* script;
  const char* field;
};
constexpr Exchange kOwnedCheck{R"("script": "OwnedMovie.php")", R"("postAction": "Check")"};
constexpr Exchange kOwnedDownload{R"("script": "OwnedMovie.php")", R"("postAction": "Download")"};
constexpr Exchange kAccountCheck{R"("script": "CheckAI.php")", R"("w": "user")"};
constexpr Exchange kLinks{R"("script": "links.php")", ""};

class TolvaneVoiceOver : public ::testing::Test {
 protected:
  TolvaneVoiceOver() {
    fs::create_directories(home_.settings_folder());
    std::ofstream(home_.settings_folder() / "SettingsX.ini")
        << "[General]\r\nSelLang=Polski\r\n[Lector]\r\neRozoziZIUserEmail=konto@tolvane.pl\r\n"
           "eRozoziZIUserCode=1234\r\ncLectorLang=Polish (pl)\r\n";
  }

  std::unique_ptr<test::TolvaneRun> Start(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--config-dir", home_.config_dir().string()});
    auto run = std::make_unique<test::TolvaneRun>(home_, arguments);
    const auto windows = test::FindWindows("^Tolvane$", 15000);
    if (!windows.empty()) {
      window_ = windows.front();
      test::RunProcess({"xdotool", "windowactivate", "--sync", window_});
    }
    return run;
  }
  void Key(const std::string& key) const { test::RunProcess({"xdotool", "key", key}); }

  // The fake's log lines holding both texts.
  size_t Logged(const Exchange& exchange) const {
    size_t n = 0;
    for (const auto& line : fake_.Log()) {
      n += line.find(exchange.script) != std::string::npos && line.find(exchange.field) != std::string::npos;
    }
    return n;
  }
  bool Logs(const Exchange& exchange, std::chrono::milliseconds within) const {
    return Until([&] { return Logged(exchange) > 0; }, within);
  }
  // A file of the voice-over's private folder whose name holds `part`.
  bool PrivateFileAppears(const std::string& part) const {
    return Until([&] {
      for (const auto& folder : fs::directory_iterator(temp_.path())) {
        if (folder.path().filename().string().rfind("tolvanex-lectorai-", 0) != 0) continue;
        for (const auto& file : fs::directory_iterator(folder.path())) {
          if (file.path().filename().string().find(part) != std::string::npos) return true;
        }
      }
      return false;
    }, 15s);
  }

  test::PrivateXvfb x_{1280, 800};
  test::WindowManager wm_;
  test::TolvaneHome home_;
  lector_test::FakeVoiceService fake_;
  test::TempDir temp_;
  // Every service the program may reach is the fake: nothing leaves the machine.
  ScopedVariable voice_{"TOLVANE_VOICE_SERVICE_BASE", fake_.base()};
  ScopedVariable links_{"TOLVANE_LINKS_BASE", fake_.root()};
  ScopedVariable napi_{"TOLVANE_NAPIPROJEKT_BASE", fake_.root()};
  ScopedVariable opensubtitles_{"TOLVANE_OPENSUBTITLES_BASE", fake_.root()};
  ScopedVariable opensubtitles_rest_{"TOLVANE_OPENSUBTITLES_REST_BASE", fake_.root()};
  ScopedVariable tmpdir_{"TMPDIR", temp_.path().string()};
  std::string window_;
};

TEST_F(TolvaneVoiceOver, OpeningTheSettingsAsksForTheAccountAndTheServiceStatus) {
  fake_.Control(R"({"user": [{"body": "OK|10|3|0"}]})");
  auto run = Start({});
  ASSERT_FALSE(window_.empty());
  EXPECT_EQ(Logged(kLinks), 0u) << "nothing is asked while the form is hidden";
  Key("F2");
  EXPECT_TRUE(Logs(kAccountCheck, 5s)) << "the account check starts as the form opens";
  EXPECT_TRUE(Logs(kLinks, 5s)) << "so does the service status";
  EXPECT_TRUE(Until([&] { return Logged(kLinks) >= 2; }, 10s)) << "the status is asked again while the form is open";
  run->Terminate();
  EXPECT_EQ(run->WaitExit(10000), 0);
}

TEST_F(TolvaneVoiceOver, TheNoticeOfALongMovieFetchesItsOwnedVoiceForTheNarrator) {
  fake_.Control(R"({"owned": [{"body": "OWNED|7|-1"}], "download": [{"voice": {"seconds": 3, "text": "Lektor"}}]})");
  test::TempDir media;
  const fs::path movie = media.path() / "Film.Dlugi.mkv";
  fs::copy_file(LongClip("tolvane_voice_over_21min.mkv", 21 * 60), movie);
  auto run = Start({"--media", movie.string()});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(Logs(kOwnedCheck, 20s)) << "a movie over 20 minutes is asked about";
  EXPECT_EQ(Logged(kOwnedCheck), 1u);

  // The notice sits 156 units above the window's bottom edge; its button starts the download.
  std::this_thread::sleep_for(500ms);  // the next passes apply the answer and show the notice
  const test::WindowGeometry window = test::GeometryOf(window_);
  test::RunProcess({"xdotool", "mousemove", std::to_string(window.x + 40),
                    std::to_string(window.y + window.height - 156 + 15), "click", "1"});
  EXPECT_TRUE(Logs(kOwnedDownload, 5s)) << "the notice's button fetches the owned voice";
  EXPECT_TRUE(PrivateFileAppears("TolvaneAIVoice.mp3")) << "the narrator's voice file in the private folder";
  EXPECT_EQ(Logged(kOwnedDownload), 1u);
  EXPECT_NE(fake_.Log().back().find(R"("id": "7")"), std::string::npos) << fake_.Log().back();
  run->Terminate();
  EXPECT_EQ(run->WaitExit(10000), 0);
}

TEST_F(TolvaneVoiceOver, AMovieOf19MinutesIsNotAsked) {
  fake_.Control(R"({"owned": [{"body": "OWNED|7|-1"}], "user": [{"body": "OK|10|3|0"}]})");
  test::TempDir media;
  const fs::path movie = media.path() / "Film.Krotki.mkv";
  fs::copy_file(LongClip("tolvane_voice_over_19min.mkv", 19 * 60), movie);
  auto run = Start({"--media", movie.string()});
  ASSERT_FALSE(window_.empty());
  // The settings' own account check marks a moment well after the movie's tracks were read.
  std::this_thread::sleep_for(3s);
  Key("F2");
  ASSERT_TRUE(Logs(kAccountCheck, 10s));
  EXPECT_EQ(Logged(kOwnedCheck), 0u);
  run->Terminate();
  EXPECT_EQ(run->WaitExit(10000), 0);
}

}  // namespace
