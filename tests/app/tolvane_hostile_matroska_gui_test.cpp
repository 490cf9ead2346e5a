// The real program, under a private X server with a window manager, against Matroska and WebM
// files built to defeat the check that hides the blocks the playback library would loop on: a
// block of 256 laced frames deeper in block groups than a group's own, or in a group of unknown
// size, is hidden and the film plays on to its end; a file of millions of such blocks or of
// empty clusters is told as what it is, with the program's memory where a small file of the
// same kind leaves it; a large later cluster is read on, a large first one cut and told; a film
// followed by a great many empty clusters ends at its length.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/libvlc-additions/ebml_builder.h"
#include "tests/libvlc-additions/ebml_reading.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::WaitUntil;

constexpr char kDamaged[] = "The file is damaged or holds nothing the program can play.";

// The size at `at` rewritten in its own length: `value`, or unknown (all ones) without one.
void WriteSize(std::string& bytes, size_t at, std::optional<uint64_t> value) {
  const size_t length = test::ebml::NumberLength(bytes, at);
  const uint64_t ones = (uint64_t{1} << (7 * length)) - 1;
  const uint64_t written = value.value_or(ones);
  ASSERT_LT(written, value ? ones : ones + 1) << "the size fits its length";
  for (size_t i = 0; i < length; ++i) {
    bytes[at + i] = static_cast<char>((written >> (8 * (length - 1 - i))) & 0xFF);
  }
  bytes[at] = static_cast<char>(static_cast<unsigned char>(bytes[at]) | (0x80u >> (length - 1)));
}

// Where `inserted` goes at a cluster: before its first element, its size grown by what was
// put in or made unknown; after its last one, its size made unknown; or before the cluster;
// or at the file's end.
enum class Put { kInCluster, kInClusterOfUnknownSize, kAtClusterEnd, kBeforeCluster, kAtFileEnd };

// `source`, a Matroska or WebM film from ffmpeg, with its Segment's size made unknown and
// `inserted` put at its cluster `nth` (from 0; without, the middle one); written to `file`.
void InsertAtCluster(const fs::path& source, std::optional<size_t> nth, const std::string& inserted, Put put,
                     const fs::path& file) {
  using namespace test::ebml;
  std::string bytes = test::ReadAll(source);
  const size_t segment = bytes.find("\x18\x53\x80\x67");
  ASSERT_NE(segment, std::string::npos);
  std::vector<size_t> clusters;
  for (size_t at = PayloadOf(bytes, segment); at + 12 < bytes.size(); at = EndOf(bytes, at)) {
    if (IdAt(bytes, at) == kCluster) clusters.push_back(at);
  }
  ASSERT_GE(clusters.size(), 8u) << "a cluster a second";
  const size_t cluster = clusters[nth.value_or(clusters.size() / 2)];
  const size_t size_at = SizeOf(bytes, cluster);
  const size_t payload = PayloadOf(bytes, cluster);
  WriteSize(bytes, SizeOf(bytes, segment), std::nullopt);
  if (put == Put::kAtFileEnd) {
    bytes += inserted;
  } else if (put == Put::kBeforeCluster) {
    bytes.insert(cluster, inserted);
  } else if (put == Put::kAtClusterEnd) {
    const size_t end = EndOf(bytes, cluster);
    WriteSize(bytes, size_at, std::nullopt);
    bytes.insert(end, inserted);
  } else {
    WriteSize(bytes, size_at,
              put == Put::kInCluster ? std::optional<uint64_t>(SizeAt(bytes, size_at) + inserted.size()) : std::nullopt);
    bytes.insert(payload, inserted);
  }
  std::ofstream(file, std::ios::binary) << bytes;
}

// A Matroska file of one PCM track whose one cluster (of unknown size, like its segment) holds
// `count` copies of `element`, or, with `clusters`, `count` clusters that are each `element`;
// written in large pieces.
void WriteManyElements(const fs::path& file, const std::string& element, uint64_t count, bool clusters) {
  using namespace test::ebml;
  std::ofstream out(file, std::ios::binary);
  out << Header() << Id(kSegment) << UnknownSize() << Info() << Master(kTracks, {PcmTrack()});
  if (!clusters) out << Id(kCluster) << UnknownSize() << Uint(kTimestamp, 0);
  std::string piece;
  const uint64_t per_piece = (uint64_t{1} << 20) / element.size();
  for (uint64_t i = 0; i < per_piece; ++i) piece += element;
  for (uint64_t left = count; left > 0;) {
    const uint64_t now = std::min(left, per_piece);
    out.write(piece.data(), static_cast<std::streamsize>(now * element.size()));
    left -= now;
  }
}

// The most resident memory the process has had, in kB.
uint64_t PeakMemoryKb(pid_t pid) {
  std::istringstream status(test::ReadAll("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtoull(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

class TolvaneHostileMatroska : public ::testing::Test {
 protected:
  std::unique_ptr<test::TolvaneRun> Start(std::vector<std::string> arguments) {
    return test::StartWithMainWindow(home_, std::move(arguments), window_);
  }

  test::PrivateXvfb x_{1280, 800};
  test::WindowManager wm_;
  test::TolvaneHome home_;
  test::TempDir media_;
  std::string window_;
};

// The library ends a block group where an element of its cluster begins, so a group inside a
// group is read as the cluster's next one; a group of unknown size runs on to such an element.
TEST_F(TolvaneHostileMatroska, ABlockOf256LacedFramesDeepInBlockGroupsIsHiddenAndTheFilmPlaysToItsEnd) {
  // Fixed lacing, 256 frames, track 1: inside a group inside a group, or a group of unknown size.
  const std::string nested("\xA0\x8B\xA0\x89\xA1\x87\x81\x00\x00\x04\xFF\x00\x00", 13);
  const std::string open_group("\xA0\xFF\xA1\x87\x81\x00\x00\x04\xFF\x00\x00", 11);
  const std::vector<std::string> picture = {"-f", "lavfi", "-i", "testsrc=s=160x90:r=10:d=10"};
  const std::vector<std::string> tone = {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:d=10"};
  // A key frame, and so a cluster, each second.
  const std::vector<std::string> h264_aac = {"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-g",
                                             "10", "-c:a", "aac", "-cluster_time_limit", "1000"};
  const std::vector<std::string> vp8_opus = {"-c:v", "libvpx", "-b:v", "200k", "-g", "10", "-c:a", "libopus",
                                             "-cluster_time_limit", "1000"};
  const struct {
    const char* what;
    const char* source;
    const std::vector<std::string>& codecs;
    const std::string& inserted;
    bool cluster_size_known;
  } cases[] = {
      {"Matroska, two groups deep in a cluster of unknown size", "tolvane_h264_aac_clusters_10s.mkv", h264_aac, nested,
       false},
      {"WebM, two groups deep in a cluster of unknown size", "tolvane_vp8_opus_clusters_10s.webm", vp8_opus, nested,
       false},
      {"Matroska, a group of unknown size in a cluster of known size", "tolvane_h264_aac_clusters_10s.mkv", h264_aac,
       open_group, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> recipe = picture;
    recipe.insert(recipe.end(), tone.begin(), tone.end());
    recipe.insert(recipe.end(), c.codecs.begin(), c.codecs.end());
    // Alone in its folder, so its end brings its own start back, paused.
    const fs::path folder = media_.path() / c.what;
    fs::create_directories(folder);
    const fs::path film = folder / (std::string("film") + fs::path(c.source).extension().string());
    InsertAtCluster(test::GeneratedMedia(c.source, recipe), std::nullopt, c.inserted,
                    c.cluster_size_known ? Put::kInCluster : Put::kInClusterOfUnknownSize, film);
    auto run = Start({"--media", film.string()});
    ASSERT_FALSE(window_.empty());
    const auto running = [&] { return !run->WaitExit(0ms).has_value(); };
    if (!test::WaitForPlayedPast(window_, 7000)) {
      ADD_FAILURE() << "it plays on past the middle cluster";
      run->Terminate();
      run->WaitExit();
      continue;
    }
    std::optional<test::ProbedMedia> media;
    EXPECT_TRUE(WaitUntil([&] {
      media = test::MediaOf(window_);
      return !running() || (media && media->path == film.string() && !media->playing && media->timeMs == 0);
    })) << "its end brings its start back";
    ASSERT_TRUE(running());
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
  }
}

// What the check keeps and the work of one of its reads stay the same whatever the file: a file
// of millions of blocks it hides, or of millions of empty clusters, leaves the program's peak
// memory where a small file of the same kind does, and is told as the damaged file it is.
TEST_F(TolvaneHostileMatroska, MillionsOfHiddenBlocksOrEmptyClustersLeaveThePeakMemoryOfASmallFileAndAreTold) {
  using namespace test::ebml;
  // A simple block of track 1, fixed lacing, 256 frames, no data: seven bytes.
  const std::string block("\xA3\x85\x81\x00\x00\x84\xFF", 7);
  // An empty cluster: five bytes.
  const std::string cluster = Id(kCluster) + std::string(1, '\x80');
  const struct {
    const char* what;
    const std::string& element;
    bool clusters;
    uint64_t many;
  } cases[] = {
      {"laced blocks of 256 frames in one cluster", block, false, 7'000'000},
      {"empty clusters", cluster, true, 8'000'000},
  };
  // The peak memory of the program that opened `file` and told it damaged.
  const auto peak_after_telling = [&](const fs::path& file) -> uint64_t {
    auto run = Start({"--media", file.string()});
    if (window_.empty()) return 0;
    const auto running = [&] { return !run->WaitExit(0ms).has_value(); };
    // The library reads every element up to the end first: as long as the program works on it.
    EXPECT_TRUE(test::WaitWhileWorking(run->pid(), [&] { return test::StatusShowed(window_, kDamaged); })) << "told";
    EXPECT_TRUE(running());
    const uint64_t peak = PeakMemoryKb(run->pid());
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
    return peak;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path small = media_.path() / "small.mkv";
    const fs::path large = media_.path() / "large.mkv";
    WriteManyElements(small, c.element, 1000, c.clusters);
    WriteManyElements(large, c.element, c.many, c.clusters);
    const uint64_t large_mb = fs::file_size(large) / 1'000'000;
    const uint64_t small_peak = peak_after_telling(small);
    const uint64_t large_peak = peak_after_telling(large);
    fs::remove(small);
    fs::remove(large);
    ASSERT_GT(small_peak, 0u);
    // What grows with the file, a few dozen bytes an element, would add hundreds of megabytes.
    EXPECT_LT(large_peak, small_peak + 64 * 1024)
        << "peak " << large_peak / 1024 << " MB against " << small_peak / 1024 << " MB for "
        << large_mb << " MB";
  }
}

// The library reads the whole of a file's first cluster into memory as it opens the file, and
// its last one when the file gives no duration, to find one; no other. A later cluster of
// hundreds of thousands of elements is read on and the film plays past it, where it ended there
// before; a first one, or a last one without a duration, is still cut where it passes the
// bound, and the film, played as far as that, is told as damaged, the folder's next film left
// unopened, where before it ended as played whole.
TEST_F(TolvaneHostileMatroska, AClusterOfHundredsOfThousandsOfElementsIsReadOnLaterAndToldFirst) {
  using namespace test::ebml;
  std::string voids;
  for (int i = 0; i < 300000; ++i) voids += std::string("\xEC\x80", 2);
  const fs::path source = test::GeneratedMedia(
      "tolvane_h264_aac_clusters_20s.mkv",
      {"-f", "lavfi", "-i", "testsrc=s=160x90:r=10:d=20", "-f", "lavfi", "-i", "sine=frequency=440:d=20", "-c:v",
       "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-g", "10", "-c:a", "aac", "-cluster_time_limit",
       "1000"});
  const fs::path other = test::GeneratedMedia(
      "tolvane_red_3s.mkv", {"-f", "lavfi", "-i", "color=c=red:s=160x90:r=10:d=3", "-c:v", "libx264", "-pix_fmt",
                             "yuv420p"});
  const struct {
    const char* what;
    size_t nth;
    Put put;
    bool duration;
    bool cut;
    long long plays_past;  // ms
  } cases[] = {
      {"an extra cluster after 4 s", 4, Put::kBeforeCluster, true, false, 6000},
      {"an extra cluster at the end of a film that gives no duration", 0, Put::kAtFileEnd, false, true, 19000},
      {"the first cluster, after its blocks", 0, Put::kAtClusterEnd, true, true, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Two more films after it in its folder, which its end leads to.
    const fs::path folder = media_.path() / c.what;
    fs::create_directories(folder);
    const fs::path film = folder / "a.mkv";
    InsertAtCluster(source, c.nth, c.put == Put::kAtClusterEnd ? voids : Element(kCluster, voids), c.put, film);
    if (!c.duration) {
      // Its duration made a Void element of the same length.
      std::string bytes = test::ReadAll(film);
      const size_t duration = bytes.find("\x44\x89\x88");
      ASSERT_NE(duration, std::string::npos);
      bytes.replace(duration, 3, std::string("\xEC\x89\x00", 3));
      std::ofstream(film, std::ios::binary) << bytes;
    }
    fs::copy_file(other, folder / "b.mkv");
    fs::copy_file(other, folder / "c.mkv");
    auto run = Start({"--media", film.string()});
    ASSERT_FALSE(window_.empty());
    const auto running = [&] { return !run->WaitExit(0ms).has_value(); };
    std::optional<test::ProbedMedia> media;
    long long played = -1;
    const auto elsewhere = [&] { return media && !media->path.empty() && media->path != film.string(); };
    const auto look = [&] {
      media = test::MediaOf(window_);
      if (media && media->path == film.string()) played = std::max(played, media->timeMs);
    };
    if (!c.cut) {
      EXPECT_TRUE(WaitUntil([&] {
        look();
        return !running() || elsewhere() || played > c.plays_past;
      }));
      EXPECT_GT(played, c.plays_past) << "it plays on past the large cluster; last seen: "
                                      << (media ? media->path + " at " + std::to_string(media->timeMs) : "nothing");
    } else {
      EXPECT_TRUE(WaitUntil([&] {
        look();
        return !running() || elsewhere() || test::StatusShowed(window_, kDamaged);
      }));
      EXPECT_GT(played, c.plays_past) << "it plays as far as the cut";
      EXPECT_TRUE(test::StatusShowed(window_, kDamaged)) << "told";
      EXPECT_TRUE(test::StaysOpen(window_, film.string(), running, 4s)) << "nothing follows it";
    }
    ASSERT_TRUE(running());
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
  }
}

// The library steps through clusters that hold no block one at a time: a film followed by a
// hundred megabytes of them stood playing at its length for twenty seconds and more.
// The end comes within seconds of the length, as the program lists the film's time.
TEST_F(TolvaneHostileMatroska, AFilmFollowedByAHundredMegabytesOfEmptyClustersEndsWithinSecondsOfItsLength) {
  using namespace test::ebml;
  std::string bytes = test::ReadAll(test::GeneratedMedia(
      "tolvane_h264_aac_10s.mkv", {"-f", "lavfi", "-i", "testsrc=s=160x90:r=10:d=10", "-f", "lavfi", "-i",
                                   "sine=frequency=440:d=10", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
                                   "yuv420p", "-c:a", "aac"}));
  const size_t segment = bytes.find("\x18\x53\x80\x67");
  ASSERT_NE(segment, std::string::npos);
  WriteSize(bytes, SizeOf(bytes, segment), std::nullopt);
  // Alone in its folder, so its end brings its own start back, paused.
  const fs::path film = media_.path() / "film" / "film.mkv";
  fs::create_directories(film.parent_path());
  {
    std::ofstream out(film, std::ios::binary);
    out << bytes;
    const std::string empty = Id(kCluster) + std::string(1, '\x80');
    std::string piece;
    for (int i = 0; i < 200000; ++i) piece += empty;
    for (int i = 0; i < 100; ++i) out << piece;
  }
  auto run = Start({"--media", film.string()});
  ASSERT_FALSE(window_.empty());
  const auto running = [&] { return !run->WaitExit(0ms).has_value(); };
  std::optional<test::ProbedMedia> media;
  ASSERT_TRUE(WaitUntil([&] {
    media = test::MediaOf(window_);
    return !running() || (media && media->path == film.string() && media->timeMs >= 9000);
  })) << "it plays to its last second";
  ASSERT_TRUE(running());
  const auto last_second = std::chrono::steady_clock::now();
  EXPECT_TRUE(WaitUntil([&] {
    media = test::MediaOf(window_);
    return !running() || (media && media->path == film.string() && !media->playing && media->timeMs == 0);
  })) << "its end brings its start back";
  const auto late = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - last_second);
  // Many times the second or so the end takes now, on a busy machine too; stepping through what
  // follows the film one cluster at a time took twenty seconds and more.
  EXPECT_LT(late.count(), 12) << "the end came " << late.count() << " s after the film's last second began";
  ASSERT_TRUE(running());
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

}  // namespace
