#include "modules/tolvane_vt_avcodec/matroska/matroska_laces.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <utility>

namespace tl::vlc_plugins {
namespace {

constexpr uint64_t kUnknownEnd = std::numeric_limits<uint64_t>::max();

// Element IDs as Matroska writes them, length bits included.
constexpr uint32_t kEbml = 0x1A45DFA3;
constexpr uint32_t kSegment = 0x18538067;
constexpr uint32_t kCluster = 0x1F43B675;
constexpr uint32_t kSimpleBlock = 0xA3;
constexpr uint32_t kBlockGroup = 0xA0;
constexpr uint32_t kBlock = 0xA1;
constexpr uint8_t kVoid = 0xEC;

// The elements of a Segment, and the file's own: one of them ends the cluster it meets.
constexpr uint32_t kTopLevel[] = {kCluster,   0x114D9B74, 0x1549A966, 0x1654AE6B, 0x1C53BB6B,
                                  0x1043A770, 0x1254C367, 0x1941A469, kSegment,   kEbml};
// The elements of a Cluster: one of them ends the block group it meets, and is the cluster's.
constexpr uint32_t kClusterChildren[] = {0xE7, 0x5854, 0xA7, 0xAB, kBlockGroup, kSimpleBlock, 0xAF};

template <size_t N>
bool OneOf(uint32_t id, const uint32_t (&ids)[N]) {
  return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

}  // namespace

MatroskaLaces::MatroskaLaces(Reader reader)
    : reader_(std::move(reader)),
      segment_end_(kUnknownEnd),
      cluster_end_(kUnknownEnd),
      group_end_(kUnknownEnd),
      cut_at_(kUnknownEnd) {}

size_t MatroskaLaces::Fetch(uint64_t offset, uint8_t* into, size_t length) {
  if (offset >= read_at_ && offset - read_at_ <= read_length_ && length <= read_length_ - (offset - read_at_)) {
    std::memcpy(into, read_data_ + (offset - read_at_), length);
    return length;
  }
  return reader_(offset, into, length);
}

bool MatroskaLaces::ReadHeader(uint64_t at, Header* header, bool* lost) {
  *lost = false;
  std::array<uint8_t, 12> bytes{};
  const size_t got = Fetch(at, bytes.data(), bytes.size());
  if (got == 0) return false;
  if (bytes[0] == 0) return !(*lost = true);
  size_t id_length = 1;
  while (!(bytes[0] & (0x80u >> (id_length - 1)))) ++id_length;
  if (id_length > 4) return !(*lost = true);
  if (got < id_length + 1) return false;
  uint32_t id = 0;
  for (size_t i = 0; i < id_length; ++i) id = id << 8 | bytes[i];
  const uint8_t first = bytes[id_length];
  if (first == 0) return !(*lost = true);
  size_t size_length = 1;
  while (!(first & (0x80u >> (size_length - 1)))) ++size_length;
  if (got < id_length + size_length) return false;
  uint64_t size = first & (0xFFu >> size_length);
  bool all_ones = size == (0xFFu >> size_length);
  for (size_t i = 1; i < size_length; ++i) {
    const uint8_t byte = bytes[id_length + i];
    size = size << 8 | byte;
    all_ones = all_ones && byte == 0xFF;
  }
  header->id = id;
  header->payload = at + id_length + size_length;
  if (header->payload < at) return !(*lost = true);
  if (all_ones) {
    header->end = kUnknownEnd;
  } else if (size >= kUnknownEnd - header->payload) {
    return !(*lost = true);
  } else {
    header->end = header->payload + size;
  }
  return true;
}

bool MatroskaLaces::CannotBeRead(const Header& block) {
  // Track number (one or two bytes, as the library reads it), time code, flags, frame count.
  std::array<uint8_t, 6> head{};
  const size_t got = Fetch(block.payload, head.data(), head.size());
  if (got == 0) return false;
  const size_t track_length = (head[0] & 0x80) ? 1 : (head[0] & 0x40) ? 2 : 0;
  if (track_length == 0 || got < track_length + 4 || block.end - block.payload < track_length + 4) return false;
  const uint8_t flags = head[track_length + 2];
  const uint8_t last_frame = head[track_length + 3];
  return (flags & 0x06) != 0 && last_frame == 0xFF;
}

void MatroskaLaces::Hide(uint64_t id_at) {
  if (id_at >= read_at_ && id_at - read_at_ < read_length_) read_data_[id_at - read_at_] = kVoid;
  if (!remembered_.empty() && remembered_.back() >= id_at) return;
  remembered_.push_back(id_at);
  if (remembered_.size() > kRemembered) {
    known_from_ = remembered_.front() + 1;
    remembered_.pop_front();
  }
}

void MatroskaLaces::Lose() {
  walking_ = false;
  remembered_.clear();
}

bool MatroskaLaces::StartAt(uint64_t at) {
  Header header;
  bool lost = false;
  if (!ReadHeader(at, &header, &lost) || !OneOf(header.id, kTopLevel)) return false;
  walking_ = true;
  cut_at_ = kUnknownEnd;
  at_ = at;
  level_ = header.id == kEbml || header.id == kSegment ? Level::kFile : Level::kSegment;
  remembered_.clear();
  known_from_ = at;
  return true;
}

MatroskaLaces::Step MatroskaLaces::EnterCluster(const Header& cluster) {
  cluster_end_ = cluster.end;
  in_cluster_ = 0;
  level_ = Level::kCluster;
  at_ = cluster.payload;
  return Step::kOn;
}

MatroskaLaces::Step MatroskaLaces::Advance() {
  // The end of a level whose size is known.
  if (level_ == Level::kGroup && at_ >= group_end_) {
    level_ = Level::kCluster;
    return Step::kOn;
  }
  if (level_ == Level::kCluster && at_ >= cluster_end_) {
    level_ = Level::kSegment;
    return Step::kOn;
  }
  if (level_ == Level::kSegment && at_ >= segment_end_) {
    level_ = Level::kFile;
    return Step::kOn;
  }
  Header header;
  bool lost = false;
  if (!ReadHeader(at_, &header, &lost)) {
    if (!lost) return Step::kEnd;
    Lose();
    return Step::kLost;
  }
  const bool in_cluster = level_ == Level::kCluster || level_ == Level::kGroup;
  if (in_cluster && !OneOf(header.id, kTopLevel) && ++in_cluster_ > kMostInCluster) {
    walking_ = false;
    cut_at_ = at_;
    return Step::kCut;
  }
  // An element that belongs to a level above ends the levels below it, whatever their sizes
  // say; otherwise a cluster or group is entered, anything else stepped over.
  switch (level_) {
    case Level::kFile:
      if (header.id == kSegment) {
        segment_end_ = header.end;
        level_ = Level::kSegment;
        at_ = header.payload;
        return Step::kOn;
      }
      if (header.id == kCluster) return EnterCluster(header);
      break;
    case Level::kSegment:
      if (header.id == kSegment || header.id == kEbml) {
        level_ = Level::kFile;
        return Step::kOn;
      }
      if (header.id == kCluster) return EnterCluster(header);
      break;
    case Level::kCluster:
      if (OneOf(header.id, kTopLevel)) {
        level_ = Level::kSegment;
        return Step::kOn;
      }
      if (header.id == kBlockGroup) {
        group_end_ = header.end;
        level_ = Level::kGroup;
        at_ = header.payload;
        return Step::kOn;
      }
      if (header.id == kSimpleBlock && CannotBeRead(header)) Hide(at_);
      break;
    case Level::kGroup:
      // Hidden, a simple block is a Void element to the library, which stays in the group.
      if (header.id == kSimpleBlock && CannotBeRead(header)) {
        Hide(at_);
        break;
      }
      if (OneOf(header.id, kTopLevel) || OneOf(header.id, kClusterChildren)) {
        level_ = Level::kCluster;
        return Step::kOn;
      }
      if (header.id == kBlock && CannotBeRead(header)) Hide(at_);
      break;
  }
  // The library cannot step over an element of unknown size that holds no others either.
  if (header.end == kUnknownEnd) {
    Lose();
    return Step::kLost;
  }
  at_ = header.end;
  return Step::kOn;
}

size_t MatroskaLaces::Read(uint64_t offset, uint8_t* data, size_t length) {
  if (length == 0) return 0;
  read_at_ = offset;
  read_data_ = data;
  read_length_ = length;
  const uint64_t until = offset + std::min<uint64_t>(length, kUnknownEnd - offset);
  // A read ahead of the walk: the walk goes there, a bounded way.
  for (size_t skipped = 0; walking_ && at_ < offset;) {
    if (++skipped > kMostSkipped) {
      Lose();
      break;
    }
    if (Advance() != Step::kOn) break;
  }
  // Past a cut the file goes on only where an element of the segment begins.
  if (offset >= cut_at_ && !StartAt(offset)) {
    read_data_ = nullptr;
    read_length_ = 0;
    return 0;
  }
  const bool known = walking_ && known_from_ <= offset && offset <= at_;
  if (known || StartAt(offset)) {
    for (auto it = std::lower_bound(remembered_.begin(), remembered_.end(), offset);
         it != remembered_.end() && *it < until; ++it) {
      data[*it - offset] = kVoid;
    }
    while (walking_ && at_ < until && Advance() == Step::kOn) {
    }
  } else {
    // Nowhere the walk knows: the read starts an element where the core reads one.
    Header header;
    bool lost = false;
    if (ReadHeader(offset, &header, &lost) && (header.id == kSimpleBlock || header.id == kBlock) &&
        CannotBeRead(header)) {
      data[0] = kVoid;
    }
  }
  read_data_ = nullptr;
  read_length_ = 0;
  return cut_at_ >= offset && cut_at_ - offset < length ? static_cast<size_t>(cut_at_ - offset) : length;
}

}  // namespace tl::vlc_plugins
