/*
 * Hashes short texts, empty input and random bytes and compares the hex digests with standard
 * values or with what md5sum prints. An object takes any number of Update calls and then one
 * Finish, after which it refuses both calls.
 */
#include "platform/md5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

// Zero padding gives two digits for each byte, so 16 bytes make the 32 lower-case characters
// md5sum prints.
std::string Hex(const std::array<uint8_t, 16>& d) {
  std::string s;
  char buf[3];
  for (auto b : d) {
    std::snprintf(buf, sizeof buf, "%02x", b);
    s += buf;
  }
  return s;
}

// The last piece may be shorter: 43 bytes in pieces of 7 are six full updates and one of a single
// byte. The piece must be above zero or the loop would not advance. Empty input makes no Update
// call at all.
std::string Digest(const std::string& bytes, size_t piece) {
  auto md5 = player::platform::CreateMd5();
  for (size_t at = 0; at < bytes.size(); at += piece) {
    EXPECT_TRUE(md5->Update(bytes.data() + at, std::min(piece, bytes.size() - at)));
  }
  std::array<uint8_t, 16> d{};
  EXPECT_TRUE(md5->Finish(d));
  return Hex(d);
}

}  // namespace

TEST(Md5, EmptyInputGivesTheStandardDigest) {
  auto md5 = player::platform::CreateMd5();
  // A zero length is accepted with or without a pointer and adds nothing to the digest.
  EXPECT_TRUE(md5->Update(nullptr, 0));
  EXPECT_TRUE(md5->Update("x", 0));
  std::array<uint8_t, 16> d{};
  ASSERT_TRUE(md5->Finish(d));
  EXPECT_EQ(Hex(d), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5, IsSpentAfterFinish) {
  auto md5 = player::platform::CreateMd5();
  std::array<uint8_t, 16> d{};
  ASSERT_TRUE(md5->Finish(d));
  EXPECT_FALSE(md5->Finish(d));
  EXPECT_FALSE(md5->Update("abc", 3));
}

TEST(Md5, NullDataWithALengthIsRefused) {
  auto md5 = player::platform::CreateMd5();
  EXPECT_FALSE(md5->Update(nullptr, 1));
}

TEST(Md5, KnownVectorsDoNotDependOnHowTheInputIsSplit) {
  EXPECT_EQ(Digest("abc", 1), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Digest("The quick brown fox jumps over the lazy dog", 7),
            "9e107d9d372bb6826bd81d3542a419d6");
}

TEST(Md5, MatchesMd5sumOfTheSameFile) {
  test::TempDir dir;
  std::string ten_mib(10 * 1024 * 1024, '\0');
  // The fixed seed gives the same bytes on every run.
  std::mt19937 rng(7);
  for (auto& b : ten_mib) b = static_cast<char>(rng());
  const std::string empty;
  for (const auto& [name, bytes] : {std::pair<std::string, const std::string*>{"empty", &empty},
                                    {"ten-mib", &ten_mib}}) {
    const auto path = dir.Write(name, *bytes);
    const auto reference = test::RunProcess({"md5sum", path.string()});
    ASSERT_EQ(reference.exit_code, 0) << name;
    const std::string want = reference.output.substr(0, 32);
    EXPECT_EQ(Digest(*bytes, 1 << 20), want) << name;
    // MD5 works on 64-byte blocks. Pieces of 1 MiB end on block boundaries, while 4093 leaves 61
    // bytes over, so partial blocks must be carried between calls.
    EXPECT_EQ(Digest(*bytes, 4093), want) << name;
  }
}
