// The open media's time and end in the real program, read from its probe: a pause or a seek
// back in the last seconds of a media whose end the library reported early holds; the time of
// a film whose sound ends before its picture follows the picture; sound whose library clock
// never moves is a media that played, and the folder's next file follows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::WaitUntil;

constexpr char kDamaged[] = "Plik jest uszkodzony albo nie zawiera nic, co program umie odtworzyć.";

class TolvaneMediaClock : public ::testing::Test {
 protected:
  std::unique_ptr<test::TolvaneRun> Start(std::vector<std::string> arguments) {
    home_.WritePolishSettings();
    window_.clear();
    return test::StartWithMainWindow(home_, std::move(arguments), window_);
  }
  void Key(const std::string& key) const {
    test::RunProcess({"xdotool", "windowactivate", "--sync", window_});
    test::RunProcess({"xdotool", "key", key});
  }
  bool Shows(const fs::path& media) const {
    const auto shown = test::MediaOf(window_);
    return shown && shown->path == media.string();
  }
  bool PlaysPast(const fs::path& media, long long ms) const {
    const auto shown = test::MediaOf(window_);
    return shown && shown->path == media.string() && shown->playing && shown->timeMs > ms;
  }
  std::string Said() const { return testing::PrintToString(test::StatusTexts(window_)); }
  // The open media as the program lists it now.
  std::string Now() const {
    const auto shown = test::MediaOf(window_);
    if (!shown) return "nothing listed";
    return shown->path + " at " + std::to_string(shown->timeMs) + " ms (shown " + std::to_string(shown->shownMs) +
           ")" + (shown->playing ? ", playing" : "");
  }
  // `name` made by ffmpeg into the test's folder.
  fs::path Made(const std::string& name, const std::vector<std::string>& args) const {
    const fs::path file = media_.path() / name;
    fs::copy_file(test::GeneratedMedia("tolvane_media_clock_" + name, args), file);
    return file;
  }
  // The times the program listed for `media` from its first listing of it playing to the first
  // that no longer lists it playing.
  std::vector<long long> TimesWhilePlaying(const fs::path& media) const {
    std::vector<long long> times;
    EXPECT_TRUE(WaitUntil([&] { return PlaysPast(media, -1); })) << "plays";
    WaitUntil([&] {
      const auto shown = test::MediaOf(window_);
      if (!shown || shown->path != media.string() || !shown->playing) return true;
      if (times.empty() || times.back() != shown->timeMs) times.push_back(shown->timeMs);
      return false;
    }, test::kHangBound, 10ms);
    return times;
  }

  test::PrivateXvfb x_{1280, 800};
  test::WindowManager wm_;
  test::TolvaneHome home_;
  test::TempDir media_;
  std::string window_;
};

std::string Listed(const std::vector<long long>& times) {
  std::ostringstream out;
  for (const long long t : times) out << t << ' ';
  return out.str();
}

// A slide show of 20 s (a picture every 2 s, no sound) beside the folder's next film: the
// library ends it seconds before its last picture is due. A pause there stops its time and it
// stays the open media, paused, until play; a seek back there goes back and plays on from there.
TEST_F(TolvaneMediaClock, APauseOrASeekBackInTheLastSecondsOfASlideShowHolds) {
  const fs::path slides = Made("a_pokaz.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=0.5:d=20", "-r", "0.5",
                                               "-c:v", "mpeg4", "-q:v", "5"});
  const fs::path next = media_.path() / "b_film.mkv";
  fs::copy_file(test::MovingClip(), next);
  for (const char* key : {"space", "Left"}) {
    SCOPED_TRACE(key);
    auto run = Start({"--media", slides.string()});
    ASSERT_FALSE(window_.empty());
    ASSERT_TRUE(WaitUntil([&] { return PlaysPast(slides, 16900); })) << "plays to its last seconds";
    Key(key);
    if (std::string(key) == "space") {
      ASSERT_TRUE(WaitUntil([&] {
        const auto shown = test::MediaOf(window_);
        return shown && !shown->playing;
      })) << "paused";
      const long long pausedAt = test::MediaOf(window_)->timeMs;
      // Well past where its end was due: still the open media, paused, its time where it stopped.
      const auto until = std::chrono::steady_clock::now() + 6s;
      while (std::chrono::steady_clock::now() < until) {
        const auto shown = test::MediaOf(window_);
        ASSERT_TRUE(shown && shown->path == slides.string()) << "now open: " << (shown ? shown->path : "");
        EXPECT_FALSE(shown->playing);
        EXPECT_EQ(shown->timeMs, pausedAt);
        std::this_thread::sleep_for(100ms);
      }
      Key("space");
      EXPECT_TRUE(WaitUntil([&] { return PlaysPast(next, 500); })) << "the next film after its end; said: " << Said();
    } else {
      EXPECT_TRUE(WaitUntil([&] {
        const auto shown = test::MediaOf(window_);
        return !shown || shown->path != slides.string() || shown->shownMs < 15000;
      }));
      ASSERT_TRUE(Shows(slides)) << "still the open media";
      // It plays on from there: back to where it was, and on to its end and the next film.
      EXPECT_TRUE(WaitUntil([&] { return PlaysPast(slides, 14000) || Shows(next); })) << "now: " << Now();
      EXPECT_TRUE(Shows(slides)) << "played on before the next film";
      EXPECT_TRUE(WaitUntil([&] { return PlaysPast(next, 500); })) << "said: " << Said();
    }
    run->Terminate();
    run->WaitExit();
  }
}

// Films whose sound ends before their picture: the time follows the picture on, never standing
// and leaping (a step of a second or more between two reads is one), to its length.
TEST_F(TolvaneMediaClock, TheTimeFollowsTheStreamThatStillPlays) {
  const auto shortSound = [](const std::string& sound, std::vector<std::string> codecs) {
    std::vector<std::string> args = {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=10", "-f", "lavfi", "-i",
                                     "sine=frequency=440:sample_rate=48000:d=" + sound};
    args.insert(args.end(), codecs.begin(), codecs.end());
    return args;
  };
  const struct {
    const char* what;
    const char* name;
    std::vector<std::string> args;
  } cases[] = {
      {"Matroska, 3 s of sound", "dzwiek3.mkv", shortSound("3", {"-c:v", "mpeg4", "-q:v", "5", "-c:a", "libvorbis"})},
      {"WebM, 0.5 s of sound", "dzwiek05.webm",
       shortSound("0.5", {"-c:v", "libvpx", "-deadline", "realtime", "-b:v", "300k", "-c:a", "libopus"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path film = Made(c.name, c.args);
    auto run = Start({"--media", film.string()});
    ASSERT_FALSE(window_.empty());
    const std::vector<long long> times = TimesWhilePlaying(film);
    ASSERT_FALSE(times.empty());
    long long leap = 0;
    for (size_t i = 1; i < times.size(); ++i) leap = std::max(leap, times[i] - times[i - 1]);
    EXPECT_LT(leap, 1000) << "stood and leapt; listed: " << Listed(times);
    EXPECT_GE(times.back(), 9500) << "listed: " << Listed(times);
    run->Terminate();
    run->WaitExit();
  }
}

// Sound files of digital silence, whose library clock may never leave 00:00: each played to its
// end is not told damaged, and the folder's next film plays after it.
TEST_F(TolvaneMediaClock, SoundThatPlayedToItsEndIsNotToldDamagedWhateverItsClockSaid) {
  const struct {
    const char* what;
    const char* name;
    std::vector<std::string> args;
  } cases[] = {
      {"Vorbis, 3.7 s", "a_cisza.ogg", {"-f", "lavfi", "-i", "anullsrc=r=48000:cl=stereo", "-t", "3.7", "-c:a", "libvorbis"}},
      {"AAC, 1.1 s", "a_cisza.m4a", {"-f", "lavfi", "-i", "anullsrc=r=44100:cl=stereo", "-t", "1.1", "-c:a", "aac"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = media_.path() / c.name;
    fs::create_directories(folder);
    const fs::path sound = folder / c.name;
    fs::copy_file(test::GeneratedMedia(std::string("tolvane_media_clock_") + c.name, c.args), sound);
    const fs::path next = folder / "b_film.mkv";
    fs::copy_file(test::MovingClip(), next);
    auto run = Start({"--media", sound.string()});
    ASSERT_FALSE(window_.empty());
    EXPECT_TRUE(WaitUntil([&] { return PlaysPast(next, 500); })) << "the next film; said: " << Said();
    EXPECT_FALSE(test::StatusShowed(window_, kDamaged)) << "said: " << Said();
    run->Terminate();
    run->WaitExit();
  }
}

}  // namespace
