#include "modules/tolvane_vt_avcodec/matroska_laces.h"

#include <array>
#include <iterator>
#include <limits>
#include <utility>

namespace tl::vlc_plugins {
namespace {

constexpr uint64_t kUnknownEnd = std::numeric_limits<uint64_t>::max();

// Element IDs as Matroska writes them, length bits included.
constexpr uint32_t kSegment = 0x18538067;
constexpr uint32_t kCluster = 0x1F43B675;
constexpr uint32_t kSimpleBlock = 0xA3;
constexpr uint32_t kBlockGroup = 0xA0;
constexpr uint32_t kBlock = 0xA1;
constexpr uint8_t kVoid = 0xEC;

// The top-level elements of a Segment: one of them ends a cluster of unknown size.
constexpr uint32_t kTopLevel[] = {kCluster,   0x114D9B74, 0x1549A966, 0x1654AE6B, 0x1C53BB6B,
                                  0x1043A770, 0x1254C367, 0x1941A469, kSegment,   0x1A45DFA3};

bool IsTopLevel(uint32_t id) {
  for (uint32_t top : kTopLevel) {
    if (top == id) return true;
  }
  return false;
}

}  // namespace

MatroskaLaces::MatroskaLaces(Reader reader) : reader_(std::move(reader)) {}

bool MatroskaLaces::ReadHeader(uint64_t at, Header* header) {
  std::array<uint8_t, 12> bytes{};
  const size_t got = reader_(at, bytes.data(), bytes.size());
  if (got == 0 || bytes[0] == 0) return false;
  size_t id_length = 1;
  while (!(bytes[0] & (0x80u >> (id_length - 1)))) ++id_length;
  if (id_length > 4 || got < id_length + 1) return false;
  uint32_t id = 0;
  for (size_t i = 0; i < id_length; ++i) id = id << 8 | bytes[i];
  const uint8_t first = bytes[id_length];
  if (first == 0) return false;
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
  if (all_ones) {
    header->end = kUnknownEnd;
  } else if (size > kUnknownEnd - header->payload) {
    return false;
  } else {
    header->end = header->payload + size;
  }
  return true;
}

void MatroskaLaces::CheckBlock(uint64_t id_at, uint64_t payload, uint64_t end) {
  // Track number (one or two bytes, as the library reads it), time code, flags, frame count.
  std::array<uint8_t, 6> head{};
  const size_t got = reader_(payload, head.data(), head.size());
  if (got == 0) return;
  const size_t track_length = (head[0] & 0x80) ? 1 : (head[0] & 0x40) ? 2 : 0;
  if (track_length == 0 || got < track_length + 4 || payload + track_length + 4 > end) return;
  const uint8_t flags = head[track_length + 2];
  const uint8_t last_frame = head[track_length + 3];
  if ((flags & 0x06) != 0 && last_frame == 0xFF) hidden_.insert(id_at);
}

uint64_t MatroskaLaces::ScanCluster(uint64_t payload, uint64_t end) {
  uint64_t at = payload;
  while (at < end) {
    Header child;
    if (!ReadHeader(at, &child)) break;
    if (end == kUnknownEnd && IsTopLevel(child.id)) return at;
    if (child.end > end) break;  // cut short, or damaged: the library stops there as well
    if (child.id == kSimpleBlock) {
      CheckBlock(at, child.payload, child.end);
    } else if (child.id == kBlockGroup) {
      for (uint64_t in = child.payload; in < child.end;) {
        Header part;
        if (!ReadHeader(in, &part) || part.end > child.end) break;
        if (part.id == kBlock) CheckBlock(in, part.payload, part.end);
        in = part.end;
      }
    }
    at = child.end;
  }
  return end == kUnknownEnd ? at : end;
}

uint64_t MatroskaLaces::WalkFrom(uint64_t at, uint64_t until) {
  while (at < until) {
    Header header;
    if (!ReadHeader(at, &header)) break;
    if (header.id == kSegment) {
      at = header.payload;
      continue;
    }
    if (header.id == kCluster) {
      auto known = clusters_.find(at);
      if (known == clusters_.end()) {
        known = clusters_.emplace(at, ScanCluster(header.payload, header.end)).first;
      }
      if (known->second <= at) break;
      at = known->second;
      continue;
    }
    if (header.end == kUnknownEnd) break;
    at = header.end;
  }
  return at;
}

void MatroskaLaces::Read(uint64_t offset, uint8_t* data, size_t length) {
  if (length == 0) return;
  const uint64_t until = offset + length;
  // The walk from the start goes on only with reads that go on from it: a jump ahead (to the
  // index at the end) would otherwise walk every cluster on the way.
  if (!frontier_done_ && offset <= frontier_ && frontier_ < until) {
    const uint64_t reached = WalkFrom(frontier_, until);
    frontier_done_ = reached < until;
    frontier_ = reached;
  }
  // A read inside a known cluster, or one that starts a cluster (the core goes to a cluster
  // through the file's index, and reads each from its header on), and the clusters after it
  // that the read reaches.
  auto after = clusters_.upper_bound(offset);
  if (after != clusters_.begin() && std::prev(after)->second > offset) {
    WalkFrom(std::prev(after)->second, until);
  } else {
    Header header;
    if (ReadHeader(offset, &header) && header.id == kCluster) WalkFrom(offset, until);
  }
  for (auto it = hidden_.lower_bound(offset); it != hidden_.end() && *it < until; ++it) {
    data[*it - offset] = kVoid;
  }
}

}  // namespace tl::vlc_plugins
