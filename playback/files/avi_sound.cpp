#include "playback/files/avi_sound.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace media_files {
namespace {

constexpr uint16_t kFlacTag = 0xF1AC;
constexpr uint16_t kVorbisTag = 0x566F;
constexpr uint16_t kExtensibleTag = 0xFFFE;
// WAVEFORMATEXTENSIBLE: 18 bytes of WAVEFORMATEX, then 22 more, the sub-format's first field
// (whose low 16 bits the library reads as the format tag) at offset 24.
constexpr size_t kExtensibleBytes = 40;
constexpr size_t kSubFormatAt = 24;
constexpr size_t kFirstRead = size_t{64} << 10;

uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
bool Is(const uint8_t* p, const char (&fourcc)[5]) { return std::memcmp(p, fourcc, 4) == 0; }

// One RIFF chunk: its id's bytes, and where its payload begins and ends (its declared end,
// which may lie past the bytes at hand).
struct Chunk {
  const uint8_t* id = nullptr;
  uint64_t payload = 0;
  uint64_t end = 0;
};

// The chunks of [begin, end) in turn; a chunk's payload is padded to an even length.
class Chunks {
 public:
  Chunks(const uint8_t* data, uint64_t begin, uint64_t end) : data_(data), pos_(begin), end_(end) {}
  std::optional<Chunk> Next() {
    if (pos_ + 8 > end_) return std::nullopt;
    const Chunk chunk{data_ + pos_, pos_ + 8, pos_ + 8 + Le32(data_ + pos_ + 4)};
    pos_ = chunk.end + (chunk.end & 1);
    return chunk;
  }

 private:
  const uint8_t* data_;
  uint64_t pos_;
  uint64_t end_;
};

// A "LIST" chunk of the given list type, whole or not.
bool IsList(const Chunk& chunk, uint64_t available, const char (&type)[5]) {
  return Is(chunk.id, "LIST") && chunk.payload + 4 <= available && Is(chunk.id + 8, type);
}

bool UnseekableTag(uint16_t tag) { return tag == kFlacTag || tag == kVorbisTag; }

// A stream list (strl) in [begin, end): its first stream header and format, as the library
// takes them, held whole.
bool StreamIsUnseekableSound(const uint8_t* data, uint64_t begin, uint64_t end) {
  const uint8_t* header = nullptr;
  const uint8_t* format = nullptr;
  uint64_t formatSize = 0;
  Chunks chunks(data, begin, end);
  while (const auto chunk = chunks.Next()) {
    if (chunk->end > end) break;
    const uint64_t size = chunk->end - chunk->payload;
    if (header == nullptr && Is(chunk->id, "strh") && size >= 4) header = data + chunk->payload;
    if (format == nullptr && Is(chunk->id, "strf")) {
      format = data + chunk->payload;
      formatSize = size;
    }
  }
  if (header == nullptr || format == nullptr || !Is(header, "auds") || formatSize < 2) return false;
  const uint16_t tag = Le16(format);
  if (tag == kExtensibleTag) {
    // The extension's size (cbSize) must hold the sub-format.
    return formatSize >= kExtensibleBytes && Le16(format + 16) >= kExtensibleBytes - 18 &&
           UnseekableTag(Le16(format + kSubFormatAt));
  }
  return UnseekableTag(tag);
}

bool IsAvi(const uint8_t* data, size_t size) { return size >= 12 && Is(data, "RIFF") && Is(data + 8, "AVI "); }

// The first top-level "LIST hdrl" chunk, read far enough for its header; none once the media
// data (movi) begins.
std::optional<Chunk> HeaderList(const uint8_t* data, size_t size) {
  Chunks chunks(data, 12, size);
  while (const auto chunk = chunks.Next()) {
    if (IsList(*chunk, size, "hdrl")) return chunk;
    if (IsList(*chunk, size, "movi")) break;
  }
  return std::nullopt;
}

bool ReadAt(int fd, uint64_t pos, uint8_t* buffer, size_t count, size_t* done) {
  *done = 0;
  while (*done < count) {
    const ssize_t n = pread(fd, buffer + *done, count - *done, static_cast<off_t>(pos + *done));
    if (n < 0) return false;
    if (n == 0) break;
    *done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool AviHeaderHasUnseekableSound(const uint8_t* data, size_t size) {
  if (data == nullptr || !IsAvi(data, size)) return false;
  const std::optional<Chunk> list = HeaderList(data, size);
  if (!list) return false;
  const uint64_t end = std::min<uint64_t>(list->end, size);
  Chunks chunks(data, list->payload + 4, end);
  while (const auto chunk = chunks.Next()) {
    if (IsList(*chunk, end, "strl") &&
        StreamIsUnseekableSound(data, chunk->payload + 4, std::min<uint64_t>(chunk->end, end))) {
      return true;
    }
  }
  return false;
}

bool AviSoundIsUnseekable(const std::string& pathUtf8) {
  const int fd = open(pathUtf8.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  bool unseekable = false;
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    std::vector<uint8_t> head(std::min<uint64_t>(static_cast<uint64_t>(st.st_size), kFirstRead));
    size_t read = 0;
    if (ReadAt(fd, 0, head.data(), head.size(), &read) && IsAvi(head.data(), read)) {
      head.resize(read);
      // A header list longer than the first read: the rest of it, within the bound.
      const std::optional<Chunk> list = HeaderList(head.data(), head.size());
      const uint64_t wanted = list ? std::min<uint64_t>(list->end, kMaxAviHeaderBytes) : 0;
      if (wanted > head.size() && static_cast<uint64_t>(st.st_size) > head.size()) {
        const size_t had = head.size();
        head.resize(static_cast<size_t>(std::min<uint64_t>(wanted, static_cast<uint64_t>(st.st_size))));
        size_t more = 0;
        if (!ReadAt(fd, had, head.data() + had, head.size() - had, &more)) more = 0;
        head.resize(had + more);
      }
      unseekable = AviHeaderHasUnseekableSound(head.data(), head.size());
    }
  }
  close(fd);
  return unseekable;
}

}  // namespace media_files
