// The real program's voice-over account status and owned-voice notice under a private X
// server, with every service on the loopback fake of the voice and link services: the
// settings form asks for the account and the service status as it opens, a long local
// movie is asked about its owned voice and the notice's button fetches it for the narrator,
// whom the media menu's voice-over entry silences and brings back, and a shorter movie is not
// asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/tolvane_voice_over_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace voice_over_test;
using test::WaitUntil;

class TolvaneVoiceOver : public Fixture {
 protected:
  // A file of the voice-over's private folder whose name holds `part`.
  bool PrivateFileAppears(const std::string& part) const {
    return WaitUntil([&] {
      for (const auto& folder : fs::directory_iterator(temp_.path())) {
        if (folder.path().filename().string().rfind("tolvanex-lectorai-", 0) != 0) continue;
        for (const auto& file : fs::directory_iterator(folder.path())) {
          if (file.path().filename().string().find(part) != std::string::npos) return true;
        }
      }
      return false;
    });
  }

  // Presses the owned-voice notice's button once the next passes have applied the fake's
  // answer and shown the notice. The notice shows for 7 s only, which pictures of the screen
  // taken on a busy machine can use up: the button is found through the probe alone.
  void PressTheNotice() const {
    ASSERT_TRUE(test::WaitForNode(window_, "btnNarratorDown")) << "the owned-voice notice";
    ASSERT_TRUE(test::ClickNode(window_, "btnNarratorDown"));
  }
};

TEST_F(TolvaneVoiceOver, OpeningTheSettingsAsksForTheAccountAndTheServiceStatus) {
  fake_.Control(R"({"user": [{"body": "OK|10|3|0"}]})");
  auto run = Start({});
  ASSERT_FALSE(window_.empty());
  EXPECT_EQ(Logged(kLinks), 0u) << "nothing is asked while the form is hidden";
  Key("F2");
  EXPECT_TRUE(Logs(kAccountCheck)) << "the account check starts as the form opens";
  EXPECT_TRUE(Logs(kLinks)) << "so does the service status";
  EXPECT_TRUE(WaitUntil([&] { return Logged(kLinks) >= 2; })) << "the status is asked again while the form is open";
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

TEST_F(TolvaneVoiceOver, TheNoticeOfALongMovieFetchesItsOwnedVoiceForTheNarrator) {
  fake_.Control(R"({"owned": [{"body": "OWNED|7|-1"}], "download": [{"voice": {"seconds": 3, "text": "Lektor"}}]})");
  test::TempDir media;
  const fs::path movie = media.path() / "Film.Dlugi.mkv";
  fs::copy_file(LongClip("tolvane_voice_over_21min.mkv", 21 * 60), movie);
  auto run = Start({"--media", movie.string()});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(Logs(kOwnedCheck)) << "a movie over 20 minutes is asked about";
  EXPECT_EQ(Logged(kOwnedCheck), 1u);

  PressTheNotice();
  EXPECT_TRUE(Logs(kOwnedDownload)) << "the notice's button fetches the owned voice";
  EXPECT_TRUE(PrivateFileAppears("TolvaneAIVoice.mp3")) << "the narrator's voice file in the private folder";
  EXPECT_EQ(Logged(kOwnedDownload), 1u);
  // The download names the movie the check answered with; the status and account checks that
  // go on meanwhile may be logged after it.
  for (const auto& line : fake_.Log()) {
    if (line.find(kOwnedDownload.script) == std::string::npos || line.find(kOwnedDownload.field) == std::string::npos) {
      continue;
    }
    EXPECT_NE(line.find(R"("id": "7")"), std::string::npos) << line;
  }
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

// The program's sound as ALSA plays it on the private home's default device, which makes it
// 8 kHz mono 16-bit samples and appends them to a file: no sound card is needed.
class SoundCapture {
 public:
  explicit SoundCapture(const fs::path& home) {
    std::ofstream(home / ".asoundrc") << "pcm.!default {\n  type plug\n"
                                         "  slave { pcm \"capture\"; format S16_LE; rate 8000; channels 1 }\n}\n"
                                         "pcm.capture {\n  type file\n  slave.pcm \"null\"\n  file \""
                                      << (folder_.path() / "sound.raw").string() << "\"\n  format \"raw\"\n}\n";
  }
  // Whether the samples written since the last call hold sound; nullopt while none came.
  std::optional<bool> Heard() {
    std::ifstream in(folder_.path() / "sound.raw", std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < read_) read_ = 0;  // the device was opened anew
    std::vector<int16_t> samples(static_cast<size_t>((size - read_) / 2));
    if (samples.empty()) return std::nullopt;
    in.seekg(read_);
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    read_ += static_cast<std::streamoff>(samples.size() * 2);
    return std::any_of(samples.begin(), samples.end(), [](int16_t s) { return std::abs(s) > 100; });
  }
  // Nothing but silence written for 2 s on end: the speech pauses for a third of that at most.
  bool FallsSilent() {
    std::optional<std::chrono::steady_clock::time_point> since;
    return WaitUntil([&] {
      const auto heard = Heard();
      const auto now = std::chrono::steady_clock::now();
      if (heard.value_or(false)) {
        since.reset();
      } else if (heard && !since) {
        since = now;
      }
      return since && now - *since >= 2s;
    });
  }

 private:
  test::TempDir folder_;
  std::streamoff read_ = 0;
};

TEST_F(TolvaneVoiceOver, TheMediaMenusEntryMutesAndUnmutesThePlayingNarrator) {
  SoundCapture sound(home_.path());
  ScopedVariable output{"TOLVANE_AUDIO_OUTPUT", "alsa"};
  std::string speech = "lektor czyta napisy filmu";
  for (int i = 0; i < 5; ++i) speech += " " + speech;
  fake_.Control(R"({"owned": [{"body": "OWNED|7|-1"}], "download": [{"voice": {"seconds": 90, "text": ")" + speech +
                R"("}}]})");
  test::TempDir media;
  const fs::path movie = media.path() / "Film.Dlugi.mkv";
  fs::copy_file(LongClip("tolvane_voice_over_21min.mkv", 21 * 60), movie);  // a picture without sound
  auto run = Start({"--media", movie.string()});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(Logs(kOwnedCheck));
  PressTheNotice();
  ASSERT_TRUE(Logs(kOwnedDownload));
  ASSERT_TRUE(WaitUntil([&] { return sound.Heard().value_or(false); })) << "the narrator speaks";

  // The sound button of the bottom panel opens the sound menu with the voice-over entry.
  const auto narrator_entry = [&] {
    ASSERT_TRUE(test::ClickNode(window_, "btSetSound"));
    ASSERT_TRUE(test::ClickNode(window_, "MNarrator")) << "the sound menu";
    ASSERT_TRUE(WaitUntil([&] { return !test::FindNode(window_, "MNarrator"); })) << "the menu closes";
  };
  narrator_entry();
  EXPECT_TRUE(sound.FallsSilent()) << "the entry mutes the narrator";
  narrator_entry();
  EXPECT_TRUE(WaitUntil([&] { return sound.Heard().value_or(false); })) << "and unmutes it";
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

TEST_F(TolvaneVoiceOver, AMovieOf19MinutesIsNotAsked) {
  fake_.Control(R"({"owned": [{"body": "OWNED|7|-1"}], "user": [{"body": "OK|10|3|0"}]})");
  test::TempDir media;
  const fs::path movie = media.path() / "Film.Krotki.mkv";
  fs::copy_file(LongClip("tolvane_voice_over_19min.mkv", 19 * 60), movie);
  auto run = Start({"--media", movie.string()});
  ASSERT_FALSE(window_.empty());
  // The settings' own account check marks a moment well after the movie's tracks were read:
  // two seconds of play leave the passes that read them (every 500 ms) and the one after behind.
  ASSERT_TRUE(test::WaitForPlayedPast(window_, 2000));
  Key("F2");
  ASSERT_TRUE(Logs(kAccountCheck));
  EXPECT_EQ(Logged(kOwnedCheck), 0u);
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

}  // namespace
