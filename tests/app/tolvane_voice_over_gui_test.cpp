// The real program's voice-over account status and owned-voice notice under a private X
// server, with every service on the loopback fake of the voice and link services: the
// settings form asks for the account and the service status as it opens, a long local
// movie is asked about its owned voice and the notice's button fetches it for the narrator,
// and a shorter movie is not asked.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/app/tolvane_voice_over_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace voice_over_test;
using test::Until;

class TolvaneVoiceOver : public Fixture {
 protected:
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
