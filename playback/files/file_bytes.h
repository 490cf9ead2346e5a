// The bytes of a local file as the header checks read them: at an offset, as many as asked or
// fewer at its end. Behind a function, so that a check is the same over a file, over bytes in
// memory and over a fuzzer's hostile input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace media_files {

// Copies up to `length` bytes of the file at `offset` into `into`; the count copied (fewer at
// the file's end, 0 past it or on a failed read).
using FileBytesReader = std::function<size_t(uint64_t offset, uint8_t* into, size_t length)>;

// Asks `read` until `length` bytes came or the file ends; the count that came.
size_t ReadFully(const FileBytesReader& read, uint64_t offset, uint8_t* into, size_t length);

// The bytes `data` as a file of `size` bytes.
FileBytesReader BytesReader(const uint8_t* data, size_t size);

// How much of a local file's start is read at once for the checks that look at it: the most any
// of them looks at there (the text before MPEG program-stream data, the fingerprint's head).
inline constexpr size_t kLocalFileHeadBytes = 65536;

// A local regular file, open, its first kLocalFileHeadBytes read once: what every check of its
// header is given, so that the file is opened and its start read once however many look at it.
// Reads past its head go to the file at their offset. Any thread, one at a time.
class LocalFile {
 public:
  // `pathUtf8` opened without blocking (a FIFO or device is never waited for) and its head read;
  // null for anything but a regular file, also an unreadable one. Blocks while the disk does.
  static std::unique_ptr<LocalFile> Open(const std::string& pathUtf8);
  ~LocalFile();
  LocalFile(const LocalFile&) = delete;
  LocalFile& operator=(const LocalFile&) = delete;

  // Its size as the file system gave it at the open.
  uint64_t size() const { return size_; }
  // Its first min(size, kLocalFileHeadBytes) bytes; fewer when the file ended sooner or a read
  // failed.
  const std::vector<uint8_t>& head() const { return head_; }
  // Its bytes: the head from memory, the rest from the file.
  const FileBytesReader& reader() const { return reader_; }

 private:
  LocalFile(int fd, uint64_t size);
  size_t ReadAt(uint64_t offset, uint8_t* into, size_t length) const;

  int fd_;
  uint64_t size_;
  std::vector<uint8_t> head_;
  FileBytesReader reader_;
};

// `judge` over the local regular file `pathUtf8` (its reader and its size); false for anything
// else, also an unreadable file. Blocks while the disk does.
bool JudgeLocalFile(const std::string& pathUtf8, const std::function<bool(const FileBytesReader&, uint64_t)>& judge);

}  // namespace media_files
