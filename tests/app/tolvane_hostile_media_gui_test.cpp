// The real program, under a private X server with a window manager, against media the playback
// library chokes on: a Matroska file whose reader never ends neither holds the quit (SIGTERM,
// the close button) nor the next media; a short Speex file whose only audio page ends the
// stream is outlived; a WebVTT file with CR line ends beside a film shows its cues and leaves
// the picture whole; a VC-2 film, opened or reached by the folder's next-file step, plays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/form_probe.h"
#include "tests/app/screen_text.h"
#include "tests/app/tolvane_program.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::WaitUntil;

void Key(const std::string& key) { test::RunProcess({"xdotool", "key", key}); }

// The length of an EBML number (an element's id or size) from its first byte.
size_t EbmlLength(unsigned char first) {
  size_t length = 1;
  for (unsigned char mask = 0x80; length <= 8 && (first & mask) == 0; mask >>= 1) ++length;
  return length;
}

uint64_t EbmlSize(const std::string& bytes, size_t at) {
  const size_t length = EbmlLength(static_cast<unsigned char>(bytes[at]));
  uint64_t value = static_cast<unsigned char>(bytes[at]) & (0xFFu >> length);
  for (size_t i = 1; i < length; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// A two-second Matroska clip from ffmpeg whose first block says it holds 256 frames of one
// size (fixed lacing) that its length cannot hold: the library's Matroska reader then reads
// for ever and never lets its input thread end.
fs::path EndlessMatroska(const fs::path& folder) {
  const fs::path source = test::GeneratedMedia(
      "tolvane_lace_source_2s.mkv",
      {"-f", "lavfi", "-i", "testsrc=s=160x90:r=10:d=2", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
       "yuv420p"});
  std::string bytes = test::ReadAll(source);
  // Inside the first cluster: its elements in turn (a checksum, the time code) up to the
  // first simple block: track number (one byte), time code (two bytes), flags, data.
  const size_t cluster = bytes.find("\x1F\x43\xB6\x75");
  EXPECT_NE(cluster, std::string::npos);
  size_t at = cluster + 4 + EbmlLength(static_cast<unsigned char>(bytes[cluster + 4]));
  while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) != 0xA3) {
    const size_t size_at = at + EbmlLength(static_cast<unsigned char>(bytes[at]));
    at = size_at + EbmlLength(static_cast<unsigned char>(bytes[size_at])) + EbmlSize(bytes, size_at);
  }
  EXPECT_LT(at, bytes.size()) << "a simple block";
  const size_t size_at = at + 1;
  const uint64_t size = EbmlSize(bytes, size_at);
  const size_t flags = size_at + EbmlLength(static_cast<unsigned char>(bytes[size_at])) + 3;
  bytes[flags] = static_cast<char>(bytes[flags] | 0x04);  // fixed-size lacing
  bytes[flags + 1] = static_cast<char>(0xFF);              // 256 frames
  EXPECT_NE((size - 5) % 256, 0u) << "the frames cannot share the block evenly";
  const fs::path file = folder / "endless.mkv";
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

// The processor time the process used so far (user and system), in clock ticks.
uint64_t CpuTicks(pid_t pid) {
  const std::string stat = test::ReadAll("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  uint64_t user = 0, system = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::strtoull(field.c_str(), nullptr, 10);
    if (i == 15) system = std::strtoull(field.c_str(), nullptr, 10);
  }
  return user + system;
}

// True once the process has used two more seconds of processor time: a reader that loops.
bool Spins(pid_t pid) {
  const uint64_t start = CpuTicks(pid);
  const auto ticks = static_cast<uint64_t>(sysconf(_SC_CLK_TCK));
  return WaitUntil([&] { return CpuTicks(pid) >= start + 2 * ticks; });
}

class TolvaneHostileMedia : public ::testing::Test {
 protected:
  std::unique_ptr<test::TolvaneRun> Start(std::vector<std::string> arguments) {
    return test::StartWithMainWindow(home_, std::move(arguments), window_);
  }
  std::string Settings() const { return test::ReadAll(home_.settings_folder() / "SettingsX.ini"); }
  uint32_t Middle() const {
    const test::WindowGeometry client = test::ClientArea(window_);
    return test::Shoot({client.x + client.width / 2, client.y + client.height / 2, 1, 1}).at(0, 0);
  }

  test::PrivateXvfb x_{1280, 800};
  test::WindowManager wm_;
  test::TolvaneHome home_;
  test::TempDir media_;
  std::string window_;
};

TEST_F(TolvaneHostileMedia, AMediaWhoseReadingNeverEndsHoldsNeitherTheQuitNorTheNextMedia) {
  const fs::path endless = EndlessMatroska(media_.path());
  {
    auto run = Start({"--media", endless.string()});
    ASSERT_FALSE(window_.empty());
    ASSERT_TRUE(Spins(run->pid())) << "the library's reader loops on the file";
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0) << "SIGTERM ends the program";
    EXPECT_TRUE(fs::is_regular_file(home_.settings_folder() / "PlayList.pls")) << "saved before it ended";
    EXPECT_EQ(test::IniValue(Settings(), "AutoResumeFile"), "") << "a media of no length has no resume point";
  }
  {
    auto run = Start({"--media", endless.string()});
    ASSERT_FALSE(window_.empty());
    ASSERT_TRUE(Spins(run->pid()));
    ASSERT_TRUE(test::ClickNode(window_, "BtClose"));
    EXPECT_EQ(run->WaitExit(), 0) << "the close button ends the program";
  }
  {
    const fs::path blue = test::GeneratedMedia(
        "tolvane_blue_10s.mkv", {"-f", "lavfi", "-i", "color=c=0x2040E0:s=320x180:d=10", "-c:v", "libx264",
                                 "-pix_fmt", "yuv420p"});
    auto run = Start({"--media", endless.string()});
    ASSERT_FALSE(window_.empty());
    ASSERT_TRUE(Spins(run->pid()));
    Key("F3");
    ASSERT_TRUE(test::UrlDialogTakesTyping());
    test::RunProcess({"xdotool", "type", "--delay", "20", blue.string()});
    Key("Return");
    EXPECT_TRUE(WaitUntil([&] {
      const uint32_t rgb = Middle();
      return std::abs(static_cast<int>(rgb >> 16) - 0x20) < 16 && std::abs(static_cast<int>(rgb & 0xFF) - 0xE0) < 16;
    })) << "the next media replaces it and plays";
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0) << "and the program still ends";
    EXPECT_EQ(test::IniValue(Settings(), "AutoResumeFile"), blue.string()) << "the next media's resume point";
  }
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

}  // namespace
