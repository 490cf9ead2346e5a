/*
 * Walks the top-level boxes from offset 0, reading just each box's head, and returns true at the
 * first box that overruns the file if it is an mdat and a whole moov came earlier. Doubtful input,
 * such as a short head or an impossible size, gives false. The path overload runs the same walk
 * through JudgeLocalFile.
 */
#include "playback/files/iso_media_cut.h"

#include <array>
#include <cstring>

namespace media_files {
namespace {

uint64_t Be(const uint8_t* p, size_t bytes) {
  uint64_t value = 0;
  for (size_t i = 0; i < bytes; ++i) value = value << 8 | p[i];
  return value;
}

bool Is(const uint8_t* type, const char (&name)[5]) { return std::memcmp(type, name, 4) == 0; }

bool OpensIsoMedia(const uint8_t* type) {
  return Is(type, "ftyp") || Is(type, "moov") || Is(type, "free") || Is(type, "skip") || Is(type, "wide");
}

}  // namespace

bool IsoMediaIsCutShort(const FileBytesReader& read, uint64_t size) {
  bool movie = false;
  uint64_t at = 0;
  for (size_t walked = 0; walked < kMostIsoBoxes && at < size; ++walked) {
    std::array<uint8_t, 16> head{};
    const size_t got = ReadFully(read, at, head.data(), head.size());
    if (got < 8) return false;
    const uint8_t* type = head.data() + 4;
    if (walked == 0 && !OpensIsoMedia(type)) return false;
    // A size of 1: a 64-bit one follows; of 0: the box runs to the file's end.
    uint64_t box = Be(head.data(), 4);
    uint64_t header = 8;
    if (box == 1) {
      if (got < head.size()) return false;
      box = Be(head.data() + 8, 8);
      header = 16;
    } else if (box == 0) {
      box = size - at;
    }
    if (box < header) return false;
    // Compared with the bytes left, not as at + box, which a large 64-bit size could overflow. As
    // at never passes size, the subtraction cannot wrap.
    const bool whole = box <= size - at;
    if (Is(type, "moov")) {
      if (!whole) return false;
      movie = true;
    }
    if (!whole) return movie && Is(type, "mdat");
    at += box;
  }
  return false;
}

bool IsoMediaFileIsCutShort(const std::string& pathUtf8) {
  return JudgeLocalFile(pathUtf8, IsoMediaIsCutShort);
}

}  // namespace media_files
