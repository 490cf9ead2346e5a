#include "playback/files/avi_sound.h"

#include <algorithm>
#include <array>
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

// `list`, the bytes of a header list from its "LIST" on (cut short or not): a stream list of it
// names such sound.
bool HeaderListHasUnseekableSound(const uint8_t* list, size_t size) {
  const uint64_t end = std::min<uint64_t>(uint64_t{8} + Le32(list + 4), size);
  Chunks chunks(list, 12, end);
  while (const auto chunk = chunks.Next()) {
    if (IsList(*chunk, end, "strl") &&
        StreamIsUnseekableSound(list, chunk->payload + 4, std::min<uint64_t>(chunk->end, end))) {
      return true;
    }
  }
  return false;
}

}  // namespace

AviChunkWalk WalkAviChunks(const FileBytesReader& read) {
  AviChunkWalk walk;
  std::array<uint8_t, 12> head{};
  if (ReadFully(read, 0, head.data(), head.size()) < head.size() || !IsAvi(head.data(), head.size())) return walk;
  walk.avi = true;
  // The chunks of the RIFF form in turn, whatever the form's own size says: the walk goes on to
  // the file's end, and taking a file for one with such sound only opens it with FFmpeg's reader.
  uint64_t at = 12;
  for (size_t walked = 0; walked < kMostAviChunks; ++walked) {
    const size_t got = ReadFully(read, at, head.data(), head.size());
    if (got < 8) return walk;
    const uint64_t end = at + 8 + Le32(head.data() + 4);
    if (got == head.size() && Is(head.data(), "LIST") && Is(head.data() + 8, "hdrl")) {
      walk.found = true;
      walk.headerList = at;
      walk.headerListEnd = end;
      return walk;
    }
    at = end + (end & 1);
  }
  walk.tooManyChunks = true;
  return walk;
}

bool AviHasUnseekableSound(const FileBytesReader& read) {
  const AviChunkWalk walk = WalkAviChunks(read);
  if (walk.tooManyChunks) return true;
  if (!walk.found) return false;
  constexpr size_t kListHead = 12;
  std::vector<uint8_t> list(
      static_cast<size_t>(std::min<uint64_t>(walk.headerListEnd - walk.headerList, kMaxAviHeaderBytes)));
  if (list.size() < kListHead) return false;
  list.resize(ReadFully(read, walk.headerList, list.data(), list.size()));
  return list.size() >= kListHead && HeaderListHasUnseekableSound(list.data(), list.size());
}

bool AviHeaderHasUnseekableSound(const uint8_t* data, size_t size) {
  return data != nullptr && AviHasUnseekableSound(BytesReader(data, size));
}

bool AviSoundIsUnseekable(const std::string& pathUtf8) {
  return JudgeLocalFile(pathUtf8, [](const FileBytesReader& read, uint64_t) { return AviHasUnseekableSound(read); });
}

}  // namespace media_files
