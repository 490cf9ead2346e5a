// The real program, under a private X server with a window manager, against media the playback
// library chokes on: a Matroska file with a block its reader would loop on is told, or plays on
// past that block, and leaves no thread busy, and the next media plays; a short Speex file whose
// only audio page ends the stream is outlived, and so is the end of a Matroska film with Speex
// sound after a seek; an AVI film with FLAC or Vorbis sound, also behind a large chunk, seeks
// both ways and plays on, and one behind a chunk FFmpeg's reader does not pass is told; an MP4
// film cut short plays as far as it holds and is told; a WebVTT file with CR line ends beside a
// film shows its cues and leaves the picture whole, and one with a cue of a megabyte, also one
// of more than 64 MB, shows it cut, the cues after it too, and outlives seeks both ways; a VC-2
// film, opened or reached by the folder's next-file step, plays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/app/form_probe.h"
#include "tests/app/screen_text.h"
#include "tests/app/tolvane_program.h"
#include "tests/libvlc-additions/ebml_builder.h"
#include "tests/libvlc-additions/ebml_reading.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::WaitUntil;

constexpr char kDamaged[] = "The file is damaged or holds nothing the program can play.";

void Key(const std::string& key) { test::RunProcess({"xdotool", "key", key}); }

// `source`, a Matroska file from ffmpeg, with the `nth` simple block of its first cluster
// (from 0) made to say it holds 256 frames of one size (fixed lacing), written to `file`; with
// `cut`, the file ends with that block. The library's Matroska reader counts such frames with
// an 8-bit index that never passes the last one, and so reads that block for ever, one core
// busy until the program ends.
void DamageLace(const fs::path& source, int nth, bool cut, const fs::path& file) {
  using namespace test::ebml;
  std::string bytes = test::ReadAll(source);
  // Inside the first cluster: its elements in turn (a checksum, the time code, blocks) up to
  // that simple block: track number (one byte), time code (two bytes), flags, data.
  const size_t cluster = bytes.find("\x1F\x43\xB6\x75");
  ASSERT_NE(cluster, std::string::npos);
  size_t at = PayloadOf(bytes, cluster);
  for (int blocks = 0; at < bytes.size(); at = EndOf(bytes, at)) {
    if (IdAt(bytes, at) == kSimpleBlock && blocks++ == nth) break;
  }
  ASSERT_LT(at, bytes.size()) << "the simple block";
  const size_t flags = PayloadOf(bytes, at) + 3;
  bytes[flags] = static_cast<char>(bytes[flags] | 0x04);  // fixed-size lacing
  bytes[flags + 1] = static_cast<char>(0xFF);              // 256 frames
  if (cut) bytes.resize(std::min<size_t>(bytes.size(), EndOf(bytes, at)));
  std::ofstream(file, std::ios::binary) << bytes;
}

// The time each thread of the process has wanted a processor so far, in nanoseconds, by
// thread id: the time it ran and the time it waited ready to run for its turn, as the kernel's
// scheduler counts them.
std::map<std::string, uint64_t> ThreadWantedNs(pid_t pid) {
  std::map<std::string, uint64_t> wanted;
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::istringstream fields(test::ReadAll(task.path() / "schedstat"));
    uint64_t ran = 0, waited = 0;
    if (fields >> ran >> waited) wanted[task.path().filename().string()] = ran + waited;
  }
  return wanted;
}

// The largest share of three seconds for which one thread of the process wanted a processor.
// A thread that loops wants one all the time, whether it gets a core of its own or waits for
// its turn on a busy machine, so its share stays near 1 at any load; a program at rest wants
// one for a small part of that time. Processor time alone would tell a loop on a shared core
// from rest no better than the load allows.
double BusiestThreadDemand(pid_t pid) {
  const auto before = ThreadWantedNs(pid);
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const auto after = ThreadWantedNs(pid);
  const auto span = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
  uint64_t most = 0;
  for (const auto& [thread, wanted] : after) {
    const auto was = before.find(thread);
    most = std::max(most, wanted - (was == before.end() ? 0 : was->second));
  }
  return static_cast<double>(most) / static_cast<double>(span.count());
}

// A film of a table: what it shows, its file name, and ffmpeg's arguments in parts.
struct FilmRecipe {
  const char* what;
  const char* name;
  std::vector<std::vector<std::string>> recipe;
};

class TolvaneHostileMedia : public ::testing::Test {
 protected:
  std::unique_ptr<test::TolvaneRun> Start(std::vector<std::string> arguments) {
    return test::StartWithMainWindow(home_, std::move(arguments), window_);
  }
  std::string Settings() const { return test::ReadAll(home_.settings_folder() / "SettingsX.ini"); }
  // The film ffmpeg makes of the parts of `f.recipe`.
  static fs::path Made(const FilmRecipe& f) {
    std::vector<std::string> arguments;
    for (const auto& part : f.recipe) arguments.insert(arguments.end(), part.begin(), part.end());
    return test::GeneratedMedia(f.name, arguments);
  }
  // That film alone in a folder of its own named `f.what`.
  fs::path FilmAlone(const FilmRecipe& f) const {
    const fs::path folder = media_.path() / f.what;
    fs::create_directories(folder);
    const fs::path film = folder / f.name;
    fs::copy_file(Made(f), film);
    return film;
  }

  // FilmAlone's AVI film with a JUNK chunk of `junk` bytes put between its RIFF header and its
  // header list, the RIFF size grown by it, in a folder of its own.
  fs::path FilmAloneBehindJunk(const FilmRecipe& f, size_t junk) const {
    const std::string source = test::ReadAll(Made(f));
    const auto le32 = [](uint32_t value) {
      std::string out;
      for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
      return out;
    };
    const std::string chunk = "JUNK" + le32(static_cast<uint32_t>(junk)) + std::string(junk + junk % 2, '\0');
    uint32_t riff = 0;
    for (int i = 3; i >= 0; --i) riff = riff << 8 | static_cast<unsigned char>(source[4 + i]);
    const fs::path folder = media_.path() / (std::string(f.what) + " " + std::to_string(junk));
    fs::create_directories(folder);
    const fs::path film = folder / f.name;
    std::ofstream(film, std::ios::binary) << source.substr(0, 4) << le32(riff + static_cast<uint32_t>(chunk.size()))
                                          << source.substr(8, 4) << chunk << source.substr(12);
    return film;
  }

  test::PrivateXvfb x_{1280, 800};
  test::WindowManager wm_;
  test::TolvaneHome home_;
  test::TempDir media_;
  std::string window_;
};

TEST_F(TolvaneHostileMedia, AMatroskaFileWithABlockOf256LacedFramesIsToldLeavesNoThreadBusyAndTheNextMediaPlays) {
  const fs::path damaged = media_.path() / "damaged-lace.mkv";
  DamageLace(test::GeneratedMedia("tolvane_lace_source_2s.mkv", {"-f", "lavfi", "-i", "testsrc=s=160x90:r=10:d=2",
                                                                 "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
                                                                 "yuv420p"}),
             0, true, damaged);
  const fs::path blue = test::GeneratedMedia(
      "tolvane_blue_10s.mkv",
      {"-f", "lavfi", "-i", "color=c=0x2040E0:s=320x180:d=10", "-c:v", "libx264", "-pix_fmt", "yuv420p"});
  auto run = Start({"--media", damaged.string()});
  ASSERT_FALSE(window_.empty());
  const auto running = [&] { return !run->WaitExit(0ms).has_value(); };
  // Its one block hidden from the reader, the file holds nothing to play.
  ASSERT_TRUE(WaitUntil([&] {
    return !running() || test::StatusShowed(window_, kDamaged);
  }))
      << "told";
  ASSERT_TRUE(running());
  const double demand = BusiestThreadDemand(run->pid());
  EXPECT_LT(demand, 0.5) << "no thread of the program left busy: one wanted a processor " << demand << " of the time";
  Key("F3");
  ASSERT_TRUE(test::UrlDialogTakesTyping());
  test::RunProcess({"xdotool", "type", "--delay", "20", blue.string()});
  Key("Return");
  std::optional<test::ProbedMedia> media;
  EXPECT_TRUE(WaitUntil([&] {
    media = test::MediaOf(window_);
    return !running() || (media && media->path == blue.string() && media->timeMs > 1000);
  })) << "the next media plays";
  const double beside = BusiestThreadDemand(run->pid());
  EXPECT_LT(beside, 0.5) << "beside it, no thread busy either: one wanted a processor " << beside << " of the time";
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
  EXPECT_EQ(test::IniValue(Settings(), "AutoResumeFile"), blue.string()) << "the next media's resume point";
}

TEST_F(TolvaneHostileMedia, AFilmWithABlockOf256LacedFramesInItsMiddlePlaysToItsEndAndLeavesNoThreadBusy) {
  // Alone in its folder, so its end brings its own start back, paused.
  const fs::path film = media_.path() / "film" / "damaged-lace.mkv";
  fs::create_directories(film.parent_path());
  DamageLace(test::GeneratedMedia("tolvane_lace_source_sound_4s.mkv",
                                  {"-f", "lavfi", "-i", "testsrc=s=160x90:r=10:d=4", "-f", "lavfi", "-i",
                                   "sine=frequency=440:sample_rate=8000:d=4", "-c:v", "libx264", "-preset",
                                   "veryfast", "-pix_fmt", "yuv420p", "-c:a", "pcm_s16le"}),
             30, false, film);
  auto run = Start({"--media", film.string()});
  ASSERT_FALSE(window_.empty());
  const auto running = [&] { return !run->WaitExit(0ms).has_value(); };
  EXPECT_TRUE(test::WaitForPlayedPast(window_, 2500)) << "it plays past the damaged block";
  std::optional<test::ProbedMedia> media;
  EXPECT_TRUE(WaitUntil([&] {
    media = test::MediaOf(window_);
    return !running() || (media && media->path == film.string() && !media->playing && media->timeMs == 0);
  })) << "its end brings its start back";
  ASSERT_TRUE(running());
  const double demand = BusiestThreadDemand(run->pid());
  EXPECT_LT(demand, 0.5) << "no thread of the program left busy: one wanted a processor " << demand << " of the time";
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

TEST_F(TolvaneHostileMedia, AShortSpeexFileWhoseOnlyAudioPageEndsTheStreamIsOutlivedAndTheQuitIsNormal) {
  // One second from ffmpeg: the headers, then every packet in one page marked as the stream's
  // last. Alone in its folder, so its end brings its own start back, paused.
  const fs::path file = media_.path() / "speex" / "tone.spx";
  fs::create_directories(file.parent_path());
  fs::copy_file(test::GeneratedMedia("tolvane_speex_1s.spx",
                                     {"-f", "lavfi", "-i", "sine=f=440:sample_rate=16000:d=1", "-c:a", "libspeex",
                                      "-ac", "1", "-metadata", "title=Tone", "-metadata", "artist=Tolvane"}),
                file);
  auto run = Start({"--media", file.string()});
  ASSERT_FALSE(window_.empty());
  const auto running = [&] { return !run->WaitExit(0ms).has_value(); };
  // Counted from the open as the program lists it, not from its window: eight seconds are
  // many times the second the file lasts, its end and its reopening.
  EXPECT_TRUE(WaitUntil([&] {
    const auto media = test::MediaOf(window_);
    return !running() || (media && media->path == file.string());
  })) << "the file opens";
  EXPECT_TRUE(test::HoldsUntil(running, std::chrono::steady_clock::now() + 8s))
      << "the program lives well past the end and the reopening of the file";
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

// The library's Speex packetizer, which the Speex track of a Matroska file goes through, was
// flushed before its first packet when the film opened again at its end, and the program died
// in the decoding thread; a seek forward brought that end on.
TEST_F(TolvaneHostileMedia, AMatroskaFilmWithSpeexSoundSeekedForwardPlaysToItsEndAndComesBackToItsStart) {
  const std::vector<std::string> tone = {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000:duration=10"};
  const std::vector<std::string> speex = {"-ac", "1", "-c:a", "libspeex"};
  const std::vector<std::string> picture = {"-f", "lavfi", "-i", "testsrc=s=320x180:r=25:d=10"};
  const std::vector<std::string> h264 = {"-c:v", "libx264", "-pix_fmt", "yuv420p"};
  const FilmRecipe films[] = {
      {"Speex", "tolvane_speex_10s.mka", {tone, speex}},
      {"H.264 and Speex", "tolvane_h264_speex_10s.mkv", {picture, tone, h264, speex}},
  };
  for (const auto& f : films) {
    SCOPED_TRACE(f.what);
    // Alone in its folder, so its end brings its own start back, paused.
    const fs::path film = FilmAlone(f);
    auto run = Start({"--media", film.string()});
    ASSERT_FALSE(window_.empty());
    const auto running = [&] { return !run->WaitExit(0ms).has_value(); };
    ASSERT_TRUE(test::WaitForPlayedPast(window_, 1000)) << "the film plays";
    Key("Right");
    std::optional<test::ProbedMedia> media;
    EXPECT_TRUE(WaitUntil([&] {
      media = test::MediaOf(window_);
      return !running() || (media && media->path == film.string() && !media->playing && media->timeMs == 0);
    })) << "its end brings its start back";
    EXPECT_TRUE(running()) << "the program lives through the end";
    EXPECT_TRUE(test::HoldsUntil(running, std::chrono::steady_clock::now() + 3s)) << "and past it";
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
  }
}

// The library's AVI reader counts a FLAC or Vorbis track in blocks of no size and divided by
// that size on any seek past the track's first chunk: the program died at once. It finds the
// header list behind a chunk of any size, so such a film behind a large chunk died too. FFmpeg's
// reader, which seeks in it, ends its header at a chunk of more than a megabyte: such a film is
// told, and outlives a seek.
TEST_F(TolvaneHostileMedia, AnAviFilmWithFlacOrVorbisSoundBehindAChunkOfAnySizeOutlivesSeeksBothWays) {
  const std::vector<std::string> tone = {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=20"};
  const std::vector<std::string> picture = {"-f", "lavfi", "-i", "testsrc=s=320x180:r=25:d=20"};
  const FilmRecipe flac = {"FLAC", "tolvane_flac_20s.avi", {tone, {"-ac", "2", "-c:a", "flac"}}};
  const FilmRecipe vorbis = {"MPEG-4 and Vorbis",
                             "tolvane_mpeg4_vorbis_20s.avi",
                             {picture, tone, {"-c:v", "mpeg4", "-ac", "2", "-c:a", "vorbis", "-strict", "-2"}}};
  const struct {
    const FilmRecipe& film;
    size_t junk;  // bytes of a JUNK chunk put before its header list
  } films[] = {{flac, 0}, {vorbis, 0}, {flac, 70'000}, {vorbis, 300'000}, {flac, 1'100'000}};
  for (const auto& [f, junk] : films) {
    SCOPED_TRACE(std::string(f.what) + " behind " + std::to_string(junk) + " bytes");
    const fs::path film = junk == 0 ? FilmAlone(f) : FilmAloneBehindJunk(f, junk);
    auto run = Start({"--media", film.string()});
    ASSERT_FALSE(window_.empty());
    const auto running = [&] { return !run->WaitExit(0ms).has_value(); };
    const auto time = [&]() -> long long {
      const auto media = test::MediaOf(window_);
      return media && media->path == film.string() ? media->timeMs : -1;
    };
    // Seeks with `key` and waits until the film plays on a second past where it landed: the
    // first time seen three seconds or more from the one before it, the way the key goes.
    const auto seek = [&](const char* key, int direction) {
      long long last = time();
      long long landed = -1;
      Key(key);
      return WaitUntil([&] {
        const long long now = time();
        if (landed < 0 && last >= 0 && now >= 0 && (now - last) * direction >= 3000) landed = now;
        if (now >= 0) last = now;
        return !running() || (landed >= 0 && now > landed + 1000);
      });
    };
    if (junk > 1'000'000) {
      EXPECT_TRUE(WaitUntil([&] { return !running() || time() > 1000 || test::StatusShowed(window_, kDamaged); }));
      EXPECT_TRUE(test::StatusShowed(window_, kDamaged)) << "told";
      Key("Right");
      EXPECT_TRUE(test::HoldsUntil(running, std::chrono::steady_clock::now() + 3s)) << "the program lives on";
      run->Terminate();
      EXPECT_EQ(run->WaitExit(), 0);
      continue;
    }
    ASSERT_TRUE(test::WaitForPlayedPast(window_, 1000)) << "the film plays";
    EXPECT_TRUE(seek("Right", 1)) << "it goes five seconds on and plays on from there";
    if (!running()) {
      ADD_FAILURE() << "the program ended at the seek forward: " << *run->WaitExit(0ms);
      continue;
    }
    EXPECT_TRUE(seek("Left", -1)) << "it goes five seconds back and plays on from there";
    EXPECT_TRUE(test::HoldsUntil(running, std::chrono::steady_clock::now() + 2s)) << "the program lives on";
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
  }
}

// An MP4 film cut short: the library's own MP4 reader dropped what it had read ahead of the cut
// and the film stopped at 0.7 s of its 2.3 s, ending as if played whole (the folder's next film
// came). It plays on to where its bytes end, and is told as damaged with nothing after it.
TEST_F(TolvaneHostileMedia, AnMp4FilmCutShortPlaysAsFarAsItHoldsAndIsToldAsDamaged) {
  const std::string whole = test::ReadAll(test::GeneratedMedia(
      "tolvane_h264_aac_front_10s.mp4",
      {"-f", "lavfi", "-i", "testsrc=s=320x180:r=25:d=10", "-f", "lavfi", "-i", "sine=frequency=440:d=10", "-c:v",
       "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-movflags", "+faststart"}));
  const fs::path folder = media_.path() / "cut";
  fs::create_directories(folder);
  // FFmpeg decodes 2.28 s of what is left.
  const fs::path film = folder / "a.mp4";
  std::ofstream(film, std::ios::binary) << whole.substr(0, whole.size() * 30 / 100);
  fs::copy_file(test::GeneratedMedia("tolvane_red_1s.mkv", {"-f", "lavfi", "-i", "color=c=red:s=320x180:r=25:d=1",
                                                            "-c:v", "libx264", "-pix_fmt", "yuv420p"}),
                folder / "b.mkv");
  auto run = Start({"--media", film.string()});
  ASSERT_FALSE(window_.empty());
  const auto running = [&] { return !run->WaitExit(0ms).has_value(); };
  std::optional<test::ProbedMedia> media;
  long long played = 0;
  const auto elsewhere = [&] { return media && !media->path.empty() && media->path != film.string(); };
  EXPECT_TRUE(WaitUntil([&] {
    media = test::MediaOf(window_);
    if (media && media->path == film.string()) played = std::max(played, media->timeMs);
    return !running() || elsewhere() || test::StatusShowed(window_, kDamaged);
  })) << "its end";
  EXPECT_GT(played, 1700) << "it plays as far as its bytes go";
  EXPECT_TRUE(test::StatusShowed(window_, kDamaged)) << "told";
  EXPECT_TRUE(test::StaysOpen(window_, film.string(), running, 4s)) << "nothing follows it";
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

// FFmpeg's Dirac decoder wrote past the pictures the library gave it and the program died in
// its decoding thread, started with the film or led to it by the end of the film before.
TEST_F(TolvaneHostileMedia, AVc2FilmPlaysOpenedOrReachedByTheNextFileStepAndTheQuitIsNormal) {
  const fs::path vc2 = test::GeneratedMedia(
      "tolvane_vc2_5s.mkv", {"-f", "lavfi", "-i", "testsrc2=s=640x360:r=25:d=5", "-f", "lavfi", "-i", "sine=d=5",
                             "-c:v", "vc2", "-b:v", "8M", "-c:a", "pcm_s16le"});
  const struct {
    const char* what;
    bool stepped;
  } ways[] = {{"opened", false}, {"stepped", true}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    const fs::path folder = media_.path() / way.what;
    fs::create_directories(folder);
    const fs::path film = folder / "vc2.mkv";
    fs::copy_file(vc2, film);
    fs::path start = film;
    if (way.stepped) {
      // The folder's order leads from it to the VC-2 film once it ends.
      start = folder / "jeden.mkv";
      fs::copy_file(test::GeneratedMedia("tolvane_red_1s.mkv", {"-f", "lavfi", "-i", "color=c=red:s=320x180:r=25:d=1",
                                                                "-c:v", "libx264", "-pix_fmt", "yuv420p"}),
                    start);
    }
    auto run = Start({"--media", start.string()});
    ASSERT_FALSE(window_.empty());
    std::optional<test::ProbedMedia> media;
    const auto ended = [&] { return run->WaitExit(0ms).has_value(); };
    EXPECT_TRUE(WaitUntil([&] {
      media = test::MediaOf(window_);
      return ended() || (media && fs::path(media->path) == film && media->timeMs > 1500);
    }));
    if (ended()) {
      ADD_FAILURE() << "the program ended by itself: " << *run->WaitExit(0ms);
      continue;
    }
    EXPECT_TRUE(media && fs::path(media->path) == film)
        << "the VC-2 film plays on; last seen: " << (media ? media->path + " at " + std::to_string(media->timeMs) : "");
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
  }
}

TEST_F(TolvaneHostileMedia, AWebVttFileWithCrLineEndsBesideAFilmShowsItsCuesOnAWholePicture) {
  // A blue film with one key frame: a flush of its decoder would break the picture for good.
  const fs::path folder = media_.path() / "film";
  fs::create_directories(folder);
  fs::copy_file(test::GeneratedMedia("tolvane_blue_one_key_30s.mkv",
                                     {"-f", "lavfi", "-i", "color=c=0x2040E0:s=640x360:r=25:d=30", "-f", "lavfi",
                                      "-i", "anullsrc=r=48000:cl=stereo", "-t", "30", "-c:v", "libx264", "-g", "1000",
                                      "-pix_fmt", "yuv420p", "-c:a", "aac"}),
                folder / "Movie.mkv");
  // A byte-order mark and CR line ends; the second cue is the wide one.
  std::ofstream(folder / "Movie.vtt", std::ios::binary)
      << "\xEF\xBB\xBFWEBVTT\r\r1\r00:00:00.000 --> 00:00:03.766\rAle\r\r"
         "2\r00:00:03.767 --> 00:00:30.000\rDruga kwestia jest szeroka jak pol ekranu\r\r\n";
  auto run = Start({"--media", (folder / "Movie.mkv").string()});
  ASSERT_FALSE(window_.empty());
  const auto half = [&](bool lower) {
    const test::WindowGeometry client = test::ClientArea(window_);
    return test::Shoot({client.x, client.y + (lower ? client.height / 2 : 0), client.width, client.height / 2});
  };
  EXPECT_TRUE(WaitUntil([&] { return test::InkWidth(half(true)) > test::ClientArea(window_).width / 3; }))
      << "the second cue shows (from 3.767 s)";
  // From there on the upper half stays the film's blue.
  const auto blue = [&] {
    const test::Screenshot upper = half(false);
    for (int y = upper.height / 4; y < upper.height; y += 8) {
      for (int x = 0; x < upper.width; x += 8) {
        const uint32_t rgb = upper.at(x, y);
        if (std::abs(static_cast<int>(rgb >> 16) - 0x20) > 24 || std::abs(static_cast<int>(rgb & 0xFF) - 0xE0) > 24) {
          return false;
        }
      }
    }
    return true;
  };
  EXPECT_TRUE(test::HoldsUntil(blue, std::chrono::steady_clock::now() + 3s)) << "the picture is whole";
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

// The library's WebVTT file reader stops at the first line longer than its line reader gives
// (200 KiB). A file whose first cue's text was such a line left it holding one cue with no text
// and no times, and a seek, either way, ended the program; the cues after that line were lost.
// A file too large to be read whole into memory is read as far as it can be.
TEST_F(TolvaneHostileMedia, AWebVttCueOfAMegabyteBesideAFilmShowsCutAndOutlivesSeeksBothWays) {
  const fs::path source = test::GeneratedMedia(
      "tolvane_testsrc_20s.mkv",
      {"-f", "lavfi", "-i", "testsrc=s=320x180:r=25:d=20", "-c:v", "libx264", "-pix_fmt", "yuv420p"});
  std::string cue;
  for (int i = 0; i < 150000; ++i) cue += "żółw ";
  const std::string cues =
      "WEBVTT\n\n00:00:01.000 --> 00:00:08.000\n" + cue + "\n\n00:00:09.000 --> 00:00:14.000\nDalej\n\n";
  const struct {
    const char* what;
    size_t notes;  // bytes of notes after the cues
  } files[] = {{"a megabyte", 0}, {"past 64 MB", size_t{65} << 20}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.what);
    const fs::path folder = media_.path() / f.what;
    fs::create_directories(folder);
    const fs::path film = folder / "Film.mkv";
    fs::copy_file(source, film);
    {
      std::ofstream vtt(folder / "Film.vtt", std::ios::binary);
      vtt << cues;
      const std::string note = "NOTE " + std::string(1000, 'b') + "\n\n";
      for (size_t written = 0; written < f.notes; written += note.size()) vtt << note;
    }
    auto run = Start({"--media", film.string()});
    ASSERT_FALSE(window_.empty());
    const auto running = [&] { return !run->WaitExit(0ms).has_value(); };
    const auto time = [&]() -> long long {
      const auto media = test::MediaOf(window_);
      return media && media->path == film.string() ? media->timeMs : -1;
    };
    const auto images = [&] { return test::SubtitleImagesOf(window_).value_or(0); };
    ASSERT_TRUE(test::WaitForPlayedPast(window_, 1500)) << "the film plays";
    Key("Right");
    EXPECT_TRUE(WaitUntil([&] { return !running() || (time() > 6000 && images() > 0); }))
        << "the long cue shows where the seek went";
    if (!running()) {
      ADD_FAILURE() << "the program ended at the seek forward: " << *run->WaitExit(0ms);
      continue;
    }
    EXPECT_TRUE(WaitUntil([&] {
      const long long now = time();
      return !running() || (now > 9000 && now < 14000 && images() > 0);
    })) << "the cue after it shows in its time";
    Key("Left");
    EXPECT_TRUE(WaitUntil([&] {
      const long long now = time();
      return !running() || (now >= 0 && now < 8000 && images() > 0);
    })) << "back in the long cue's time, it shows again";
    EXPECT_TRUE(test::WaitForPlayedOn(window_, 1000)) << "the film plays on";
    EXPECT_TRUE(test::HoldsUntil(running, std::chrono::steady_clock::now() + 2s)) << "the program lives on";
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
  }
}

}  // namespace
