#include "tests/playback/files/fuzz/avi_header_fuzz_harness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "playback/files/avi_sound.h"

namespace test {
namespace {

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "avi header walk: %s\n", what);
  std::abort();
}

// The file: the input's bytes, then zeros up to its length.
struct File {
  const uint8_t* bytes;
  uint64_t known;
  uint64_t length;

  uint8_t At(uint64_t offset) const { return offset < known ? bytes[offset] : 0; }
  uint32_t Le32At(uint64_t offset) const {
    return uint32_t{At(offset)} | uint32_t{At(offset + 1)} << 8 | uint32_t{At(offset + 2)} << 16 |
           uint32_t{At(offset + 3)} << 24;
  }
  bool Holds(uint64_t offset, const char (&fourcc)[5]) const {
    if (offset + 4 > length) return false;
    for (uint64_t i = 0; i < 4; ++i) {
      if (At(offset + i) != static_cast<uint8_t>(fourcc[i])) return false;
    }
    return true;
  }
};

// The header list found as the library's reader finds it, byte by byte over the whole file: the
// first chunk of the RIFF form, stepping by the sizes the chunks tell (padded to even), that is a
// "LIST" whose type is "hdrl".
media_files::AviChunkWalk ScanForHeaderList(const File& file) {
  media_files::AviChunkWalk walk;
  if (file.length < 12 || !file.Holds(0, "RIFF") || !file.Holds(8, "AVI ")) return walk;
  walk.avi = true;
  uint64_t at = 12;
  for (size_t chunk = 0; chunk < media_files::kMostAviChunks; ++chunk) {
    if (at + 8 > file.length) return walk;
    const uint64_t end = at + 8 + file.Le32At(at + 4);
    if (file.Holds(at, "LIST") && file.Holds(at + 8, "hdrl")) {
      walk.found = true;
      walk.headerList = at;
      walk.headerListEnd = end;
      return walk;
    }
    at = end + end % 2;
  }
  walk.tooManyChunks = true;
  return walk;
}

}  // namespace

void RunAviHeaderFuzzInput(const uint8_t* data, size_t size) {
  if (size < 5) return;
  const size_t piece = size_t{data[0]} + 1;
  const File file{data + 5, size - 5,
                  std::max<uint64_t>(size - 5, uint64_t{data[1]} | uint64_t{data[2]} << 8 |
                                                   uint64_t{data[3]} << 16 | uint64_t{data[4]} << 24)};
  const media_files::AviChunkWalk scanned = ScanForHeaderList(file);
  // Every read in pieces: the bytes read, and whether one was asked beside the heads and the list.
  uint64_t read = 0;
  bool outsideTheList = false;
  const auto reader = [&](uint64_t offset, uint8_t* into, size_t asked) {
    // Besides a chunk's 12-byte head, only the header list's first megabyte is asked for.
    if (asked > 12 && (!scanned.found || offset < scanned.headerList ||
                       offset + asked > scanned.headerList + media_files::kMaxAviHeaderBytes)) {
      outsideTheList = true;
    }
    if (offset >= file.length) return size_t{0};
    const auto count = static_cast<size_t>(std::min<uint64_t>({asked, piece, file.length - offset}));
    for (size_t i = 0; i < count; ++i) into[i] = file.At(offset + i);
    read += count;
    return count;
  };

  const media_files::AviChunkWalk walk = media_files::WalkAviChunks(reader);
  Check(walk.avi == scanned.avi && walk.found == scanned.found && walk.tooManyChunks == scanned.tooManyChunks,
        "came to another end than a scan of the same bytes");
  if (walk.found) {
    Check(walk.headerList == scanned.headerList && walk.headerListEnd == scanned.headerListEnd,
          "found another header list than a scan of the same bytes");
    Check(walk.headerList >= 12 && walk.headerList + 12 <= file.length, "a header list that does not lie in the file");
  }
  // Each chunk's head is 12 bytes, the file's own too.
  Check(read <= (media_files::kMostAviChunks + 1) * 12, "the walk read more than the chunks' heads");

  read = 0;
  const bool judged = media_files::AviHasUnseekableSound(reader);
  Check(!outsideTheList, "read past the header list's first megabyte, or beside it");
  Check(read <= (media_files::kMostAviChunks + 1) * 12 + media_files::kMaxAviHeaderBytes, "more read than the bound");
  if (walk.tooManyChunks) Check(judged, "a file of more chunks than the walk takes was not taken as one with such sound");
  if (!walk.found && !walk.tooManyChunks) Check(!judged, "judged a file without a header list");
  if (file.length == file.known) {
    Check(judged == media_files::AviHeaderHasUnseekableSound(file.bytes, file.known), "judged otherwise when read whole");
  }
}

}  // namespace test
