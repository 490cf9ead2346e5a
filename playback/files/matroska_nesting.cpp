/*
 * Measures how deep chapter and tag elements nest, without recursing far itself. Check reads the
 * EBML header and the Segment, scans the Segment's children up to the first Cluster, then follows
 * the positions that ReadSeekHead collected; both routes hand nesting masters to Descend, which
 * sets deep_ once the limit is passed. ReadElement parses each header and keeps it within its
 * parent, and its element count is shared by the whole walk. When the walk cannot be judged or
 * ends early without finding depth, the file counts as readable.
 */
#include "playback/files/matroska_nesting.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace media_files {
namespace {

constexpr uint32_t kEbml = 0x1A45DFA3;
constexpr uint32_t kSegment = 0x18538067;
constexpr uint32_t kSeekHead = 0x114D9B74;
constexpr uint32_t kSeek = 0x4DBB;
constexpr uint32_t kSeekId = 0x53AB;
constexpr uint32_t kSeekPosition = 0x53AC;
constexpr uint32_t kCluster = 0x1F43B675;
constexpr uint32_t kChapters = 0x1043A770;
constexpr uint32_t kEditionEntry = 0x45B9;
constexpr uint32_t kChapterAtom = 0xB6;
constexpr uint32_t kTags = 0x1254C367;
constexpr uint32_t kTag = 0x7373;
constexpr uint32_t kSimpleTag = 0x67C8;

// Bounds the work on a hostile file: elements looked at and SeekHeads followed.
constexpr int kMaxElements = 4096;
constexpr int kMaxSeekHeads = 8;

// The masters whose children the reader descends into by recursion.
bool IsNestingMaster(uint32_t id) {
  return id == kChapters || id == kEditionEntry || id == kChapterAtom || id == kTags || id == kTag ||
         id == kSimpleTag;
}

// ReadElement fills this only when payload + size stays within the parent's end, so the walks can
// add the two without overflow. A header takes at least two bytes, so moving to payload + size
// makes progress even for an empty element.
struct Element {
  uint32_t id = 0;
  int64_t payload = 0;  // file offset of the payload
  int64_t size = 0;     // the rest of the parent for an unknown size
};

class Walker {
 public:
  Walker(const FileBytesReader& read, int64_t fileSize) : read_(read), fileSize_(fileSize) {}

  // True when the file reads as Matroska far enough to judge, with its verdict in `deep`.
  bool Check(bool* deep) {
    Element header;
    if (!ReadElement(0, fileSize_, &header) || header.id != kEbml) return false;
    Element segment;
    if (!ReadElement(header.payload + header.size, fileSize_, &segment) || segment.id != kSegment) return false;
    segment_ = segment;
    std::vector<int64_t> seekHeads;
    for (int64_t pos = segment.payload; pos < segment.payload + segment.size && !deep_;) {
      Element child;
      // Stops the scan but not the check: the seek targets gathered so far are still visited,
      // since Chapters and Tags may lie after the Clusters.
      if (!ReadElement(pos, segment.payload + segment.size, &child) || child.id == kCluster) break;
      if (child.id == kSeekHead) {
        ReadSeekHead(child, &seekHeads);
      } else if (IsNestingMaster(child.id)) {
        Descend(child, 1);
      }
      pos = child.payload + child.size;
    }
    // By index, because ReadSeekHead may append to seekHeads, and move its storage, inside the
    // loop.
    for (size_t i = 0; i < seekHeads.size() && !deep_; ++i) {
      Element target;
      if (!ReadElement(seekHeads[i], segment.payload + segment.size, &target)) continue;
      if (target.id == kSeekHead && i < kMaxSeekHeads) ReadSeekHead(target, &seekHeads);
      if (IsNestingMaster(target.id)) Descend(target, 1);
    }
    *deep = deep_;
    return true;
  }

 private:
  void Descend(const Element& master, int depth) {
    // A nesting master directly in the Segment starts at depth 1, so a chain of 48 passes and the
    // 49th sets deep_, even when it is empty.
    if (depth > kMaxMatroskaNesting) {
      deep_ = true;
      return;
    }
    for (int64_t pos = master.payload; pos < master.payload + master.size && !deep_;) {
      Element child;
      if (!ReadElement(pos, master.payload + master.size, &child)) return;
      if (IsNestingMaster(child.id)) Descend(child, depth + 1);
      pos = child.payload + child.size;
    }
  }

  // The Seek entries of a SeekHead that point to Chapters, Tags or another SeekHead.
  void ReadSeekHead(const Element& head, std::vector<int64_t>* targets) {
    for (int64_t pos = head.payload; pos < head.payload + head.size;) {
      Element seek;
      if (!ReadElement(pos, head.payload + head.size, &seek)) return;
      if (seek.id == kSeek) {
        uint64_t id = 0;
        uint64_t position = 0;
        for (int64_t at = seek.payload; at < seek.payload + seek.size;) {
          Element field;
          if (!ReadElement(at, seek.payload + seek.size, &field)) break;
          if (field.id == kSeekId) ReadUnsigned(field, &id);
          if (field.id == kSeekPosition) ReadUnsigned(field, &position);
          at = field.payload + field.size;
        }
        // Positions count from the Segment's payload: with a payload at 52, position 100 gives
        // offset 152. The bound against the Segment's size also keeps the cast and the sum in
        // range.
        if ((id == kChapters || id == kTags || id == kSeekHead) &&
            position < static_cast<uint64_t>(segment_.size) && targets->size() < kMaxElements)
          targets->push_back(segment_.payload + static_cast<int64_t>(position));
      }
      pos = seek.payload + seek.size;
    }
  }

  bool ReadUnsigned(const Element& field, uint64_t* value) {
    uint8_t bytes[8];
    if (field.size > 8 || !ReadAt(field.payload, bytes, static_cast<size_t>(field.size))) return false;
    *value = 0;
    for (int64_t i = 0; i < field.size; ++i) *value = (*value << 8) | bytes[i];
    return true;
  }

  // An element header at `pos` whose payload lies within `end`.
  bool ReadElement(int64_t pos, int64_t end, Element* out) {
    // Once the budget is spent every later read fails, so the loops run out and the verdict found
    // so far stands.
    if (++elements_ > kMaxElements || pos < 0 || pos >= end) return false;
    uint8_t bytes[12] = {};
    const int64_t available = end - pos < 12 ? end - pos : 12;
    if (!ReadAt(pos, bytes, static_cast<size_t>(available))) return false;
    // Leading zero bits give the id's length: 0x1A is 00011010, three zeros, so four bytes. The
    // marker bit stays in the id, as in the constants above.
    int idLength = 0;
    while (idLength < 4 && !(bytes[0] & (0x80 >> idLength))) ++idLength;
    if (idLength == 4) return false;
    ++idLength;
    if (idLength + 1 > available) return false;
    uint32_t id = 0;
    for (int i = 0; i < idLength; ++i) id = (id << 8) | bytes[i];
    const uint8_t first = bytes[idLength];
    if (first == 0) return false;
    int sizeLength = 1;
    while (!(first & (0x80 >> (sizeLength - 1)))) ++sizeLength;
    if (idLength + sizeLength > available) return false;
    // The size drops its marker bit: 0x42 0x10 is two bytes long and gives 0x210, or 528. All
    // value bits set, as in a single 0xFF, means unknown.
    uint64_t size = first & (0xFFu >> sizeLength);
    for (int i = 1; i < sizeLength; ++i) size = (size << 8) | bytes[idLength + i];
    const int64_t payload = pos + idLength + sizeLength;
    const bool unknown = size == (uint64_t{1} << (7 * sizeLength)) - 1;
    if (unknown) size = static_cast<uint64_t>(end - payload);
    if (payload > end || size > static_cast<uint64_t>(end - payload)) return false;
    *out = Element{id, payload, static_cast<int64_t>(size)};
    return true;
  }

  bool ReadAt(int64_t pos, uint8_t* buffer, size_t count) {
    return ReadFully(read_, static_cast<uint64_t>(pos), buffer, count) == count;
  }

  const FileBytesReader& read_;
  int64_t fileSize_;
  Element segment_;
  int elements_ = 0;
  bool deep_ = false;
};

}  // namespace

bool MatroskaNestingIsReadable(const FileBytesReader& read, uint64_t size) {
  if (size > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return true;
  Walker walker(read, static_cast<int64_t>(size));
  bool deep = false;
  return !walker.Check(&deep) || !deep;
}

bool MatroskaNestingIsReadable(const std::string& pathUtf8) {
  const std::unique_ptr<LocalFile> file = LocalFile::Open(pathUtf8);
  return file == nullptr || MatroskaNestingIsReadable(file->reader(), file->size());
}

}  // namespace media_files
