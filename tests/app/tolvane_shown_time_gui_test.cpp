// The time the real program shows for what it plays, read from its probe while it plays: it
// runs on with the media however seldom its pictures come, never steps back, and comes to the
// media's length at its end, for a film of few pictures and for sound alone; the timeline
// preview of a film whose pictures begin after its sound shows the picture of the time under
// the pointer; such a film, paused before its pictures began, shows the picture of a time
// clicked on its timeline; and a pause or a seek back in the last seconds of a media whose
// end the library reported early holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/libvlc-additions/ebml_reading.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::WaitUntil;

// The media's times as the program listed them, one read of its probe after another, from its
// first listing of the media playing to the first that no longer lists it playing.
struct PlayedTimes {
  std::vector<long long> times;
  long long lengthMs = -1;
};

std::string Listed(const std::vector<long long>& times) {
  std::ostringstream out;
  for (const long long t : times) out << t << ' ';
  return out.str();
}

// A film whose pictures begin `late` seconds after its sound, in plain colours that change as
// often (red, green, blue, red...), `colours` of them, with the sound running as long again as
// one colour before them. `more` are further options of the file, which `tag` names.
fs::path LateFilm(int late, int colours, const std::string& tag = {}, const std::vector<std::string>& more = {}) {
  const int length = late * (colours + 1);
  std::vector<std::string> args;
  std::string inputs;
  const char* names[] = {"red", "green", "blue"};
  for (int i = 0; i < colours; ++i) {
    args.insert(args.end(), {"-f", "lavfi", "-i",
                             std::string("color=c=") + names[i % 3] + ":s=320x180:r=25:d=" + std::to_string(late)});
    inputs += "[" + std::to_string(i) + "]";
  }
  args.insert(args.end(), {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:d=" + std::to_string(length),
                           "-filter_complex",
                           inputs + "concat=n=" + std::to_string(colours) + ":v=1:a=0,setpts=PTS+" +
                               std::to_string(late) + "/TB[v]",
                           "-map", "[v]", "-map", std::to_string(colours), "-c:v", "libx264", "-preset", "veryfast",
                           "-pix_fmt", "yuv420p", "-c:a", "aac"});
  args.insert(args.end(), more.begin(), more.end());
  return test::GeneratedMedia("tolvane_pictures_" + std::to_string(late) + "s_late" + tag + ".mkv", args);
}

// The colour shown at the middle of such a film's timeline.
const std::function<bool(uint32_t)>& MiddleColour(int late, int colours) {
  static const std::function<bool(uint32_t)> kinds[] = {test::Reddish, test::Greenish, test::Bluish};
  const int length = late * (colours + 1);
  return kinds[(length / 2 - late) / late % 3];
}

class TolvaneShownTime : public ::testing::Test {
 protected:
  std::unique_ptr<test::TolvaneRun> Start(std::vector<std::string> arguments) {
    home_.WritePolishSettings();
    window_.clear();
    return test::StartWithMainWindow(home_, std::move(arguments), window_);
  }
  // Reads the probe as often as the machine lets this test, while `media` plays.
  PlayedTimes WatchPlaying(const fs::path& media) const {
    PlayedTimes played;
    const auto playing = [&] {
      const auto shown = test::MediaOf(window_);
      return shown && shown->path == media.string() && shown->playing;
    };
    EXPECT_TRUE(WaitUntil(playing)) << "plays";
    // Bounded only against a hang: a media of seconds ends long before.
    WaitUntil([&] {
      const auto shown = test::MediaOf(window_);
      if (!shown || shown->path != media.string() || !shown->playing) return true;
      if (played.times.empty() || played.times.back() != shown->timeMs) played.times.push_back(shown->timeMs);
      if (shown->lengthMs > 0) played.lengthMs = shown->lengthMs;
      return false;
    }, test::kHangBound, 10ms);
    return played;
  }

  void Key(const std::string& key) const {
    test::RunProcess({"xdotool", "windowactivate", "--sync", window_});
    test::RunProcess({"xdotool", "key", key});
  }
  bool Shows(const fs::path& media) const { return test::ShowsMedia(window_, media.string()); }
  bool PlaysPast(const fs::path& media, long long ms) const {
    return test::PlaysMediaPast(window_, media.string(), ms);
  }
  std::string Said() const { return testing::PrintToString(test::StatusTexts(window_)); }
  // The open media as the program lists it now.
  std::string Now() const {
    const auto shown = test::MediaOf(window_);
    if (!shown) return "nothing listed";
    return shown->path + " at " + std::to_string(shown->timeMs) + " ms (shown " + std::to_string(shown->shownMs) +
           ")" + (shown->playing ? ", playing" : "");
  }

  // The pointer moved over the picture, which brings the panels in.
  void WakePanels() const {
    const auto geometry = test::GeometryOf(window_);
    for (const int dx : {0, 12}) {
      test::RunProcess({"xdotool", "mousemove", std::to_string(geometry.x + geometry.width / 2 + dx),
                        std::to_string(geometry.y + geometry.height / 2 + dx)});
    }
  }
  // Waits until the media plays half a second in, then pauses it with the space bar; false
  // when it never plays or never shows itself paused.
  bool PlaysThenPauses() const {
    if (!test::WaitForPlayedPast(window_, 500)) return false;
    test::RunProcess({"xdotool", "windowactivate", "--sync", window_});
    test::RunProcess({"xdotool", "key", "space"});
    return WaitUntil([&] { return !test::FindNode(window_, "btPause"); });
  }
  // Clicks the middle of the timeline until the program takes the media there, to `middleMs`
  // (a click on a panel still sliding in may miss the timeline).
  bool ClickTheMiddle(long long middleMs) const {
    return WaitUntil([&] {
      const auto shown = test::MediaOf(window_);
      if (shown && shown->shownMs > middleMs - 1500 && shown->shownMs < middleMs + 1500) return true;
      if (!test::NodeShown(window_, "SliderPos")) {
        WakePanels();
      } else if (test::PointAtTimelineNow(window_, 0.5)) {
        test::RunProcess({"xdotool", "click", "1"});
      }
      return false;
    });
  }

  test::PrivateXvfb x_{1280, 800};
  test::WindowManager wm_;
  test::TolvaneHome home_;
  test::TempDir media_;
  std::string window_;
};

// A film of few pictures and no sound, sound alone, and a film whose sound ends before its
// picture: the time the program lists runs on between the pictures without standing and leaping
// (a step of a second or more between two reads is one), never goes back, and comes to the
// length before the program is done with it. The library reports the time of a film of few
// pictures only as seldom as they come, stops reporting its time a picture or two before its
// end, and ends sound a second early, while its reader's lead is still to be heard; its clock
// stands where a film's sound ends while the picture plays on.
TEST_F(TolvaneShownTime, TheTimeRunsOnWithTheMediaNeverBackAndComesToItsLength) {
  const auto slides = [](const std::string& rate, const std::string& seconds, std::vector<std::string> codec) {
    std::vector<std::string> args = {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=" + rate + ":d=" + seconds, "-r", rate};
    args.insert(args.end(), codec.begin(), codec.end());
    return args;
  };
  // 10 s of picture, `sound` s of sound.
  const auto shortSound = [](const std::string& sound, std::vector<std::string> codecs) {
    std::vector<std::string> args = {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=10", "-f", "lavfi", "-i",
                                     "sine=frequency=440:sample_rate=48000:d=" + sound};
    args.insert(args.end(), codecs.begin(), codecs.end());
    return args;
  };
  const auto tone = [](std::vector<std::string> codec) {
    std::vector<std::string> args = {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:d=8"};
    args.insert(args.end(), codec.begin(), codec.end());
    return args;
  };
  const struct {
    const char* what;
    const char* name;
    std::vector<std::string> args;
  } cases[] = {
      {"a picture every 2 s, Matroska", "co2s.mkv", slides("0.5", "12", {"-c:v", "mpeg4", "-q:v", "5"})},
      {"a picture every 2 s, MP4", "co2s.mp4",
       slides("0.5", "12", {"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"})},
      {"a picture a second, MP4", "co1s.mp4",
       slides("1", "10", {"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"})},
      {"sound alone, MP3", "ton.mp3", tone({"-c:a", "libmp3lame", "-b:a", "128k"})},
      {"sound alone, Ogg Vorbis", "ton.ogg", tone({"-c:a", "libvorbis"})},
      {"sound ending before the picture, Matroska", "dzwiek3.mkv",
       shortSound("3", {"-c:v", "mpeg4", "-q:v", "5", "-c:a", "libvorbis"})},
      {"sound ending before the picture, WebM", "dzwiek05.webm",
       shortSound("0.5", {"-c:v", "libvpx", "-deadline", "realtime", "-b:v", "300k", "-c:a", "libopus"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = media_.path() / c.name;
    fs::copy_file(test::GeneratedMedia(std::string("tolvane_shown_time_") + c.name, c.args), file);
    auto run = Start({"--media", file.string()});
    ASSERT_FALSE(window_.empty());
    const PlayedTimes played = WatchPlaying(file);
    ASSERT_GT(played.lengthMs, 0);
    ASSERT_FALSE(played.times.empty());
    long long leap = 0;
    for (size_t i = 1; i < played.times.size(); ++i) {
      EXPECT_GE(played.times[i], played.times[i - 1]) << "back; listed: " << Listed(played.times);
      leap = std::max(leap, played.times[i] - played.times[i - 1]);
    }
    EXPECT_LT(leap, 1000) << "stood and leapt; listed: " << Listed(played.times);
    EXPECT_GE(played.times.back(), played.lengthMs - 500)
        << "of " << played.lengthMs << " ms; listed: " << Listed(played.times);
    run->Terminate();
    run->WaitExit();
  }
}

// Films whose pictures begin after their sound, in plain colours that change as often as the
// pictures are late: the preview of the time under the pointer shows that time's colour, the
// one the picture shows after a click there, not the colour of a time as late again as the
// pictures begin (the next one), nor nothing.
TEST_F(TolvaneShownTime, ThePreviewOfAFilmWhosePicturesBeginLateShowsTheTimeUnderThePointer) {
  const struct {
    const char* what;
    int lateSeconds;  // the pictures begin this late, and each colour lasts as long
    int colours;      // red, green, blue, red, ...
    const char* hovered[2];  // the preview's time label at the middle of the timeline
  } cases[] = {
      {"5 s late", 5, 4, {"00:12", "00:13"}},  // 12.5 s of 25: green, [10, 15)
      {"2 s late", 2, 10, {"00:10", "00:11"}},  // 11 s of 22: green, [10, 12)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int late = c.lateSeconds;
    const int length = late * (c.colours + 1);
    const fs::path film = media_.path() / ("pozniej" + std::to_string(late) + ".mkv");
    fs::copy_file(LateFilm(late, c.colours), film);
    const auto& wanted = MiddleColour(late, c.colours);

    auto run = Start({"--media", film.string()});
    ASSERT_FALSE(window_.empty());
    ASSERT_TRUE(PlaysThenPauses()) << "played, then paused";

    std::string hovered;
    EXPECT_TRUE(WaitUntil([&] {
      if (!test::NodeShown(window_, "SliderPos")) WakePanels();
      if (!test::NodeShown(window_, "ImagePreview") && !test::PointAtTimelineNow(window_, 0.5)) return false;
      hovered = test::NodeText(window_, "SliderPosHintTime").value_or("");
      const auto preview = test::ShootNode(window_, "ImagePreview");
      return preview && wanted(preview->at(preview->width / 2, preview->height / 2));
    })) << "the preview of " << hovered;
    EXPECT_TRUE(hovered == c.hovered[0] || hovered == c.hovered[1]) << hovered;

    EXPECT_TRUE(ClickTheMiddle(length * 1000 / 2)) << "the click takes the media to the middle";
    WakePanels();  // the pointer leaves the timeline: the preview no longer covers the picture
    EXPECT_TRUE(test::PictureBecomes(window_, wanted)) << "the picture after a click there";
    run->Terminate();
    run->WaitExit();
  }
}

// A film whose pictures begin after its sound, paused before its first picture came, then
// clicked at the middle of its timeline, while the bytes that follow its key frame come late
// (as from a slow spot of the disk): the library's video output is made for the key frame
// while the way on to the clicked time, which the decoder goes through without showing it, is
// still to be read. The picture of that time shows, and the media stays paused there.
TEST_F(TolvaneShownTime, APausedClickBeforeThePicturesBeginShowsThePictureOfTheClickedTime) {
  // The sound begins long before the pictures: what the library's reader reads ahead of the
  // sound while it plays stays short of them.
  const int late = 30;
  const int colours = 4;
  const fs::path film = media_.path() / "wolny.mkv";
  // One key frame, where the pictures begin; the cues before the pictures, so that the
  // library's open reads nothing of the held bytes.
  fs::copy_file(LateFilm(late, colours, "_one_key_cues_first",
                         {"-g", "100000", "-sc_threshold", "0", "-reserve_index_space", "20000"}),
                film);
  // The bytes from the end of the key frame (the first block of the pictures' track, the
  // first track) to the next cluster come a second late.
  const std::string bytes = test::ReadAll(film);
  const long long picturesBegin = late * 1000 + 100;
  const size_t keyCluster = test::ebml::ClusterHolding(bytes, picturesBegin);
  ASSERT_NE(keyCluster, std::string::npos);
  const size_t heldFrom = test::ebml::FirstBlockEnd(bytes, keyCluster, 1);
  const size_t heldUntil = test::ebml::ClusterFrom(bytes, picturesBegin);
  ASSERT_LT(heldFrom, heldUntil);
  const fs::path gate = media_.path() / "gate";
  home_.SetVariable("LD_PRELOAD", TL_HELD_PROBE_PRELOAD);
  home_.SetVariable("TL_HELD_CALL", "read");
  home_.SetVariable("TL_HELD_PATH", film.string());
  home_.SetVariable("TL_HELD_FROM", std::to_string(heldFrom));
  home_.SetVariable("TL_HELD_UNTIL", std::to_string(heldUntil));
  home_.SetVariable("TL_HELD_GATE", gate.string());
  // A sanitizer's run time wants to be the first library; the held read is loaded before it.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  home_.SetVariable("ASAN_OPTIONS", std::string(sanitizer ? sanitizer : "") + ":verify_asan_link_order=0");

  auto run = Start({"--media", film.string()});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(PlaysThenPauses()) << "played, then paused";
  const long long middleMs = late * (colours + 1) * 1000 / 2;
  EXPECT_TRUE(ClickTheMiddle(middleMs)) << "the click takes the media to the middle";
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(gate.string() + ".reached"); })) << "the reader waits for the disk";
  // The disk answers a second later.
  std::this_thread::sleep_for(1s);
  std::ofstream(gate).close();
  WakePanels();  // the pointer leaves the timeline: the preview no longer covers the picture
  EXPECT_TRUE(test::PictureBecomes(window_, MiddleColour(late, colours))) << "the picture of the clicked time";
  EXPECT_TRUE(test::HoldsUntil([&] {
    const auto shown = test::MediaOf(window_);
    return shown && !shown->playing && shown->timeMs > middleMs - 1500 && shown->timeMs < middleMs + 1500;
  }, std::chrono::steady_clock::now() + 3s)) << "paused there";
  run->Terminate();
  run->WaitExit();
}

// A slide show of 20 s (a picture every 2 s, no sound) beside the folder's next film: the
// library ends it seconds before its last picture is due. A pause there stops its time and it
// stays the open media, paused, until play; a seek back there goes back and plays on from there
// to its end. As MPEG-4 Part 2 and as H.264, whose only key frame is the first (a seek back
// decodes from the start) and whose time the library reports seconds behind its pictures; a
// press in the second before and in the second after the library's end.
struct SlideShowPress {
  const char* name;
  std::vector<std::string> codec;
  long long pressAtMs;
};

void PrintTo(const SlideShowPress& c, std::ostream* out) { *out << c.name; }

class TolvaneShownTimeInASlideShow : public TolvaneShownTime, public ::testing::WithParamInterface<SlideShowPress> {};

TEST_P(TolvaneShownTimeInASlideShow, APauseOrASeekBackInTheLastSecondsOfASlideShowHolds) {
  const SlideShowPress& c = GetParam();
  const std::string codec = c.codec[1];
  const fs::path slides = media_.path() / "a_pokaz.mkv";
  std::vector<std::string> args = {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=0.5:d=20", "-r", "0.5"};
  args.insert(args.end(), c.codec.begin(), c.codec.end());
  fs::copy_file(test::GeneratedMedia("tolvane_shown_time_slides_20s_" + codec + ".mkv", args), slides);
  const fs::path next = media_.path() / "b_film.mkv";
  fs::copy_file(test::MovingClip(), next);
  for (const char* key : {"space", "Left"}) {
    SCOPED_TRACE(key);
    auto run = Start({"--media", slides.string()});
    ASSERT_FALSE(window_.empty());
    // Focused beforehand: the key comes within the second it is meant for.
    test::RunProcess({"xdotool", "windowactivate", "--sync", window_});
    ASSERT_TRUE(WaitUntil([&] { return PlaysPast(slides, c.pressAtMs); }, test::kHangBound, 5ms))
        << "plays to its last seconds";
    const long long pressedAt = test::MediaOf(window_)->timeMs;
    test::RunProcess({"xdotool", "key", key});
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
        return !shown || shown->path != slides.string() || shown->shownMs < pressedAt - 3000;
      })) << "back from " << pressedAt << "; now: " << Now();
      ASSERT_TRUE(Shows(slides)) << "still the open media";
      const std::string back = Now();
      // It plays on from there, to its last second, before the next film.
      EXPECT_TRUE(WaitUntil([&] { return PlaysPast(slides, 19000) || Shows(next); })) << "now: " << Now();
      EXPECT_TRUE(Shows(slides)) << "played on from " << back << " before the next film; said: " << Said();
      EXPECT_TRUE(WaitUntil([&] { return PlaysPast(next, 500); })) << "said: " << Said();
    }
    run->Terminate();
    run->WaitExit();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Slides, TolvaneShownTimeInASlideShow,
    ::testing::Values(
        SlideShowPress{"Mpeg4At16900", {"-c:v", "mpeg4", "-q:v", "5"}, 16900},
        SlideShowPress{"Mpeg4At18500", {"-c:v", "mpeg4", "-q:v", "5"}, 18500},
        SlideShowPress{"H264At16900", {"-c:v", "libx264", "-pix_fmt", "yuv420p"}, 16900},
        SlideShowPress{"H264At18500", {"-c:v", "libx264", "-pix_fmt", "yuv420p"}, 18500}),
    [](const ::testing::TestParamInfo<SlideShowPress>& info) { return std::string(info.param.name); });

// A slide show of 20 s, a picture every 2 s and no sound: red pictures, a green one at 16 s and
// a blue one at 18 s, the last. The library ends it seconds before its last pictures are due;
// the picture of 18 s shows all the same before the time comes to the length, and the time runs
// to the length.
TEST_F(TolvaneShownTime, TheLastPictureOfASlideShowShowsBeforeItsTimeComesToTheLength) {
  const fs::path slides = media_.path() / "pokaz.mkv";
  fs::copy_file(test::GeneratedMedia("tolvane_shown_time_slides_coloured_20s.mkv",
                                     {"-f", "lavfi", "-i", "color=c=red:s=320x180:r=0.5:d=16", "-f", "lavfi", "-i",
                                      "color=c=green:s=320x180:r=0.5:d=2", "-f", "lavfi", "-i",
                                      "color=c=blue:s=320x180:r=0.5:d=2", "-filter_complex",
                                      "[0][1][2]concat=n=3:v=1:a=0[v]", "-map", "[v]", "-r", "0.5", "-c:v", "mpeg4",
                                      "-q:v", "5"}),
                slides);
  auto run = Start({"--media", slides.string()});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(WaitUntil([&] { return PlaysPast(slides, 0); })) << "plays";
  // Read as often as the machine lets this test, till the last picture shows or the slide show
  // no longer plays.
  bool lastShown = false;
  long long lastTimeMs = 0;
  WaitUntil([&] {
    const auto shown = test::MediaOf(window_);
    if (!shown || shown->path != slides.string() || !shown->playing) return true;
    lastTimeMs = shown->timeMs;
    const auto geometry = test::GeometryOf(window_);
    lastShown = test::Bluish(test::Shoot({geometry.x + geometry.width / 2, geometry.y + geometry.height / 2, 1, 1}).at(0, 0));
    return lastShown;
  }, test::kHangBound, 20ms);
  EXPECT_TRUE(lastShown) << "the picture of 18 s never showed; the time came to " << lastTimeMs << " ms";
  EXPECT_TRUE(WaitUntil([&] {
    const auto shown = test::MediaOf(window_);
    return !shown || shown->path != slides.string() || !shown->playing || shown->timeMs >= 19500;
  })) << "now: " << Now();
  EXPECT_GE(lastTimeMs, 15000) << "the slide show played on to its last pictures";
  run->Terminate();
  run->WaitExit();
}

}  // namespace
