// Reading back the EBML numbers of a Matroska file a muxer wrote, for fixtures that damage
// one element of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace test::ebml {

// The length of the EBML number (an element's id or size) that starts at `at`, from its
// first byte.
inline size_t NumberLength(const std::string& bytes, size_t at) {
  const auto first = static_cast<unsigned char>(bytes.at(at));
  size_t length = 1;
  for (unsigned char mask = 0x80; length <= 8 && (first & mask) == 0; mask >>= 1) ++length;
  return length;
}

// The value of the size at `at` (its length marker taken off).
inline uint64_t SizeAt(const std::string& bytes, size_t at) {
  const size_t length = NumberLength(bytes, at);
  uint64_t value = static_cast<unsigned char>(bytes.at(at)) & (0xFFu >> length);
  for (size_t i = 1; i < length; ++i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

// The id that starts at `at`, its length marker kept, as Matroska's tables write it.
inline uint32_t IdAt(const std::string& bytes, size_t at) {
  uint32_t id = 0;
  for (size_t i = 0; i < NumberLength(bytes, at); ++i) id = id << 8 | static_cast<unsigned char>(bytes.at(at + i));
  return id;
}

// Where the size of the element whose id starts at `at` stands, and where its payload does.
inline size_t SizeOf(const std::string& bytes, size_t at) { return at + NumberLength(bytes, at); }
inline size_t PayloadOf(const std::string& bytes, size_t at) {
  const size_t size_at = SizeOf(bytes, at);
  return size_at + NumberLength(bytes, size_at);
}

// Where the element whose id starts at `at` ends, by its size.
inline size_t EndOf(const std::string& bytes, size_t at) { return PayloadOf(bytes, at) + SizeAt(bytes, SizeOf(bytes, at)); }

// Where each cluster of a Matroska file begins, with its time read from the cluster's first
// child after its checksum, as ffmpeg writes them.
inline std::vector<std::pair<size_t, long long>> ClustersOf(const std::string& bytes) {
  constexpr uint32_t kChecksum = 0xBF;
  constexpr uint32_t kClusterTimestamp = 0xE7;
  std::vector<std::pair<size_t, long long>> clusters;
  const std::string cluster("\x1F\x43\xB6\x75", 4);
  for (size_t at = bytes.find(cluster); at != std::string::npos; at = bytes.find(cluster, at + 1)) {
    size_t child = PayloadOf(bytes, at);
    if (IdAt(bytes, child) == kChecksum) child = EndOf(bytes, child);
    if (IdAt(bytes, child) != kClusterTimestamp) continue;
    unsigned long long time = 0;
    for (size_t i = PayloadOf(bytes, child); i < EndOf(bytes, child); ++i) {
      time = (time << 8) | static_cast<unsigned char>(bytes.at(i));
    }
    clusters.emplace_back(at, static_cast<long long>(time));
  }
  return clusters;
}

// Where the first cluster that starts at `ms` or later begins; npos when there is none.
inline size_t ClusterFrom(const std::string& bytes, long long ms) {
  for (const auto& [at, time] : ClustersOf(bytes)) {
    if (time >= ms) return at;
  }
  return std::string::npos;
}

// Where the cluster that holds the time `ms` begins: the last one to start at or before it;
// npos when the first starts later.
inline size_t ClusterHolding(const std::string& bytes, long long ms) {
  size_t holding = std::string::npos;
  for (const auto& [at, time] : ClustersOf(bytes)) {
    if (time > ms) break;
    holding = at;
  }
  return holding;
}

// Where the first SimpleBlock of track `track` in the cluster that begins at `cluster` ends;
// npos when the cluster holds none.
inline size_t FirstBlockEnd(const std::string& bytes, size_t cluster, uint64_t track) {
  constexpr uint32_t kSimpleBlock = 0xA3;
  for (size_t child = PayloadOf(bytes, cluster); child < EndOf(bytes, cluster); child = EndOf(bytes, child)) {
    if (IdAt(bytes, child) == kSimpleBlock && SizeAt(bytes, PayloadOf(bytes, child)) == track) return EndOf(bytes, child);
  }
  return std::string::npos;
}

}  // namespace test::ebml
