// The real program, under a private X server with a window manager, given media that show
// nothing of themselves: videos whose picture the playback library cannot decode or never
// shows, an HLS playlist whose streams never answer, a sound file and a tracker module of
// which nothing plays. Each is told in words that name what is wrong, while the window shows
// the media's name, its time and the controls; the program lives on and quits normally.
#include <gtest/gtest.h>

#include <cstdint>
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
  std::unique_ptr<test::TolvaneRun> Start(std::vector<std::string> arguments) {
    home_.WritePolishSettings();
    window_.clear();
    return test::StartWithMainWindow(home_, std::move(arguments), window_);
  }
  static bool Running(test::TolvaneRun& run) { return !run.WaitExit(std::chrono::milliseconds(0)).has_value(); }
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

}  // namespace
