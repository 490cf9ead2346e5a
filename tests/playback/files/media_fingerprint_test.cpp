/*
 * Checks the fingerprint of a media file: its size, a movie hash, an MD5 for files above 10 MiB
 * and the length of a text line ahead of an MPEG program stream. Get gives it for any readable
 * file, PrepareForPlayback only for files worth the work, and StartPreparingForPlayback returns
 * the text length at once while the hashing goes on in the background. All of them are tested
 * against one cache, which lasts across the tests of the process, so each test uses files of its
 * own. Cache hits are told from new hashing by the bytes read and by comparing pointers.
 */
#include "playback/files/media_fingerprint.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "tests/support/generated_media.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using media_fingerprint::Fingerprint;

std::wstring Wide(const fs::path& p) { return p.wstring(); }

// Reading /proc/self/io itself costs a few hundred bytes; a hashed file costs far more.
constexpr uint64_t kNoFileRead = 4096;

// A pseudo-random sequence that is the same for the same seed; unsigned overflow wraps by
// definition. The top byte is taken because the low bits of such a generator repeat after short
// periods.
std::string Pattern(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  uint32_t x = seed;
  for (auto& b : bytes) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<char>(x >> 24);
  }
  return bytes;
}

// ftruncate sets the length without writing data, so a file of 60 MB costs next to no disk space
// and reads as zeros. EXPECT is used since ASSERT cannot stand in a function that returns a value.
fs::path SparseFile(const test::TempDir& dir, const std::string& name, off_t size) {
  const fs::path path = dir.path() / name;
  const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(ftruncate(fd, size), 0);
  close(fd);
  return path;
}

// Sets the access and modification times to a whole second. The file's change time cannot be
// chosen this way: the system sets it to the present.
void SetModified(const fs::path& path, time_t seconds) {
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Worked out for 5 bytes: they make the word 0x0000000504030201, which is added once for the
// file's start and once for its end, giving 0x0000000a08060402, and the size 5 makes the last byte
// 07. For 12 bytes the words 0x0807060504030201 and 0x080706050c0b0a09 add up to
// 0x100e0c0a100e0c0a; doubled and with 12 added that is 0x201c1814201c1820.
TEST(MediaFingerprint, MovieHashAddsSizeAndLittleEndianWords) {
  test::TempDir dir;
  struct Case {
    std::string bytes;
    const char* hash;
  } cases[] = {
      {std::string("\x01\x02\x03\x04\x05", 5), "0000000a08060407"},
      // The second step of 4 bytes keeps 05..08 of the first step in its high half.
      {std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c", 12), "201c1814201c1820"},
  };
  for (const auto& c : cases) {
    const auto fp = media_fingerprint::Get(Wide(dir.Write("f" + std::to_string(c.bytes.size()), c.bytes)));
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(fp->size, c.bytes.size());
    EXPECT_EQ(fp->movie_hash, c.hash);
    EXPECT_EQ(fp->md5, "");
    EXPECT_EQ(fp->mpeg_ps_text_prefix, 0u);
  }
}

TEST(MediaFingerprint, Md5CoversTheFirst10MiBOnlyOfLargerFiles) {
  test::TempDir dir;
  // Exactly 10 MiB, the largest size that gets no MD5. Its md5sum serves as the reference for the
  // larger files that begin with the same bytes.
  const std::string ten_mib = Pattern(10485760, 7);
  const auto exact = dir.Write("exact.bin", ten_mib);
  const auto larger = dir.Write("larger.bin", ten_mib + std::string(3 * 1048576, 'z'));
  const auto reference = test::RunProcess({"md5sum", exact.string()});
  ASSERT_EQ(reference.exit_code, 0);

  const auto fp_exact = media_fingerprint::Get(Wide(exact));
  ASSERT_NE(fp_exact, nullptr);
  EXPECT_EQ(fp_exact->md5, "");
  const auto fp_larger = media_fingerprint::Get(Wide(larger));
  ASSERT_NE(fp_larger, nullptr);
  EXPECT_EQ(fp_larger->size, 10485760u + 3 * 1048576);
  // The first 32 characters that md5sum prints are the digest; the file's name follows.
  EXPECT_EQ(fp_larger->md5, reference.output.substr(0, 32));
  EXPECT_EQ(fp_larger->movie_hash.size(), 16u);
  EXPECT_NE(fp_larger->movie_hash, fp_exact->movie_hash);

  // One byte over the limit is enough for an MD5, and it equals that of the 13 MiB file since both
  // share their first 10 MiB.
  const auto one_more = dir.Write("one_more.bin", ten_mib + "x");
  const auto fp_one_more = media_fingerprint::Get(Wide(one_more));
  ASSERT_NE(fp_one_more, nullptr);
  EXPECT_EQ(fp_one_more->md5, fp_larger->md5);
}

TEST(MediaFingerprint, NoFingerprintForWhatIsNotAReadableFile) {
  test::TempDir dir;
  const auto empty = dir.Write("empty.mkv", "");
  fs::create_directories(dir.path() / "folder.mkv");
  // The last path holds a lone surrogate, which has no valid UTF-8 form and so cannot name a file.
  const std::wstring cases[] = {
      L"",
      L"http://example.invalid/movie.mkv",
      Wide(dir.path() / "missing.mkv"),
      Wide(empty),
      Wide(dir.path() / "folder.mkv"),
      std::wstring(L"/tmp/bad\xD800name"),
  };
  for (const auto& path : cases) {
    EXPECT_EQ(media_fingerprint::Get(path), nullptr);
    EXPECT_EQ(media_fingerprint::PrepareForPlayback(path), nullptr);
  }
}

TEST(MediaFingerprint, PlaybackPreparationSkipsSmallFilesOfUnknownKinds) {
  test::TempDir dir;
  struct Case {
    const char* name;
    off_t size;
    // Whether the file is prepared when the second argument is left out: 52428800 bytes is 50 MiB,
    // and a file of unknown kind has to be larger than that, not equal.
    bool want;
  } cases[] = {
      {"small.MKV", 1000000, true},    {"small.webm", 1000000, true},
      {"small.txt", 1000000, false},   {"noextension", 1000000, false},
      {"exact50.txt", 52428800, false}, {"large.txt", 60000000, true},
  };
  for (const auto& c : cases) {
    const auto path = SparseFile(dir, c.name, c.size);
    EXPECT_EQ(media_fingerprint::PrepareForPlayback(Wide(path)) != nullptr, c.want) << c.name;
    // Given as true, the second argument has any of these files prepared; given as false, even
    // small.MKV is passed over and the size alone decides.
    EXPECT_EQ(media_fingerprint::PrepareForPlayback(Wide(path), true) != nullptr, true) << c.name;
    EXPECT_EQ(media_fingerprint::PrepareForPlayback(Wide(path), false) != nullptr, c.size > 52428800) << c.name;
  }
  // The extension search runs over the whole path: a dot in a folder name is no extension.
  fs::create_directories(dir.path() / "season.mkv");
  const auto inside = SparseFile(dir, "season.mkv/episode", 1000000);
  EXPECT_EQ(media_fingerprint::PrepareForPlayback(Wide(inside)), nullptr);
}

TEST(MediaFingerprint, CacheHitReadsNothingAndAChangedFileIsHashedAgain) {
  test::TempDir dir;
  const auto path = dir.Write("movie.mkv", Pattern(300000, 1));
  const auto first = media_fingerprint::Get(Wide(path));
  ASSERT_NE(first, nullptr);

  uint64_t before = test::BytesReadByProcess();
  // The extra "." spells the path differently, yet the same object has to come back from the
  // cache.
  const auto hit = media_fingerprint::Get(Wide(dir.path() / "." / "movie.mkv"));
  EXPECT_LT(test::BytesReadByProcess() - before, kNoFileRead);
  EXPECT_EQ(hit, first);

  // Touching keeps the bytes but not the identity: the file is hashed again.
  SetModified(path, 1000000000);
  before = test::BytesReadByProcess();
  const auto touched = media_fingerprint::Get(Wide(path));
  EXPECT_GE(test::BytesReadByProcess() - before, 2u * 65536);
  ASSERT_NE(touched, nullptr);
  // `first` is still held here, so its address cannot have been reused and unequal pointers do
  // prove a new object.
  EXPECT_NE(touched, first);
  EXPECT_EQ(touched->movie_hash, first->movie_hash);

  // Same size and modification time, other bytes: the changed time still tells.
  test::TempDir other;
  const auto replacement = other.Write("movie.mkv", Pattern(300000, 2));
  SetModified(replacement, 1000000000);
  // The rename puts another file under the old path in one step; it needs both folders on the same
  // file system.
  fs::rename(replacement, path);
  const auto renamed_over = media_fingerprint::Get(Wide(path));
  ASSERT_NE(renamed_over, nullptr);
  EXPECT_NE(renamed_over->movie_hash, first->movie_hash);
}

// The cache holds 32 files. Each file here is larger than two blocks of 64 KiB, so hashing one
// again shows clearly in the bytes read.
TEST(MediaFingerprint, The33rdFilePushesOutTheLeastRecentlyUsed) {
  test::TempDir dir;
  std::vector<fs::path> files;
  for (int i = 0; i < 33; ++i) {
    files.push_back(dir.Write("f" + std::to_string(i) + ".mkv", Pattern(140000, 100 + i)));
  }
  for (const auto& f : files) ASSERT_NE(media_fingerprint::Get(Wide(f)), nullptr);

  uint64_t before = test::BytesReadByProcess();
  // This has to come before the request for files[0]: hashing that one again pushes out the oldest
  // entry, which would then be files[1].
  ASSERT_NE(media_fingerprint::Get(Wide(files[1])), nullptr);
  EXPECT_LT(test::BytesReadByProcess() - before, kNoFileRead) << "the second file is still cached";
  before = test::BytesReadByProcess();
  ASSERT_NE(media_fingerprint::Get(Wide(files[0])), nullptr);
  EXPECT_GE(test::BytesReadByProcess() - before, 2u * 65536) << "the first file was pushed out";
}

// At 12 MiB the hashing takes long enough for the four requests to overlap. Each thread writes
// only its own slot, and the slots are read after the joins, so no lock is needed.
TEST(MediaFingerprint, ConcurrentRequestsForOneFileShareOneResult) {
  test::TempDir dir;
  const auto path = dir.Write("shared.mkv", Pattern(12 * 1048576, 5));
  std::shared_ptr<const Fingerprint> results[4];
  std::vector<std::thread> threads;
  for (auto& r : results) threads.emplace_back([&r, &path] { r = media_fingerprint::Get(Wide(path)); });
  for (auto& t : threads) t.join();
  // Four null results would also be equal, so this is ruled out first.
  ASSERT_NE(results[0], nullptr);
  for (const auto& r : results) EXPECT_EQ(r, results[0]);
}

TEST(MediaFingerprint, TextLineBeforeProgramStreamGivesItsLength) {
  test::TempDir dir;
  const std::string line = "Recorded by a set-top box, channel 7\r\n";
  // Each pair is a file name and the FFmpeg format that writes it: an MPEG-2 and an MPEG-1 program
  // stream, whose pack headers differ.
  const std::string recipes[][2] = {
      {"mpeg2.vob", "vob"},
      {"mpeg1.mpg", "mpeg"},
  };
  for (const auto& recipe : recipes) {
    const auto ps = test::GeneratedMedia(recipe[0], {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:d=1",
                                                    "-c:v", "mpeg2video", "-f", recipe[1]});
    const std::string data = test::ReadAll(ps);
    ASSERT_GT(data.size(), 1000u);
    const auto with_text = dir.Write(std::string("text_") + recipe[0], line + data);
    const auto fp = media_fingerprint::PrepareForPlayback(Wide(with_text));
    ASSERT_NE(fp, nullptr) << recipe[0];
    // The prefix is the whole line with its CR and LF, 38 bytes.
    EXPECT_EQ(fp->mpeg_ps_text_prefix, line.size()) << recipe[0];

    const auto plain = media_fingerprint::PrepareForPlayback(Wide(ps));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->mpeg_ps_text_prefix, 0u) << recipe[0];
  }
}

TEST(MediaFingerprint, PlaybackStartReadsTheHeadAndTheHashFollowsInTheCache) {
  test::TempDir dir;
  const std::string bytes = Pattern(12 * 1048576, 9);
  const auto path = dir.Write("big.mkv", bytes);
  // The same bytes under another name are not in the cache, so they give a freshly made
  // fingerprint to compare with.
  const auto twin = dir.Write("twin.mkv", bytes);

  // Counted for this thread alone, as the background work may already be reading the same file.
  const uint64_t before = test::BytesReadByThisThread();
  EXPECT_EQ(media_fingerprint::StartPreparingForPlayback(Wide(path)), 0u);
  EXPECT_LE(test::BytesReadByThisThread() - before, 65536u + kNoFileRead) << "only the head is read before playback";

  // Without this wait the background reads could fall into the process-wide count taken next.
  media_fingerprint::WaitForPlaybackPreparation();
  const uint64_t cached = test::BytesReadByProcess();
  const auto prepared = media_fingerprint::Get(Wide(path));
  EXPECT_LT(test::BytesReadByProcess() - cached, kNoFileRead) << "the hash was made and cached meanwhile";
  const auto fresh = media_fingerprint::Get(Wide(twin));
  ASSERT_NE(prepared, nullptr);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(prepared->movie_hash, fresh->movie_hash);
  EXPECT_EQ(prepared->md5, fresh->md5);
  EXPECT_EQ(prepared->size, fresh->size);
}

TEST(MediaFingerprint, PlaybackStartGivesTheTextHeaderOfThePreparedFingerprint) {
  test::TempDir dir;
  const std::string line = "Recorded by a set-top box, channel 7\r\n";
  const auto ps = test::GeneratedMedia("mpeg2.vob", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:d=1", "-c:v",
                                                     "mpeg2video", "-f", "vob"});
  const std::string headed = line + test::ReadAll(ps);
  const auto large = dir.Write("large_headed.bin", headed);
  ASSERT_EQ(truncate(large.c_str(), 60000000), 0);  // above 50 MiB: taken whatever its name
  fs::create_directories(dir.path() / "folder.vob");
  const fs::path cases[] = {
      dir.Write("headed.vob", headed),        // a known kind
      dir.Write("headed.txt", headed),        // small and of no known kind: nothing
      large,                                  // hashed over 10 MiB, header from the first block
      ps,                                     // no text before the stream
      dir.Write("empty.mpg", ""),
      dir.path() / "missing.mpg",
      dir.path() / "folder.vob",
  };
  // The finished fingerprint sets the expected length, and none at all means 0. So headed.txt has
  // to give 0 although it does start with the text line.
  for (const auto& path : cases) {
    const auto fingerprint = media_fingerprint::PrepareForPlayback(Wide(path));
    const size_t want = fingerprint ? fingerprint->mpeg_ps_text_prefix : 0;
    EXPECT_EQ(media_fingerprint::StartPreparingForPlayback(Wide(path)), want) << path;
  }
  // The loop would also pass if both calls gave 0 throughout, so the real length is checked here.
  EXPECT_EQ(media_fingerprint::StartPreparingForPlayback(Wide(cases[0])), line.size());
  EXPECT_EQ(media_fingerprint::StartPreparingForPlayback(Wide(large)), line.size());
  EXPECT_EQ(media_fingerprint::StartPreparingForPlayback(L"http://example.invalid/a.vob"), 0u);
  // Lets the background work end before `dir` and its files are removed.
  media_fingerprint::WaitForPlaybackPreparation();
}

}  // namespace
