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
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/libvlc-additions/ebml_builder.h"
#include "tests/libvlc-additions/ebml_reading.h"
#include "tests/support/fake_server.h"
#include "tests/support/generated_media.h"
#include "tests/support/process.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace {

namespace fs = std::filesystem;
using test::WaitUntil;

constexpr char kDamaged[] = "Plik jest uszkodzony albo nie zawiera nic, co program umie odtworzyć.";
constexpr char kStalled[] = "Odtwarzanie nie ruszyło w ciągu 10 s.";
// Its codec name is no reader's: named by no guess.
constexpr char kAvxNotDecoded[] = "Nie można zdekodować obrazu.";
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

// Where each cluster of a Matroska file begins, with its time read from the cluster's first
// child after its checksum, as ffmpeg writes them.
std::vector<std::pair<size_t, long long>> ClustersOf(const std::string& bytes) {
  std::vector<std::pair<size_t, long long>> clusters;
  using namespace test::ebml;
  const std::string cluster("\x1F\x43\xB6\x75", 4);
  for (size_t at = bytes.find(cluster); at != std::string::npos; at = bytes.find(cluster, at + 1)) {
    size_t child = PayloadOf(bytes, at);
    if (IdAt(bytes, child) == 0xBF) child = EndOf(bytes, child);  // a checksum first
    if (IdAt(bytes, child) != kTimestamp) continue;
    unsigned long long time = 0;
    for (size_t i = PayloadOf(bytes, child); i < EndOf(bytes, child); ++i) {
      time = (time << 8) | static_cast<unsigned char>(bytes.at(i));
    }
    clusters.emplace_back(at, static_cast<long long>(time));
  }
  return clusters;
}

// Where the first cluster that starts at `ms` or later begins; npos when there is none.
size_t ClusterFrom(const std::string& bytes, long long ms) {
  for (const auto& [at, time] : ClustersOf(bytes)) {
    if (time >= ms) return at;
  }
  return std::string::npos;
}

// Where the cluster that holds the time `ms` begins: the last one to start at or before it;
// npos when the first starts later.
size_t ClusterHolding(const std::string& bytes, long long ms) {
  size_t holding = std::string::npos;
  for (const auto& [at, time] : ClustersOf(bytes)) {
    if (time > ms) break;
    holding = at;
  }
  return holding;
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

// Three seconds of a tone in `codec`, in the container its name's ending chooses (or `format`).
fs::path Sound(const std::string& name, const std::string& codec, int rate, std::vector<std::string> more = {}) {
  std::vector<std::string> arguments = {"-f", "lavfi", "-i",
                                        "sine=frequency=440:sample_rate=" + std::to_string(rate) + ":duration=3",
                                        "-ac", "1", "-c:a", codec};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return test::GeneratedMedia(name, arguments);
}

// Whether Debian's ffmpeg has an encoder of that name.
bool FfmpegEncodes(const std::string& encoder) {
  const std::string listing = test::RunProcess({"ffmpeg", "-hide_banner", "-encoders"}).output;
  return listing.find(" " + encoder + " ") != std::string::npos;
}

// A Standard MIDI file of one note, by hand: ffmpeg writes none.
void OneNoteMidi(const fs::path& target) {
  const std::string track = std::string("\x00\x90\x3C\x40\x83\x60\x80\x3C\x40\x00\xFF\x2F\x00", 13);
  std::string bytes = std::string("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60", 14) + "MTrk";
  for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((track.size() >> shift) & 0xFF);
  std::ofstream(target, std::ios::binary) << bytes << track;
}

// An MP3 whose ID3 tag says it is longer than the whole file: the library's reader skips the
// tag, and with it everything.
void OverlongTagMp3(const fs::path& target) {
  const std::string mp3 = test::ReadAll(Sound("tolvane_tone_3s.mp3", "libmp3lame", 44100));
  const size_t claimed = mp3.size() + 5000;
  std::string tag = std::string("ID3\x03\x00\x00", 6);
  for (int shift = 21; shift >= 0; shift -= 7) tag += static_cast<char>((claimed >> shift) & 0x7F);
  std::ofstream(target, std::ios::binary) << tag << mp3;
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
  void HoldOpens(const fs::path& file, const fs::path& gate) { Hold("open", file, gate); }
  // The playback library's opens of `file` wait until the test creates `openGate`; its reads
  // from byte `offset` on wait until it creates `gate`, and a read that crosses the offset
  // ends there.
  void HoldReadsFrom(const fs::path& file, const fs::path& openGate, size_t offset, const fs::path& gate) {
    home_.SetVariable("TL_HELD_OPEN_GATE", openGate.string());
    home_.SetVariable("TL_HELD_FROM", std::to_string(offset));
    Hold("read", file, gate);
  }
  void Hold(const std::string& call, const fs::path& file, const fs::path& gate) {
    home_.SetVariable("LD_PRELOAD", TL_HELD_PROBE_PRELOAD);
    home_.SetVariable("TL_HELD_CALL", call);
    home_.SetVariable("TL_HELD_PATH", file.string());
    home_.SetVariable("TL_HELD_GATE", gate.string());
    // A sanitizer's run time wants to be the first library; the held open is loaded before it.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    home_.SetVariable("ASAN_OPTIONS", std::string(sanitizer ? sanitizer : "") + ":verify_asan_link_order=0");
  }
  static bool Reached(const fs::path& gate) { return fs::exists(gate.string() + ".reached"); }
  std::string Settings() const { return test::ReadAll(home_.settings_folder() / "SettingsX.ini"); }
  // Quits as a user's window manager asks while the library's reader still waits at `gate`,
  // lets the reader go so that the program can end, and reads what was saved.
  std::string QuitWhileHeld(test::TolvaneRun& run, const fs::path& gate) const {
    run.Terminate();
    std::ofstream(gate).close();
    EXPECT_EQ(run.WaitExit(), 0);
    return Settings();
  }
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
       "Nieobsługiwany kodek obrazu: Snow", false},
      {"a MagicYUV film, named by its codec in words and not by a decoding mode never chosen",
       "magicyuv.mkv",
       [](const fs::path& p) {
         fs::copy_file(Film("tolvane_magicyuv_5s.mkv", "320x240", 5, {"-c:v", "magicyuv"}), p);
       },
       "Nieobsługiwany kodek obrazu: MagicYUV video", false},
      {"an A64 film, whose Matroska code no reader maps to a codec: named by that code as the file holds it",
       "a64.mkv",
       [](const fs::path& p) { fs::copy_file(Film("tolvane_a64_5s.mkv", "320x200", 5, {"-c:v", "a64multi"}), p); },
       "Nieobsługiwany kodek obrazu: a64m", false},
      {"an X-Face film, whose pictures the library's decoder takes and never gives back, its codec named nowhere "
       "in the file (not the library's guess RV24)",
       "xface.avi",
       [](const fs::path& p) {
         fs::copy_file(Film("tolvane_xface_5s.avi", "48x48", 5, {"-c:v", "xface", "-pix_fmt", "monob"}), p);
       },
       "Nie można zdekodować obrazu.", false},
      {"a Matroska film whose codec name is changed in place, named by no guess (not MP4V)", "avx.mkv", RenamedAvc,
       "Nie można zdekodować obrazu.", false},
      {"an H.264 film of 15 s with every packet noised",
       "noised.mkv",
       [](const fs::path& p) {
         fs::copy_file(Film("tolvane_h264_noised_15s.mkv", "320x240", 15,
                            {"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-bsf:v", "noise=amount=1"}),
                       p);
       },
       "Nie można zdekodować obrazu: H.264 / AVC / MPEG-4 AVC / MPEG-4 part 10", true},
      {"an HLS master playlist whose streams never answer, told as the addresses it names",
       "master.m3u8",
       [&server](const fs::path& p) { SilentHlsPlaylist(p, server.base_url()); },
       kUnreached, false},
      {"a WAV of which one block of silence is read", "cisza.wav", HugeBlockWav, kDamaged, false},
      {"a tracker module with nothing to play", "pusta.it", EmptyTrackerModule, kDamaged, false},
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

// Sound whose end the playback library never signals: its reader gives out all it holds and
// the player goes on playing, its clock past the length, with nothing more coming out. It ends
// where its clock stands at its length, and its end runs the chain once: the folder's next file
// plays on. Rows whose encoder Debian's ffmpeg lacks are skipped.
TEST_F(TolvaneNothingShown, SoundWhoseEndTheLibraryNeverSignalsEndsAtItsLength) {
  const struct {
    const char* what;
    const char* encoder;
    std::string name;
    int rate;
    std::vector<std::string> more;
  } cases[] = {
      {"DTS in AVI", "dca", "dts.avi", 48000, {"-strict", "-2"}},
      {"G.726 in AVI", "g726", "g726.avi", 8000, {}},
      {"Speex in AVI", "libspeex", "speex.avi", 16000, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!FfmpegEncodes(c.encoder)) {
      std::cout << "[ SKIPPED  ] " << c.what << ": Debian's ffmpeg has no " << c.encoder << " encoder\n";
      continue;
    }
    const fs::path folder = media_.path() / ("end-" + c.name);
    fs::create_directories(folder);
    const fs::path sound = folder / ("1 " + c.name);
    const fs::path next = folder / "2 dobry.mkv";
    fs::copy_file(Sound("tolvane_3s_" + c.name, c.encoder, c.rate, c.more), sound);
    fs::copy_file(test::BlueClip(), next);
    fs::copy_file(test::BlueClip(), folder / "3 ostatni.mkv");
    auto run = Start({"--media", sound.string()}, "AutoStartNextFile=true\r\n");
    ASSERT_FALSE(window_.empty());
    long long reached = -1;
    long long length = 0;
    EXPECT_TRUE(WaitUntil([&] {
      if (const auto shown = test::MediaOf(window_); shown && shown->path == sound.string()) {
        reached = std::max(reached, shown->timeMs);
        length = shown->lengthMs;
      }
      return PlaysPast(next, 1000) || !Running(*run);
    })) << "the next file plays on; the sound stood at " << reached << " of " << length;
    ASSERT_TRUE(Running(*run)) << "the program lives";
    EXPECT_GT(length, 0);
    EXPECT_GE(reached, length) << "it ended before its time reached its length";
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
  }
}

// Every open of the film is held until the test lets it go, as a slow or spun-down disk holds
// it: the program tells that playback did not start. Once the film plays after all it is a
// playing media: listed as playing, its place saved at the quit, its end opening the folder's
// next file. Resumed, its time shows no less than the place it resumes at, and a quit before
// it came there keeps that place; a quit while its open is held, told or not yet, keeps it the
// media to come back to.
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
    bool told;     // the quit or the open's going on waits for the telling
    bool plays;    // its open goes on, else the quit comes first
  } cases[] = {{"resumed, quit while its open is still held", true, true, false},
               {"opened, quit while its open is still held", false, true, false},
               {"opened, quit as soon as the library opens it", false, false, false},
               {"resumed, then quit while it plays", true, true, true},
               {"played to its end", false, true, true}};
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
    if (c.told) {
      EXPECT_TRUE(WaitUntil([&] { return test::StatusShowed(window_, kStalled) || !Running(*run); }))
          << "told; said: " << testing::PrintToString(test::StatusTexts(window_));
    }
    if (!c.plays) {
      const std::string settings = QuitWhileHeld(*run, gate);
      EXPECT_EQ(test::IniValue(settings, "AutoResumeFile"), slow.string()) << settings;
      EXPECT_EQ(test::IniValue(settings, "AutoResumePos"), c.resumed ? std::to_string(kResumeMs) : "0") << settings;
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

// A resumed film on a disk that is slow to open it and stops answering soon after: the
// library's opens wait until the window shows the film and a few seconds more, and its reads
// from the cluster at the resume's place on wait until the test lets them go. The film's cues
// stand before its pictures, so the library opens it and goes for that place, and its reader
// then waits. Neither the jump to the place nor the library's first report of the time, from
// the film's start and late enough to be shown, is time played: the program tells that
// playback did not start while the window shows the film, and a quit keeps the place. Once the
// disk answers, the film plays on from that place.
TEST_F(TolvaneNothingShown, AResumedFilmWhoseReadingStopsAfterItsOpenIsToldStalledAndKeepsItsPlace) {
  const fs::path film = media_.path() / "zatrzymany.mkv";
  fs::copy_file(test::GeneratedMedia("tolvane_h264_cues_first_60s.mkv",
                                     {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=60", "-f", "lavfi", "-i",
                                      "sine=frequency=440:sample_rate=48000:d=60", "-c:v", "libx264", "-preset",
                                      "veryfast", "-pix_fmt", "yuv420p", "-g", "250", "-c:a", "aac",
                                      "-reserve_index_space", "20000"}),
                film);
  const std::string bytes = test::ReadAll(film);
  const size_t cues = bytes.find(std::string("\x1C\x53\xBB\x6B", 4));
  ASSERT_LT(cues, ClusterFrom(bytes, 0)) << "the cues stand before the pictures";
  const fs::path openGate = media_.path() / "open-gate";
  const fs::path gate = media_.path() / "gate";
  // Key frames every 10 s: each place lies 5 s after one, from which the library reads.
  const struct {
    const char* what;
    long long placeMs;
    bool answers;  // the disk answers after the telling, else the quit comes while it waits
  } cases[] = {{"35 s in, quit while its reader still waits", 35000, false},
               {"5 s in, sooner than the check's bound runs out, quit while its reader still waits", 5000, false},
               {"35 s in, its disk answers after all", 35000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const fs::path& held : {openGate, gate}) {
      for (const char* suffix : {"", ".reached", ".passed"}) fs::remove(held.string() + suffix);
    }
    // Held from the cluster of the place itself: the reader gets what lies before it, never
    // the place's own pictures.
    const size_t heldFrom = ClusterHolding(bytes, c.placeMs);
    ASSERT_NE(heldFrom, std::string::npos);
    HoldReadsFrom(film, openGate, heldFrom, gate);
    fs::remove(home_.settings_folder() / "Autoresume.ini");
    auto run = Start({}, "AutoResume=true\r\nAutoResumeFile=" + film.string() +
                             "\r\nAutoResumePos=" + std::to_string(c.placeMs) + "\r\n");
    ASSERT_FALSE(window_.empty());
    // The program watches the film from before the library has opened it.
    ASSERT_TRUE(WaitUntil([&] {
      const auto shown = test::MediaOf(window_);
      return (Reached(openGate) && shown && shown->path == film.string()) || !Running(*run);
    })) << "the library opens the film while the window shows it";
    // The disk spins up: the library's time reports come later than a seek's own.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    std::ofstream(openGate).close();
    EXPECT_TRUE(WaitUntil([&] { return ToldWithTheMediaShown(film, kStalled) || !Running(*run); }))
        << "told; said: " << testing::PrintToString(test::StatusTexts(window_));
    ASSERT_TRUE(Running(*run)) << "the program lives";
    EXPECT_TRUE(Reached(gate)) << "the library's reader waits for the disk";
    if (!c.answers) {
      const std::string settings = QuitWhileHeld(*run, gate);
      EXPECT_EQ(test::IniValue(settings, "AutoResumeFile"), film.string()) << settings;
      EXPECT_EQ(test::IniValue(settings, "AutoResumePos"), std::to_string(c.placeMs)) << settings;
      continue;
    }
    std::ofstream(gate).close();
    long long leastShown = c.placeMs;
    EXPECT_TRUE(WaitUntil([&] {
      if (const auto shown = test::MediaOf(window_); shown && shown->path == film.string()) {
        leastShown = std::min(leastShown, shown->shownMs);
      }
      return PlaysPast(film, c.placeMs + 1000) || !Running(*run);
    })) << "plays on from the resume's place";
    ASSERT_TRUE(Running(*run)) << "the program lives";
    EXPECT_EQ(leastShown, c.placeMs) << "the time shown stepped back from the resume's place";
    const std::string settings = QuitAndSettings(*run);
    EXPECT_EQ(test::IniValue(settings, "AutoResumeFile"), film.string()) << settings;
    EXPECT_GT(std::atoll(test::IniValue(settings, "AutoResumePos").c_str()), c.placeMs + 1000) << settings;
  }
}

}  // namespace

// Sound the library has no decoder for is told by its codec's name (a film's picture plays on;
// a media with nothing else stops, its name, time and controls still shown), a sound file of
// which nothing plays says so, and a palette picture without colours in MOV is told while its
// sound plays on. Rows whose encoder Debian's ffmpeg lacks (dss_sp, evrc) are skipped.
TEST_F(TolvaneNothingShown, SoundWithoutDecoderAndAPictureNeverShownAreToldByName) {
  const std::string sound = "Nieobsługiwany kodek dźwięku: ";
  const auto copy = [](fs::path made) { return [made](const fs::path& p) { fs::copy_file(made, p); }; };
  const struct {
    const char* what;
    std::string name;
    const char* encoder;  // the encoder the row needs; skipped without it
    std::function<void(const fs::path&)> make;
    std::string text;
    bool plays_on;  // its picture or sound goes on after the telling
  } cases[] = {
      {"Argonaut ADPCM", "argo.asf", "adpcm_argo",
       [&](const fs::path& p) { copy(Sound("tolvane_argo.asf", "adpcm_argo", 22050, {"-f", "argo_asf"}))(p); },
       sound + "ADPCM Argonaut Games", false},
      {"IMA SSI ADPCM", "ssi.vag", "adpcm_ima_ssi",
       [&](const fs::path& p) { copy(Sound("tolvane_ssi.vag", "adpcm_ima_ssi", 22050, {"-f", "kvag"}))(p); },
       sound + "ADPCM IMA Simon & Schuster Interactive", false},
      {"IMA APM ADPCM", "apm.apm", "adpcm_ima_apm",
       [&](const fs::path& p) { copy(Sound("tolvane_apm.apm", "adpcm_ima_apm", 22050, {"-f", "apm"}))(p); },
       sound + "ADPCM IMA Ubisoft APM", false},
      {"planar PCM in NUT", "planar.nut", "pcm_s24le_planar",
       [&](const fs::path& p) { copy(Sound("tolvane_planar.nut", "pcm_s24le_planar", 22050))(p); },
       sound + "PCM signed 24-bit little-endian planar", false},
      {"64-bit PCM in NUT", "s64.nut", "pcm_s64le",
       [&](const fs::path& p) { copy(Sound("tolvane_s64.nut", "pcm_s64le", 22050))(p); },
       sound + "PCM signed 64-bit little-endian", false},
      {"comfort noise", "cng.nut", "comfortnoise",
       [&](const fs::path& p) { copy(Sound("tolvane_cng.nut", "comfortnoise", 8000))(p); },
       sound + "RFC 3389 Comfort Noise", false},
      {"DSS SP", "dss.nut", "dss_sp", [&](const fs::path& p) { copy(Sound("tolvane_dss.nut", "dss_sp", 11025))(p); },
       sound + "Digital Speech Standard - Standard Play mode (DSS SP)", false},
      {"EVRC", "evrc.nut", "evrc", [&](const fs::path& p) { copy(Sound("tolvane_evrc.nut", "evrc", 8000))(p); },
       sound + "EVRC (Enhanced Variable Rate Codec)", false},
      {"MIDI, named by the library as FFmpeg reads no MIDI", "nuta.mid", nullptr, OneNoteMidi, sound + "MIDI", false},
      {"Shockwave Flash ADPCM in Matroska", "swf.mka", "adpcm_swf",
       [&](const fs::path& p) { copy(Sound("tolvane_swf.mka", "adpcm_swf", 22050))(p); },
       sound + "ADPCM Shockwave Flash", false},
      {"DFPWM in Matroska", "dfpwm.mka", "dfpwm",
       [&](const fs::path& p) { copy(Sound("tolvane_dfpwm.mka", "dfpwm", 48000))(p); },
       sound + "DFPWM (Dynamic Filter Pulse Width Modulation)", false},
      {"G.722 in Matroska", "g722.mka", "g722",
       [&](const fs::path& p) { copy(Sound("tolvane_g722.mka", "g722", 16000))(p); }, sound + "G.722 ADPCM", false},
      {"64-bit PCM in Matroska", "s64.mka", "pcm_s64le",
       [&](const fs::path& p) { copy(Sound("tolvane_s64.mka", "pcm_s64le", 22050))(p); },
       sound + "PCM signed 64-bit little-endian", false},
      {"a film whose sound is DFPWM, its picture playing on", "dfpwm_film.mkv", "dfpwm",
       [&](const fs::path& p) {
         copy(test::GeneratedMedia("tolvane_dfpwm_film_8s.mkv",
                                   {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=8", "-f", "lavfi", "-i",
                                    "sine=frequency=440:sample_rate=48000:d=8", "-c:v", "libx264", "-preset",
                                    "veryfast", "-pix_fmt", "yuv420p", "-c:a", "dfpwm"}))(p);
       },
       sound + "DFPWM (Dynamic Filter Pulse Width Modulation)", true},
      {"an MP3 whose tag claims more than the file holds", "tag.mp3", nullptr, OverlongTagMp3, kDamaged, false},
      // The library's decoders take these, yet their sound in Matroska ends within its first
      // second of three.
      {"TTA in Matroska", "tta.mka", "tta",
       [&](const fs::path& p) { copy(Sound("tolvane_tta.mka", "tta", 44100))(p); }, kDamaged, false},
      {"WavPack in Matroska", "wavpack.mka", "wavpack",
       [&](const fs::path& p) { copy(Sound("tolvane_wavpack.mka", "wavpack", 44100))(p); }, kDamaged, false},
      {"QuickTime Graphics in MOV with AAC sound, decoded to a palette without colours", "smc.mov", "smc",
       [&](const fs::path& p) {
         copy(test::GeneratedMedia("tolvane_smc_aac_13s.mov",
                                   {"-f", "lavfi", "-i", "testsrc=s=128x96:r=10:d=13", "-f", "lavfi", "-i",
                                    "sine=frequency=440:sample_rate=48000:d=13", "-c:v", "smc", "-pix_fmt", "pal8",
                                    "-c:a", "aac"}))(p);
       },
       "Nie można zdekodować obrazu: QuickTime Graphics (SMC)", true},
      {"QuickTime Graphics in a MOV that ends before the pictures would be due", "smc10.mov", "smc",
       [&](const fs::path& p) {
         copy(test::GeneratedMedia("tolvane_smc_aac_10s.mov",
                                   {"-f", "lavfi", "-i", "testsrc=s=128x96:r=10:d=10", "-f", "lavfi", "-i",
                                    "sine=frequency=440:sample_rate=48000:d=10", "-c:v", "smc", "-pix_fmt", "pal8",
                                    "-c:a", "aac"}))(p);
       },
       "Nie można zdekodować obrazu: QuickTime Graphics (SMC)", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.encoder != nullptr && !FfmpegEncodes(c.encoder)) {
      std::cout << "[ SKIPPED  ] " << c.what << ": Debian's ffmpeg has no " << c.encoder << " encoder\n";
      continue;
    }
    // Alone in its folder: no next file follows it.
    const fs::path folder = media_.path() / c.name;
    fs::create_directories(folder);
    const fs::path media = folder / c.name;
    c.make(media);
    auto run = Start({"--media", media.string()});
    ASSERT_FALSE(window_.empty());
    // A file that failed before anything of it played is closed once told, as any such file.
    const bool closedOnceTold = c.text == kDamaged;
    EXPECT_TRUE(WaitUntil([&] {
      return (closedOnceTold ? test::StatusShowed(window_, c.text) : ToldWithTheMediaShown(media, c.text)) ||
             !Running(*run);
    })) << "told \"" << c.text << "\"; said: " << testing::PrintToString(test::StatusTexts(window_));
    ASSERT_TRUE(Running(*run)) << "the program lives";
    if (c.plays_on) {
      const auto told = test::MediaOf(window_);
      ASSERT_TRUE(told);
      EXPECT_TRUE(test::WaitForPlayedPast(window_, told->timeMs + 1000)) << "it plays on";
    }
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
  }
}

// A codec no decoder takes is told once, by its name: the status line never says the text
// first without the name, or with the library's four-letter guess, while the file's header is
// still being read for it.
TEST_F(TolvaneNothingShown, ACodecWithoutDecoderIsToldOnceAndByName) {
  const struct {
    const char* what;
    std::string name;
    const char* encoder;
    std::function<fs::path()> make;
    std::string text;
  } cases[] = {
      {"DFPWM sound alone", "dfpwm.mka", "dfpwm", [] { return Sound("tolvane_dfpwm.mka", "dfpwm", 48000); },
       "Nieobsługiwany kodek dźwięku: DFPWM (Dynamic Filter Pulse Width Modulation)"},
      {"a Snow picture", "snow.avi", "snow",
       [] { return Film("tolvane_snow_5s.avi", "320x240", 5, {"-c:v", "snow"}); },
       "Nieobsługiwany kodek obrazu: Snow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!FfmpegEncodes(c.encoder)) {
      std::cout << "[ SKIPPED  ] " << c.what << ": Debian's ffmpeg has no " << c.encoder << " encoder\n";
      continue;
    }
    const fs::path folder = media_.path() / ("once-" + c.name);
    fs::create_directories(folder);
    const fs::path media = folder / c.name;
    fs::copy_file(c.make(), media);
    auto run = Start({"--media", media.string()});
    ASSERT_FALSE(window_.empty());
    EXPECT_TRUE(WaitUntil([&] { return test::StatusShowed(window_, c.text) || !Running(*run); }))
        << "said: " << testing::PrintToString(test::StatusTexts(window_));
    ASSERT_TRUE(Running(*run)) << "the program lives";
    for (const std::string& said : test::StatusTexts(window_)) {
      if (said.rfind("Nieobsługiwany kodek", 0) == 0) {
        EXPECT_EQ(said, c.text) << "told before its name was known";
      }
    }
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
  }
}
