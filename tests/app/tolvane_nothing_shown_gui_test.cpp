// The real program, under a private X server with a window manager, given media that show
// nothing of themselves: videos whose picture the playback library cannot decode or never
// shows, an HLS playlist whose streams never answer, a sound file and a tracker module of
// which nothing plays. Each is told in words that name what is wrong, while the window shows
// the media's name, its time and the controls; the program lives on and quits normally. A
// film whose picture cannot be decoded is told and the end-of-media chain goes on past it; a
// film told stalled that plays after all is a playing media.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/support/fake_server.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace {

namespace fs = std::filesystem;
using test::WaitUntil;

constexpr char kUnreadable[] = "Nie można odczytać pliku.";
constexpr char kStalled[] = "Odtwarzanie nie ruszyło w ciągu 10 s.";
constexpr char kAvxNotDecoded[] = "Nie można zdekodować obrazu: MP4V";
constexpr char kUnreached[] = "Nie można otworzyć adresu URL.";

// A film from ffmpeg: the test picture in `codec` (with its own options) and a tone beside it.
fs::path Film(const std::string& name, const std::string& size, int seconds, std::vector<std::string> video) {
  const std::string length = std::to_string(seconds);
  std::vector<std::string> arguments = {"-f", "lavfi", "-i", "testsrc2=s=" + size + ":r=25:d=" + length,
                                        "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:d=" + length};
  arguments.insert(arguments.end(), video.begin(), video.end());
  arguments.insert(arguments.end(), {"-c:a", "pcm_s16le"});
  return test::GeneratedMedia(name, arguments);
}

// A Matroska file whose H.264 track's codec name is changed in place to one no decoder
// registers, as a damaged file has it: the library hands it to an MPEG-4 decoder that
// decodes nothing of it.
void RenamedAvc(const fs::path& target) {
  std::string bytes = test::ReadAll(test::GeneratedMedia(
      "tolvane_avc_5s.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=5", "-f", "lavfi", "-i",
                             "sine=frequency=440:d=5", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p",
                             "-c:a", "aac"}));
  const size_t at = bytes.find("V_MPEG4/ISO/AVC");
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, 15, "V_MPEG4/ISO/AVX");
  std::ofstream(target, std::ios::binary) << bytes;
}

// An HLS master playlist with sound and subtitle groups whose streams sit behind an address
// that takes the request and never answers.
void SilentHlsPlaylist(const fs::path& target, const std::string& base) {
  std::ofstream(target, std::ios::binary)
      << "#EXTM3U\n#EXT-X-VERSION:4\n"
         "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"Polski\",LANGUAGE=\"pl\",DEFAULT=YES,AUTOSELECT=YES,URI=\""
      << base << "/silent/audio.m3u8\"\n"
      << "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",NAME=\"Polski\",LANGUAGE=\"pl\",URI=\"" << base
      << "/silent/subs.m3u8\"\n"
      << "#EXT-X-STREAM-INF:BANDWIDTH=800000,RESOLUTION=640x360,CODECS=\"avc1.4d401e,mp4a.40.2\",AUDIO=\"aud\","
         "SUBTITLES=\"subs\"\n"
      << base << "/silent/360.m3u8\n"
      << "#EXT-X-STREAM-INF:BANDWIDTH=2400000,RESOLUTION=1280x720,CODECS=\"avc1.4d401f,mp4a.40.2\",AUDIO=\"aud\","
         "SUBTITLES=\"subs\"\n"
      << base << "/silent/720.m3u8\n";
}

// A WAV whose block alignment is 65535 bytes for 16-bit mono: the library's reader puts out
// one block of silence and ends, with no length.
void HugeBlockWav(const fs::path& target) {
  const auto le = [](uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
  };
  const std::string format = le(1, 2) + le(1, 2) + le(8000, 4) + le(8000 * 65535u, 4) + le(65535, 2) + le(16, 2);
  const std::string data(16000, '\0');
  const std::string body = "WAVEfmt " + le(static_cast<uint32_t>(format.size()), 4) + format + "data" +
                           le(static_cast<uint32_t>(data.size()), 4) + data;
  std::ofstream(target, std::ios::binary) << "RIFF" << le(static_cast<uint32_t>(body.size()), 4) << body;
}

// An Impulse Tracker module with its signature and title and nothing more: no order, no
// pattern, no sample.
void EmptyTrackerModule(const fs::path& target) {
  std::string bytes = "IMPM";
  bytes += std::string("pusta melodia").append(26 - 13, '\0');
  bytes += std::string(200, '\0');
  std::ofstream(target, std::ios::binary) << bytes;
}

class TolvaneNothingShown : public ::testing::Test {
 protected:
  // In Polish, the texts below.
  std::unique_ptr<test::TolvaneRun> Start(std::vector<std::string> arguments, const std::string& settings = {}) {
    home_.WritePolishSettings(settings);
    window_.clear();
    return test::StartWithMainWindow(home_, std::move(arguments), window_);
  }
  static bool Running(test::TolvaneRun& run) { return !run.WaitExit(std::chrono::milliseconds(0)).has_value(); }
  // The program lists `media` open, playing, past `ms`.
  bool PlaysPast(const fs::path& media, long long ms) const {
    const auto shown = test::MediaOf(window_);
    return shown && shown->path == media.string() && shown->playing && shown->timeMs > ms;
  }
  // The playback library's opens of `file` wait until the test creates `gate` (the preload
  // creates the gate's name with ".reached" appended once one waits).
  void HoldOpens(const fs::path& file, const fs::path& gate) {
    home_.SetVariable("LD_PRELOAD", TL_HELD_PROBE_PRELOAD);
    home_.SetVariable("TL_HELD_CALL", "open");
    home_.SetVariable("TL_HELD_PATH", file.string());
    home_.SetVariable("TL_HELD_GATE", gate.string());
    // A sanitizer's run time wants to be the first library; the held open is loaded before it.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    home_.SetVariable("ASAN_OPTIONS", std::string(sanitizer ? sanitizer : "") + ":verify_asan_link_order=0");
  }
  static bool Reached(const fs::path& gate) { return fs::exists(gate.string() + ".reached"); }
  std::string Settings() const { return test::ReadAll(home_.settings_folder() / "SettingsX.ini"); }
  // Quits as a user's window manager asks and reads what was saved.
  std::string QuitAndSettings(test::TolvaneRun& run) const {
    run.Terminate();
    EXPECT_EQ(run.WaitExit(), 0);
    return Settings();
  }
  // The failure is said while the window shows the media: its path and its name in the
  // title bar, its time label and the play or pause button, and the open button.
  bool ToldWithTheMediaShown(const fs::path& media, const std::string& text) const {
    if (!test::StatusShowed(window_, text)) return false;
    const auto shown = test::MediaOf(window_);
    const auto title = test::TitleOf(window_);
    return shown && shown->path == media.string() && title == media.filename().string() &&
           test::FindNode(window_, "LabelTime") &&
           (test::FindNode(window_, "BtPlay") || test::FindNode(window_, "btPause")) &&
           test::FindNode(window_, "BtOpen");
  }

  test::PrivateXvfb x_{1280, 800};
  test::WindowManager wm_;
  test::TolvaneHome home_;
  test::TempDir media_;
  std::string window_;
};

TEST_F(TolvaneNothingShown, AMediaThatShowsNothingIsToldWhileTheWindowShowsItsNameTimeAndControls) {
  test::FakeServer server("tests/app/failing_media_service.py");
  const struct {
    const char* what;
    std::string name;
    std::function<void(const fs::path&)> make;
    std::string text;
    bool sound_plays_on;  // its sound goes on after the telling
  } cases[] = {
      {"a Snow film, shorter than the check waits",
       "snow.avi",
       [](const fs::path& p) { fs::copy_file(Film("tolvane_snow_5s.avi", "320x240", 5, {"-c:v", "snow"}), p); },
       "Nieobsługiwany kodek obrazu: SNOW", false},
      {"a MagicYUV film, named by its codec and not by a decoding mode never chosen",
       "magicyuv.mkv",
       [](const fs::path& p) {
         fs::copy_file(Film("tolvane_magicyuv_5s.mkv", "320x240", 5, {"-c:v", "magicyuv"}), p);
       },
       "Nieobsługiwany kodek obrazu: M8Y0", false},
      {"an A64 film",
       "a64.mkv",
       [](const fs::path& p) { fs::copy_file(Film("tolvane_a64_5s.mkv", "320x200", 5, {"-c:v", "a64multi"}), p); },
       "Nieobsługiwany kodek obrazu: A64M", false},
      {"an X-Face film, whose pictures the library's decoder takes and never gives back",
       "xface.avi",
       [](const fs::path& p) {
         fs::copy_file(Film("tolvane_xface_5s.avi", "48x48", 5, {"-c:v", "xface", "-pix_fmt", "monob"}), p);
       },
       "Nie można zdekodować obrazu: RV24", false},
      {"a Matroska film whose codec name is changed in place", "avx.mkv", RenamedAvc,
       "Nie można zdekodować obrazu: MP4V", false},
      {"an H.264 film of 15 s with every packet noised",
       "noised.mkv",
       [](const fs::path& p) {
         fs::copy_file(Film("tolvane_h264_noised_15s.mkv", "320x240", 15,
                            {"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-bsf:v", "noise=amount=1"}),
                       p);
       },
       "Nie można zdekodować obrazu: H264", true},
      {"an HLS master playlist whose streams never answer, told as the addresses it names",
       "master.m3u8",
       [&server](const fs::path& p) { SilentHlsPlaylist(p, server.base_url()); },
       kUnreached, false},
      {"a WAV of which one block of silence is read", "cisza.wav", HugeBlockWav, kUnreadable, false},
      {"a tracker module with nothing to play", "pusta.it", EmptyTrackerModule, kUnreadable, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Alone in its folder: no next file follows it.
    const fs::path folder = media_.path() / c.name;
    fs::create_directories(folder);
    const fs::path media = folder / c.name;
    c.make(media);
    auto run = Start({"--media", media.string()});
    ASSERT_FALSE(window_.empty());
    EXPECT_TRUE(WaitUntil([&] { return ToldWithTheMediaShown(media, c.text) || !Running(*run); }))
        << "told \"" << c.text << "\"; said: " << testing::PrintToString(test::StatusTexts(window_));
    ASSERT_TRUE(Running(*run)) << "the program lives";
    if (c.sound_plays_on) {
      const auto told = test::MediaOf(window_);
      ASSERT_TRUE(told);
      EXPECT_TRUE(test::WaitForPlayedPast(window_, told->timeMs + 1000)) << "the sound plays on";
    }
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
  }
}

// A film whose picture cannot be decoded, with its sound, is told; then its end runs the chain
// as any film's: the playlist's next row, the folder's next file, or the same film again under
// single repeat.
TEST_F(TolvaneNothingShown, AFilmWhosePictureCannotBeDecodedIsToldAndTheChainGoesOnPastIt) {
  const fs::path good = Film("tolvane_h264_30s.mkv", "320x240", 30,
                             {"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"});
  const struct {
    const char* what;
    std::string settings;
    bool listed;  // opened through a playlist of it and a good film
    bool repeats;  // the same film plays again, else the good film beside it plays
  } cases[] = {
      {"the playlist's next row", "", true, false},
      {"the folder's next file", "AutoStartNextFile=true\r\n", false, false},
      {"single repeat", "repeat1=true\r\nrepeat2=false\r\n", false, true},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = media_.path() / ("chain" + std::to_string(++number));
    fs::create_directories(folder);
    const fs::path avx = folder / "1 avx.mkv";
    RenamedAvc(avx);
    const fs::path next = folder / "2 dobry.mkv";
    if (!c.repeats) fs::copy_file(good, next);
    const fs::path list = folder / "lista.m3u";
    if (c.listed) std::ofstream(list) << "#EXTM3U\n" << avx.string() << "\n" << next.string() << "\n";
    auto run = Start({"--media", (c.listed ? list : avx).string()}, c.settings);
    ASSERT_FALSE(window_.empty());
    EXPECT_TRUE(WaitUntil([&] { return test::StatusShowed(window_, kAvxNotDecoded) || !Running(*run); }))
        << "told; said: " << testing::PrintToString(test::StatusTexts(window_));
    if (c.repeats) {
      // Past its end once, then from its start again, playing: not its first picture paused.
      bool nearItsEnd = false;
      EXPECT_TRUE(WaitUntil([&] {
        const auto shown = test::MediaOf(window_);
        if (!shown || shown->path != avx.string()) return !Running(*run);
        if (shown->timeMs > 3500) nearItsEnd = true;
        return (nearItsEnd && shown->playing && shown->timeMs > 200 && shown->timeMs < 2500) || !Running(*run);
      })) << "played again";
    } else {
      EXPECT_TRUE(WaitUntil([&] { return PlaysPast(next, 0) || !Running(*run); })) << "the good film plays";
    }
    ASSERT_TRUE(Running(*run)) << "the program lives";
    QuitAndSettings(*run);
  }
}

// Every open of the film is held until the test lets it go, as a slow or spun-down disk holds
// it: the program tells that playback did not start. Once the film plays after all it is a
// playing media: listed as playing, its place saved at the quit, its end opening the folder's
// next file. Resumed, its time shows no less than the place it resumes at, and a quit before
// it came there keeps that place.
TEST_F(TolvaneNothingShown, AFilmToldStalledThatPlaysAfterAllIsAPlayingMedia) {
  const fs::path folder = media_.path() / "wolny";
  fs::create_directories(folder);
  const fs::path slow = folder / "1 wolny.mkv";
  const fs::path next = folder / "2 nastepny.mkv";
  fs::copy_file(Film("tolvane_h264_12s.mkv", "320x240", 12,
                     {"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"}),
                slow);
  fs::copy_file(test::BlueClip(), next);
  const fs::path gate = media_.path() / "gate";
  HoldOpens(slow, gate);
  constexpr long long kResumeMs = 3000;
  const struct {
    const char* what;
    bool resumed;  // the remembered media at kResumeMs, else opened from the command line
    bool plays;    // its open goes on after the telling, else the quit comes first
  } cases[] = {{"resumed, quit while its open is still held", true, false},
               {"resumed, then quit while it plays", true, true},
               {"played to its end", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* suffix : {"", ".reached", ".passed"}) fs::remove(gate.string() + suffix);
    fs::remove(home_.settings_folder() / "Autoresume.ini");
    const std::string remembered = "AutoResume=true\r\nAutoResumeFile=" + slow.string() +
                                   "\r\nAutoResumePos=" + std::to_string(kResumeMs) + "\r\n";
    auto run = c.resumed ? Start({}, remembered) : Start({"--media", slow.string()}, "AutoStartNextFile=true\r\n");
    ASSERT_FALSE(window_.empty());
    ASSERT_TRUE(WaitUntil([&] { return Reached(gate) || !Running(*run); }))
        << "the library opens the film";
    EXPECT_TRUE(WaitUntil([&] { return test::StatusShowed(window_, kStalled) || !Running(*run); }))
        << "told; said: " << testing::PrintToString(test::StatusTexts(window_));
    if (!c.plays) {
      run->Terminate();
      std::ofstream(gate).close();  // the library's reader, still waiting, lets the program end
      EXPECT_EQ(run->WaitExit(), 0);
      const std::string settings = Settings();
      EXPECT_EQ(test::IniValue(settings, "AutoResumeFile"), slow.string()) << settings;
      EXPECT_EQ(test::IniValue(settings, "AutoResumePos"), std::to_string(kResumeMs)) << settings;
      continue;
    }
    std::ofstream(gate).close();
    long long leastShown = kResumeMs;
    EXPECT_TRUE(WaitUntil([&] {
      if (const auto shown = test::MediaOf(window_); shown && shown->path == slow.string()) {
        leastShown = std::min(leastShown, shown->shownMs);
      }
      return PlaysPast(slow, c.resumed ? kResumeMs + 1000 : 1000) || !Running(*run);
    })) << "listed as playing";
    ASSERT_TRUE(Running(*run)) << "the program lives";
    if (c.resumed) {
      EXPECT_EQ(leastShown, kResumeMs) << "the time shown stepped back from the resume's place";
      const std::string settings = QuitAndSettings(*run);
      EXPECT_EQ(test::IniValue(settings, "AutoResumeFile"), slow.string()) << settings;
      EXPECT_GT(std::atoll(test::IniValue(settings, "AutoResumePos").c_str()), kResumeMs + 1000) << settings;
    } else {
      EXPECT_TRUE(WaitUntil([&] { return PlaysPast(next, 0) || !Running(*run); })) << "the folder's next file plays";
      QuitAndSettings(*run);
    }
  }
}

}  // namespace
