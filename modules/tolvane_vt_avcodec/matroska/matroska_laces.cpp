#include "modules/tolvane_vt_avcodec/matroska/matroska_laces.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <tuple>
#include <utility>

namespace tl::vlc_plugins {
namespace {

constexpr uint64_t kUnknownEnd = std::numeric_limits<uint64_t>::max();

// Element IDs as Matroska writes them, length bits included.
constexpr uint32_t kEbml = 0x1A45DFA3;
constexpr uint32_t kSegment = 0x18538067;
constexpr uint32_t kCluster = 0x1F43B675;
constexpr uint32_t kInfo = 0x1549A966;
constexpr uint32_t kDuration = 0x4489;
constexpr uint32_t kEncryptedBlock = 0xAF;
constexpr uint32_t kSimpleBlock = 0xA3;
constexpr uint32_t kBlockGroup = 0xA0;
constexpr uint32_t kBlock = 0xA1;
constexpr uint8_t kVoid = 0xEC;
// The most bytes a cluster without a block may take: its time code, position, previous size,
// a checksum. A larger one is entered as any other.
constexpr uint64_t kMostInEmptyCluster = 64;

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
      first_cluster_(kUnknownEnd),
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

void MatroskaLaces::HideRun(uint64_t at, uint64_t end) {
  HiddenRun run{at, {}};
  // A Void element's ID, then its size in eight bytes: the rest of the run.
  const uint64_t size = end - at - run.header.size();
  run.header[0] = kVoid;
  run.header[1] = 0x01;
  for (size_t i = 2; i < run.header.size(); ++i) {
    run.header[i] = static_cast<uint8_t>(size >> (8 * (run.header.size() - 1 - i)));
  }
  for (size_t i = 0; i < run.header.size(); ++i) {
    if (at + i >= read_at_ && at + i - read_at_ < read_length_) read_data_[at + i - read_at_] = run.header[i];
  }
  if (!runs_.empty() && runs_.back().at >= at) return;
  runs_.push_back(run);
  if (runs_.size() > kRemembered) {
    known_from_ = std::max(known_from_, runs_.front().at + run.header.size());
    runs_.pop_front();
  }
}

void MatroskaLaces::ApplyHidden(uint64_t offset, uint8_t* data, uint64_t until) {
  for (auto it = std::lower_bound(remembered_.begin(), remembered_.end(), offset);
       it != remembered_.end() && *it < until; ++it) {
    data[*it - offset] = kVoid;
  }
  for (const HiddenRun& run : runs_) {
    for (size_t i = 0; i < run.header.size(); ++i) {
      if (run.at + i >= offset && run.at + i < until) data[run.at + i - offset] = run.header[i];
    }
  }
}

void MatroskaLaces::Lose() {
  walking_ = false;
  remembered_.clear();
  runs_.clear();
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
  runs_.clear();
  known_from_ = at;
  return true;
}

uint64_t MatroskaLaces::EmptyClusterEnd(const Header& cluster) {
  Header child;
  bool lost = false;
  if (cluster.end == kUnknownEnd) {
    // It ends where an element of the segment begins: at once, or it holds something.
    return ReadHeader(cluster.payload, &child, &lost) && OneOf(child.id, kTopLevel) ? cluster.payload : 0;
  }
  if (cluster.end - cluster.payload > kMostInEmptyCluster) return 0;
  for (uint64_t at = cluster.payload; at < cluster.end; at = child.end) {
    if (!ReadHeader(at, &child, &lost) || child.end > cluster.end || child.id == kSimpleBlock ||
        child.id == kBlockGroup || child.id == kBlock || child.id == kEncryptedBlock) {
      return 0;
    }
  }
  return cluster.end;
}

uint64_t MatroskaLaces::EmptyRunEnd(const Header& cluster) {
  const uint64_t limit = level_ == Level::kSegment ? segment_end_ : kUnknownEnd;
  uint64_t end = EmptyClusterEnd(cluster);
  if (end == 0 || end > limit) return 0;
  size_t count = 1;
  for (; count < kMostInEmptyRun; ++count) {
    Header next;
    bool lost = false;
    if (!ReadHeader(end, &next, &lost) || next.id != kCluster) break;
    const uint64_t next_end = EmptyClusterEnd(next);
    if (next_end == 0 || next_end > limit) break;
    end = next_end;
  }
  return count >= kLeastInEmptyRun ? end : 0;
}

bool MatroskaLaces::GivesDuration(const Header& info) {
  Header child;
  bool lost = false;
  size_t walked = 0;
  for (uint64_t at = info.payload; at < info.end && ++walked <= kMostSkipped; at = child.end) {
    if (!ReadHeader(at, &child, &lost) || child.end == kUnknownEnd) return false;
    if (child.id != kDuration) continue;
    // A float of four or eight bytes, big-endian; the library takes a duration above 0.
    std::array<uint8_t, 8> bytes{};
    const uint64_t size = child.end - child.payload;
    if ((size != 4 && size != 8) || Fetch(child.payload, bytes.data(), size) != size) return false;
    uint64_t bits = 0;
    for (size_t i = 0; i < size; ++i) bits = bits << 8 | bytes[i];
    if (size == 4) {
      float value = 0;
      const auto narrow = static_cast<uint32_t>(bits);
      std::memcpy(&value, &narrow, sizeof value);
      return value > 0;
    }
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value > 0;
  }
  return false;
}

MatroskaLaces::Step MatroskaLaces::EnterCluster(const Header& cluster) {
  // A run's head is written only where the core reads it from its first byte: met on the way
  // to a read that begins inside it, whose first bytes the core never had, the cluster is
  // entered as any other (a run may begin at a later one).
  const bool head_in_part = at_ < read_at_ && read_at_ - at_ < std::tuple_size_v<decltype(HiddenRun::header)>;
  if (const uint64_t run_end = head_in_part ? 0 : EmptyRunEnd(cluster); run_end != 0) {
    HideRun(at_, run_end);
    at_ = run_end;
    return Step::kOn;
  }
  // The walk may meet the first cluster on its way to a read far ahead (the file's index at
  // its end, say) before the library reads it: the cluster is known by where it begins.
  if (first_cluster_ == kUnknownEnd) first_cluster_ = at_;
  read_whole_ = at_ == first_cluster_ || !duration_given_;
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
  if (in_cluster && read_whole_ && !OneOf(header.id, kTopLevel) && ++in_cluster_ > kMostInCluster) {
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
      if (header.id == kInfo && header.end != kUnknownEnd) duration_given_ = GivesDuration(header);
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
    ApplyHidden(offset, data, until);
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
    // Its bytes the walk hid are hidden still: a read that ends inside a run's head hands its
    // first bytes as the next read, which the walk knows, hands the rest.
    ApplyHidden(offset, data, until);
  }
  read_data_ = nullptr;
  read_length_ = 0;
  return cut_at_ >= offset && cut_at_ - offset < length ? static_cast<size_t>(cut_at_ - offset) : length;
}

}  // namespace tl::vlc_plugins
