// Reading back the EBML numbers of a Matroska file a muxer wrote, for fixtures that damage
// one element of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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

}  // namespace test::ebml
