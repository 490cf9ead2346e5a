/*
 * Walks the element tree of a Matroska file and refuses metadata constructs listed in its tables,
 * without reading media data. CheckMatroskaMetadata opens the file and starts EbmlWalker at the
 * top level; Walk reads a header, applies the rules, descends into listed masters and seeks past
 * the rest. The walker shares one read position, so each step must leave it at the next element.
 * Refusals return kRefused, while broken structure returns AVERROR_INVALIDDATA.
 */
#include "libvlc-additions/matroska_check.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

extern "C" {
#include <libavutil/error.h>
}

#include "libvlc-additions/ffmpeg_handles.h"

namespace tolvane::media {
namespace {

// Element IDs as Matroska writes them, length bits included.
constexpr uint32_t kSegment = 0x18538067;
constexpr uint32_t kInfo = 0x1549A966;
constexpr uint32_t kTracks = 0x1654AE6B;
constexpr uint32_t kTrackEntry = 0xAE;
constexpr uint32_t kChapters = 0x1043A770;
constexpr uint32_t kEditionEntry = 0x45B9;
constexpr uint32_t kEditionFlagOrdered = 0x45DD;
constexpr uint32_t kChapterAtom = 0xB6;
constexpr uint32_t kChapterDisplay = 0x80;
constexpr uint32_t kChapterFlagHidden = 0x98;
constexpr uint32_t kChapterFlagEnabled = 0x4598;
constexpr uint32_t kTags = 0x1254C367;
constexpr uint32_t kTag = 0x7373;
constexpr uint32_t kTargets = 0x63C0;
constexpr uint32_t kSimpleTag = 0x67C8;

// Bounds the recursion, since a crafted or damaged file could nest a walked master in itself, such
// as a Segment in a Segment.
constexpr int kMaxDepth = 16;
// Bytes after the Segment when the footer is present. Only the last 8 are compared with the file's
// head.
constexpr int64_t kFooterSize = 16;

struct RefusedChild {
  uint32_t parent;
  uint32_t child;
};
// Rules apply to a direct parent and child pair: a ChapterAtom is accepted in an EditionEntry but
// refused inside another ChapterAtom.
constexpr RefusedChild kRefusedChildren[] = {
    {kTrackEntry, 0xE2},        // TrackOperation
    {kTrackEntry, 0x6624},      // TrackTranslate
    {kTrackEntry, 0x6D80},      // ContentEncodings
    {kChapterAtom, kChapterAtom},
    {kChapterAtom, 0x6944},     // ChapProcess
    {kChapterAtom, 0x6E67},     // ChapterSegmentUID
    {kChapterAtom, 0x6EBC},     // ChapterSegmentEditionUID
    {kTargets, 0x63C4},         // TagChapterUID
    {kTargets, 0x63C6},         // TagAttachmentUID
    {kTargets, 0x63C9},         // TagEditionUID
    {kSimpleTag, 0x4485},       // TagBinary
    {kSimpleTag, kSimpleTag},
    {kInfo, 0x4444},            // SegmentFamily
    {kInfo, 0x6924},            // ChapterTranslate
    {kInfo, 0x3CB923},          // PrevUUID
    {kInfo, 0x3EB923},          // NextUUID
};

// Masters whose children are examined. A parent named in kRefusedChildren must also be here, or
// its rule would never be reached.
constexpr uint32_t kWalkedMasters[] = {kSegment,     kInfo,        kTracks,  kTrackEntry,
                                       kChapters,    kEditionEntry, kChapterAtom,
                                       kChapterDisplay, kTags,     kTag,     kTargets,
                                       kSimpleTag};

bool IsRefusedChild(uint32_t parent, uint32_t child) {
  for (const auto& rule : kRefusedChildren) {
    if (rule.parent == parent && rule.child == child) return true;
  }
  return false;
}

bool IsWalkedMaster(uint32_t id) {
  for (uint32_t master : kWalkedMasters) {
    if (master == id) return true;
  }
  return false;
}

const int kRefused = AVERROR(ENOTSUP);

class EbmlWalker {
 public:
  EbmlWalker(AVIOContext* io, int64_t file_size, const std::function<bool()>& cancelled)
      : io_(io), file_size_(file_size), cancelled_(cancelled) {}

  // Checks the sibling elements in [pos, end). The reader must already stand at pos; parent is the
  // enclosing master's ID, or 0 at the top level.
  int Walk(int64_t pos, int64_t end, uint32_t parent, int depth) {
    if (depth > kMaxDepth) return kRefused;
    int editions = 0;
    int displays = 0;
    while (pos < end) {
      if (cancelled_()) return AVERROR_EXIT;
      uint32_t id = 0;
      int64_t size = 0;
      bool unknown_size = false;
      int r = ReadHeader(&id, &size, &unknown_size);
      if (r < 0) return r;
      const int64_t payload = avio_tell(io_);
      if (unknown_size) {
        // A Segment of unknown size is taken to reach the end of the enclosing range. For other
        // elements the next sibling could not be found, so they are refused.
        if (id != kSegment) return kRefused;
        size = end - payload;
      }
      // Comparing with the space left avoids overflow in payload + size. The first test also
      // catches a header that ran past the parent's end.
      if (payload > end || size > end - payload) return AVERROR_INVALIDDATA;

      if (IsRefusedChild(parent, id)) return kRefused;
      if (id == kEditionEntry && ++editions > 1) return kRefused;
      if (parent == kChapterAtom && id == kChapterDisplay && ++displays > 1) return kRefused;
      if (id == kEditionFlagOrdered ||
          (parent == kChapterAtom && (id == kChapterFlagHidden || id == kChapterFlagEnabled))) {
        uint64_t value = 0;
        r = ReadUnsigned(size, &value);
        if (r < 0) return r;
        // The enabled flag must be nonzero; the ordered and hidden flags must be 0.
        if (id == kChapterFlagEnabled ? value == 0 : value != 0) return kRefused;
      }
      if (IsWalkedMaster(id)) {
        r = Walk(payload, payload + size, id, depth + 1);
        if (r < 0) return r;
        // The 16 footer bytes are not an element, and reading them as one would fail. The walk
        // therefore ends here when the Segment stops exactly before them and the footer is
        // confirmed.
        if (depth == 0 && id == kSegment && payload + size == file_size_ - kFooterSize &&
            HasRestoredFooter()) {
          return 0;
        }
      }
      pos = payload + size;
      // Needed whatever happened above: a skipped element leaves the reader at its payload, and
      // the footer test moves it elsewhere in the file.
      if (avio_seek(io_, pos, SEEK_SET) < 0) return AVERROR(EIO);
    }
    return pos == end ? 0 : AVERROR_INVALIDDATA;
  }

 private:
  // Reads an element ID (1 to 4 bytes, length bits kept) and its size (EBML variable
  // length integer of 1 to 8 bytes, length bit removed) at the current position.
  int ReadHeader(uint32_t* id, int64_t* size, bool* unknown_size) {
    uint8_t first;
    if (avio_read(io_, &first, 1) != 1) return AVERROR_INVALIDDATA;
    int id_length = 0;
    for (int bit = 0; bit < 4; ++bit) {
      // The position of the highest set bit gives the length: 0xAE has bit 7 set and is one byte
      // long, while 0x45 starts a two-byte ID.
      if (first & (0x80 >> bit)) {
        id_length = bit + 1;
        break;
      }
    }
    if (id_length == 0) return AVERROR_INVALIDDATA;
    uint32_t value = first;
    for (int i = 1; i < id_length; ++i) {
      uint8_t b;
      if (avio_read(io_, &b, 1) != 1) return AVERROR_INVALIDDATA;
      value = (value << 8) | b;
    }
    *id = value;

    // A first byte of 0 would mean more than 8 bytes, and the loop below would find no set bit to
    // stop at.
    if (avio_read(io_, &first, 1) != 1 || first == 0) return AVERROR_INVALIDDATA;
    int size_length = 1;
    while (!(first & (0x80 >> (size_length - 1)))) ++size_length;
    // Drops the length bit: 0x82 gives 2 in one byte, and 0x40 0x02 gives 2 in two.
    uint64_t bits = first & (0xFFu >> size_length);
    for (int i = 1; i < size_length; ++i) {
      uint8_t b;
      if (avio_read(io_, &b, 1) != 1) return AVERROR_INVALIDDATA;
      bits = (bits << 8) | b;
    }
    // A size with every value bit set means unknown: 0xFF leaves 127, which equals all_ones for
    // one byte.
    const uint64_t all_ones = (uint64_t{1} << (7 * size_length)) - 1;
    *unknown_size = bits == all_ones;
    *size = static_cast<int64_t>(bits);
    return 0;
  }

  // An unsigned big-endian value of at most 8 bytes; an empty value reads 0.
  int ReadUnsigned(int64_t size, uint64_t* value) {
    if (size > 8) return AVERROR_INVALIDDATA;
    uint8_t bytes[8];
    if (size > 0 && avio_read(io_, bytes, static_cast<int>(size)) != size) {
      return AVERROR_INVALIDDATA;
    }
    *value = 0;
    for (int64_t i = 0; i < size; ++i) *value = (*value << 8) | bytes[i];
    return 0;
  }

  // The file starts with the EBML magic and its last 8 bytes repeat its first 8: the form
  // a password marking leaves while it is put on or taken off.
  bool HasRestoredFooter() {
    std::array<uint8_t, 8> head{};
    std::array<uint8_t, 8> tail{};
    if (avio_seek(io_, 0, SEEK_SET) < 0 || avio_read(io_, head.data(), 8) != 8) return false;
    if (avio_seek(io_, file_size_ - 8, SEEK_SET) < 0 || avio_read(io_, tail.data(), 8) != 8) {
      return false;
    }
    static constexpr uint8_t kMagic[4] = {0x1A, 0x45, 0xDF, 0xA3};
    return std::memcmp(head.data(), kMagic, 4) == 0 && head == tail;
  }

  AVIOContext* io_;
  int64_t file_size_;
  // Held by reference, so the caller's function must outlive the walker.
  const std::function<bool()>& cancelled_;
};

}  // namespace

// The interrupt callback can break off blocking reads, while cancelled is asked before each
// element. It must hold a callable, because calling an empty std::function throws.
int CheckMatroskaMetadata(const char* url, const AVIOInterruptCB* interrupt,
                          const std::function<bool()>& cancelled) {
  AVIOContext* raw = nullptr;
  const int r = avio_open2(&raw, url, AVIO_FLAG_READ, interrupt, nullptr);
  if (r < 0) return r;
  AvioPtr io(raw);
  const int64_t size = avio_size(io.get());
  if (size < 0) return kRefused;
  EbmlWalker walker(io.get(), size, cancelled);
  return walker.Walk(0, size, 0, 0);
}

}  // namespace tolvane::media
