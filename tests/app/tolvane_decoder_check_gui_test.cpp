// The real program, under a private X server with a window manager, with a local video whose
// picture comes late or never: a first picture that comes 12 s after the sound is waited for
// and plays on, untold; a video no decoder takes, and a picture no hardware decoder confirms
// when hardware decoding was asked for, are told in the status line while the sound plays on.
// The program lives through all of them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::WaitUntil;
using test::Bluish;

constexpr char kNoPicture[] = "Brak obrazu zgodnego z wybranym trybem dekodera w 10 s";


class TolvaneDecoderCheck : public ::testing::Test {
 protected:
  // In Polish, the texts below.
  std::unique_ptr<test::TolvaneRun> Start(std::vector<std::string> arguments) {
    home_.WritePolishSettings();
    window_.clear();
    return test::StartWithMainWindow(home_, std::move(arguments), window_);
  }
  bool CentreIsBlue() const {
    const test::WindowGeometry g = test::GeometryOf(window_);
    return Bluish(test::Shoot({g.x + g.width / 2, g.y + g.height / 2, 1, 1}).at(0, 0));
  }
  static bool Running(test::TolvaneRun& run) { return !run.WaitExit(0ms).has_value(); }

  test::PrivateXvfb x_{1280, 800};
  test::WindowManager wm_;
  test::TolvaneHome home_;
  std::string window_;
};

// Sound from the start, its picture (plain blue) only from 12 s on: longer than the program
// once gave a picture before it ended itself.
TEST_F(TolvaneDecoderCheck, APictureThatBeginsAt12sIsWaitedForAndPlaysOn) {
  const fs::path late = test::GeneratedMedia(
      "tolvane_picture_from_12s.mkv",
      {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=30", "-itsoffset", "12", "-f", "lavfi",
       "-i", "color=c=blue:s=320x180:r=10:d=18", "-map", "0:a", "-map", "1:v", "-af", "volume=0.1", "-c:v",
       "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac"});
  auto run = Start({"--media", late.string()});
  ASSERT_FALSE(window_.empty());
  EXPECT_TRUE(WaitUntil([&] { return CentreIsBlue() || !Running(*run); })) << "the picture comes";
  ASSERT_TRUE(Running(*run)) << "the program lives";
  EXPECT_TRUE(CentreIsBlue());
  EXPECT_TRUE(test::WaitForPlayedPast(window_, 15000)) << "the film plays on past its first picture";
  ASSERT_TRUE(Running(*run));
  for (const std::string& said : test::StatusTexts(window_)) {
    EXPECT_NE(said.rfind("Nie można zdekodować obrazu", 0), 0u) << "a picture that came was told missing";
  }
  run->Terminate();
  ASSERT_EQ(run->WaitExit(), 0);
  const std::string settings = test::ReadAll(home_.settings_folder() / "SettingsX.ini");
  EXPECT_GT(std::atol(test::IniValue(settings, "AutoResumePos").c_str()), 15000) << settings;
}

// No picture the program may show: told (a codec without a decoder at once, by its name; a
// picture no hardware decoder confirmed 10 s after the open); the sound plays on.
TEST_F(TolvaneDecoderCheck, AVideoWithoutAPictureToShowIsToldAndItsSoundPlaysOn) {
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    std::string text;
  } cases[] = {
      {"a video codec no decoder takes", {"--media", test::UndecodableVideoClip().string()},
       "Nieobsługiwany kodek obrazu: ZQXW"},
      {"hardware decoding asked for, none confirms the picture",
       {"--video-decode", "hardware", "--media", test::MovingClip().string()}, kNoPicture},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = Start(c.arguments);
    ASSERT_FALSE(window_.empty());
    // The status line holds a text for 2.5 s, less than a busy machine may take between two
    // looks: the probe keeps what it showed.
    EXPECT_TRUE(WaitUntil([&] { return test::StatusShowed(window_, c.text) || !Running(*run); }))
        << "the status line tells why";
    ASSERT_TRUE(Running(*run)) << "the program lives";
    EXPECT_TRUE(test::WaitForPlayedOn(window_, 1000)) << "the sound plays on";
    ASSERT_TRUE(Running(*run));
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
  }
}

}  // namespace
