// Which Matroska blocks are hidden from the core's reader, found as it reads: a laced block
// that says it holds 256 frames, in a cluster of known or unknown size, reached by reading on
// from the start or by a jump to its cluster; nothing else changes by a byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "modules/tolvane_vt_avcodec/matroska_laces.h"
#include "tests/libvlc-additions/ebml_builder.h"

namespace tl::vlc_plugins {
namespace {

using namespace test::ebml;

constexpr uint32_t kBlockGroup = 0xA0;
constexpr uint32_t kBlock = 0xA1;

// A block of track 1: time code 0, `flags`, then `count` where a laced block keeps its
// frame count less one, then data.
std::string BlockPayload(uint8_t flags, uint8_t count) {
  std::string payload = "\x81";
  payload += std::string(2, '\0');
  payload += static_cast<char>(flags);
  payload += static_cast<char>(count);
  payload += std::string(40, '\x55');
  return payload;
}

std::string Cluster(const std::string& children, bool unknown_size = false) {
  const std::string body = Uint(kTimestamp, 0) + children;
  return unknown_size ? Id(kCluster) + UnknownSize() + body : Element(kCluster, body);
}

std::string File(const std::vector<std::string>& clusters) {
  std::string segment = Info() + Master(kTracks, {PcmTrack()});
  for (const auto& cluster : clusters) segment += cluster;
  return Header() + Element(kSegment, segment);
}

// Reads `file` as the core would, `from` on in pieces of `piece` bytes, through the laces
// check; the bytes it was handed.
std::string ReadThrough(MatroskaLaces& laces, const std::string& file, size_t from, size_t piece,
                        size_t until = std::string::npos) {
  until = std::min(until, file.size());
  std::string handed;
  for (size_t at = from; at < until; at += piece) {
    std::string data = file.substr(at, std::min(piece, until - at));
    laces.Read(at, reinterpret_cast<uint8_t*>(data.data()), data.size());
    handed += data;
  }
  return handed;
}

MatroskaLaces::Reader ReaderOf(const std::string& file) {
  return [&file](uint64_t offset, uint8_t* into, size_t length) -> size_t {
    if (offset >= file.size()) return 0;
    const size_t count = std::min<size_t>(length, file.size() - offset);
    std::memcpy(into, file.data() + offset, count);
    return count;
  };
}

// The file with the byte at each of `at` made a Void element's ID.
std::string Hidden(std::string file, const std::vector<size_t>& at) {
  for (size_t offset : at) file[offset] = static_cast<char>(kVoid);
  return file;
}

TEST(MatroskaLaces, OnlyALacedBlockOf256FramesIsHiddenWhateverItsLacingAndReading) {
  const struct {
    const char* what;
    uint8_t flags;
    uint8_t count;
    bool in_group;
    bool hidden;
  } cases[] = {
      {"fixed-size lacing, 256 frames", 0x84, 0xFF, false, true},
      {"Xiph lacing, 256 frames", 0x82, 0xFF, false, true},
      {"EBML lacing, 256 frames", 0x86, 0xFF, false, true},
      {"fixed-size lacing in a block group, 256 frames", 0x04, 0xFF, true, true},
      {"fixed-size lacing, 255 frames", 0x84, 0xFE, false, false},
      {"no lacing, data byte 255", 0x80, 0xFF, false, false},
  };
  for (const auto& c : cases) {
    const std::string block = c.in_group ? Master(kBlockGroup, {Element(kBlock, BlockPayload(c.flags, c.count))})
                                         : Element(kSimpleBlock, BlockPayload(c.flags, c.count));
    const std::string good = Element(kSimpleBlock, BlockPayload(0x80, 0x00));
    const std::string file = File({Cluster(good + block + good)});
    const size_t id_at = file.find(block) + (c.in_group ? Id(kBlockGroup).size() + Size(0).size() : 0);
    const std::string expected = c.hidden ? Hidden(file, {id_at}) : file;
    for (size_t piece : {size_t{1}, size_t{7}, size_t{4096}}) {
      SCOPED_TRACE(std::string(c.what) + ", read in pieces of " + std::to_string(piece));
      MatroskaLaces laces(ReaderOf(file));
      EXPECT_EQ(ReadThrough(laces, file, 0, piece), expected);
    }
  }
}

TEST(MatroskaLaces, ClustersOfUnknownSizeAreFollowedAndAJumpToAClusterWalksNothingBeforeIt) {
  const std::string bad = Element(kSimpleBlock, BlockPayload(0x84, 0xFF));
  const std::string good = Element(kSimpleBlock, BlockPayload(0x80, 0x00));
  const std::string first = Cluster(good + bad, true);
  const std::string second = Cluster(bad + good);
  const std::string file = File({first, second, Cluster(good)});
  const size_t first_bad = file.find(first) + first.find(bad);
  const size_t second_at = file.find(second);
  const size_t second_bad = second_at + second.find(bad);
  {
    SCOPED_TRACE("read on from the start");
    MatroskaLaces laces(ReaderOf(file));
    EXPECT_EQ(ReadThrough(laces, file, 0, 5), Hidden(file, {first_bad, second_bad}));
  }
  {
    SCOPED_TRACE("the headers, then a jump to the second cluster");
    MatroskaLaces laces(ReaderOf(file));
    const size_t headers_end = file.find(first);
    ReadThrough(laces, file, 0, 3, headers_end);
    EXPECT_EQ(ReadThrough(laces, file, second_at, 1, second_at + second.size()),
              Hidden(second, {second.find(bad)}));
    EXPECT_EQ(laces.hidden().count(first_bad), 0u) << "the cluster jumped over is not read";
  }
}

}  // namespace
}  // namespace tl::vlc_plugins
