#include "playback/files/file_bytes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "tests/playback/files/broken_reads.h"
#include "tests/support/temp_dir.h"

namespace {

using media_files::kLocalFileHeadBytes;
using media_files::LocalFile;

std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

// What the reader gives of `length` bytes at `offset`.
std::string Read(const LocalFile& file, uint64_t offset, size_t length) {
  std::string out(length, '\0');
  out.resize(media_files::ReadFully(file.reader(), offset, reinterpret_cast<uint8_t*>(out.data()), length));
  return out;
}

// The head is read once, the file shorter than it or longer; the reader gives the file's bytes
// from it and past it alike, a read across its end too, and the same when each read is first
// broken by a signal.
TEST(LocalFile, TheHeadIsReadOnceAndTheReaderGivesTheFileAcrossItsEnd) {
  test::TempDir dir;
  const size_t head = kLocalFileHeadBytes;
  for (const size_t size : {size_t{0}, size_t{100}, head - 1, head, head + 5, 3 * head}) {
    const std::string bytes = Pattern(size);
    const auto path = dir.Write("file-" + std::to_string(size), bytes);
    for (const bool broken : {false, true}) {
      SCOPED_TRACE(std::to_string(size) + (broken ? " bytes, reads broken by a signal" : " bytes"));
      std::unique_ptr<LocalFile> file;
      int brokenReads = 0;
      {
        const auto breaking = broken ? std::make_unique<test::BrokenReads>() : nullptr;
        file = LocalFile::Open(path.string());
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->size(), size);
        EXPECT_EQ(std::string(file->head().begin(), file->head().end()), bytes.substr(0, std::min(size, head)));
        for (const uint64_t at : {uint64_t{0}, uint64_t{head - 6}, uint64_t{head}, uint64_t{size > 5 ? size - 5 : 0}}) {
          EXPECT_EQ(Read(*file, at, 12), bytes.substr(std::min<size_t>(at, size), 12)) << "at " << at;
        }
        EXPECT_EQ(Read(*file, size, 12), "") << "past its end";
        if (breaking) brokenReads = breaking->broken();
      }
      if (broken && size > 0) {
        EXPECT_GT(brokenReads, 0) << "no read was broken";
      }
    }
  }
}

TEST(LocalFile, OnlyARegularFileIsOpened) {
  test::TempDir dir;
  const auto fifo = dir.path() / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(LocalFile::Open(fifo.string()), nullptr) << "a named pipe, never waited for";
  EXPECT_EQ(LocalFile::Open(dir.path().string()), nullptr) << "a folder";
  EXPECT_EQ(LocalFile::Open((dir.path() / "missing").string()), nullptr);
  EXPECT_NE(LocalFile::Open(dir.Write("empty", "").string()), nullptr);
}

}  // namespace
