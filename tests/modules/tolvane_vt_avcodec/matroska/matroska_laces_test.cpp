// Which Matroska blocks are hidden from the core's reader, found as it reads: a laced block
// that says it holds 256 frames, in a cluster of known or unknown size, reached by reading on
// from the start or by a jump to its cluster; nothing else changes by a byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "modules/tolvane_vt_avcodec/matroska/matroska_laces.h"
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

// Reads `file` from its start in pieces of 4 KiB as the core would, up to where the check
// ends it; how many bytes it handed over.
size_t HandedUntilCut(MatroskaLaces& laces, const std::string& file) {
  size_t handed = 0;
  for (size_t at = 0; at < file.size();) {
    std::string data = file.substr(at, 4096);
    const size_t given = laces.Read(at, reinterpret_cast<uint8_t*>(data.data()), data.size());
    handed += given;
    if (given < data.size()) break;
    at += given;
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

TEST(MatroskaLaces, ClustersOfUnknownSizeAreFollowedAndAJumpToAClusterHidesItsBlocks) {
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
  }
}

// The library ends a block group where an element of its cluster begins, whatever the group's
// size says, and a cluster where one of the segment begins: a group inside a group is read as
// the cluster's next one, a group of unknown size runs on to the next element of the cluster.
TEST(MatroskaLaces, ABlockIsHiddenWhereverTheLibraryReadsItInNestedOrUnknownSizeGroupsAndClusters) {
  const std::string bad_block = Element(kBlock, BlockPayload(0x04, 0xFF));
  const std::string bad_simple = Element(kSimpleBlock, BlockPayload(0x84, 0xFF));
  const std::string good = Element(kSimpleBlock, BlockPayload(0x80, 0x00));
  // The thirteen bytes of a fixed-laced block of 256 frames two groups deep.
  const std::string nested_13("\xA0\x8B\xA0\x89\xA1\x87\x81\x00\x00\x04\xFF\x00\x00", 13);
  const std::string open_group = Id(kBlockGroup) + UnknownSize();
  const struct {
    const char* what;
    std::string children;
    bool unknown_cluster;
    std::vector<size_t> bad_at;  // offsets inside `children` of the blocks the library reads
  } cases[] = {
      {"a group inside a group, as thirteen bytes", nested_13 + good, true, {4}},
      {"a group inside a group in a cluster of known size", nested_13 + good, false, {4}},
      {"three groups deep",
       Master(kBlockGroup, {Master(kBlockGroup, {Master(kBlockGroup, {bad_block})})}) + good,
       false,
       {3 * (Id(kBlockGroup).size() + Size(0).size())}},
      {"a group of unknown size in a cluster of known size", open_group + bad_block + good, false,
       {open_group.size()}},
      {"a group of unknown size, then a block after its end", open_group + good + bad_simple, false,
       {open_group.size() + good.size()}},
      {"a group of unknown size in a cluster of unknown size", open_group + bad_block, true, {open_group.size()}},
      {"a simple block inside a group", Master(kBlockGroup, {bad_simple}) + good, false,
       {Id(kBlockGroup).size() + Size(0).size()}},
      {"a simple block hidden inside a group, then the group's block",
       Master(kBlockGroup, {bad_simple, bad_block}), false,
       {Id(kBlockGroup).size() + Size(0).size(), Id(kBlockGroup).size() + Size(0).size() + bad_simple.size()}},
      {"a cluster inside a cluster",
       Cluster(bad_simple) + good, false,
       {Id(kCluster).size() + Size(0).size() + Uint(kTimestamp, 0).size()}},
      {"a block that is no group's: the library steps over it", bad_block + good, false, {}},
      {"a group with a void element before its block",
       Master(kBlockGroup, {Element(kVoid, std::string(3, '\0')), bad_block}), false,
       {Id(kBlockGroup).size() + Size(0).size() + Id(kVoid).size() + Size(0).size() + 3}},
  };
  for (const auto& c : cases) {
    const std::string cluster = Cluster(c.children, c.unknown_cluster);
    const std::string file = File({Cluster(good), cluster, Cluster(good)});
    const size_t children_at = file.find(cluster) + cluster.size() - c.children.size();
    std::vector<size_t> at;
    for (size_t offset : c.bad_at) at.push_back(children_at + offset);
    const std::string expected = Hidden(file, at);
    for (size_t piece : {size_t{1}, size_t{7}, size_t{4096}}) {
      SCOPED_TRACE(std::string(c.what) + ", read in pieces of " + std::to_string(piece));
      MatroskaLaces laces(ReaderOf(file));
      EXPECT_EQ(ReadThrough(laces, file, 0, piece), expected);
    }
    SCOPED_TRACE(std::string(c.what) + ", reached by a jump to its cluster");
    MatroskaLaces laces(ReaderOf(file));
    const size_t cluster_at = file.find(cluster);
    EXPECT_EQ(ReadThrough(laces, file, cluster_at, 3), expected.substr(cluster_at));
  }
}

// A file of a great many blocks or clusters: what the check keeps stays the same, one read
// asks the file for little more than its own bytes, and a read that goes back over blocks
// hidden long before still finds them hidden.
TEST(MatroskaLaces, MemoryAndTheWorkOfOneReadStayBoundedWhateverTheFile) {
  const std::string bad = Element(kSimpleBlock, BlockPayload(0x84, 0xFF));
  constexpr size_t kBlocks = 200000;
  std::string blocks;
  blocks.reserve(kBlocks * bad.size());
  for (size_t i = 0; i < kBlocks; ++i) blocks += bad;
  const std::string many = Cluster(blocks, true);
  const std::string file = File({many, Cluster(bad)});
  const size_t cluster_at = file.find(many);
  const size_t first_bad = cluster_at + many.find(bad);
  size_t asked = 0;
  const auto reader = ReaderOf(file);
  MatroskaLaces laces([&](uint64_t offset, uint8_t* into, size_t length) {
    asked += length;
    return reader(offset, into, length);
  });
  ReadThrough(laces, file, 0, 4096, cluster_at);
  asked = 0;
  std::string head = file.substr(cluster_at, 16);
  laces.Read(cluster_at, reinterpret_cast<uint8_t*>(head.data()), head.size());
  EXPECT_LT(asked, size_t{1024}) << "the cluster's first bytes read without walking all of it";

  const std::string handed = ReadThrough(laces, file, cluster_at, 65536);
  EXPECT_EQ(std::count(handed.begin(), handed.end(), static_cast<char>(kVoid)), static_cast<long>(kBlocks + 1))
      << "every block hidden";
  EXPECT_LE(laces.remembered(), MatroskaLaces::kRemembered);

  SCOPED_TRACE("the first block read again, long after");
  std::string again = file.substr(first_bad, bad.size());
  laces.Read(first_bad, reinterpret_cast<uint8_t*>(again.data()), again.size());
  EXPECT_EQ(again[0], static_cast<char>(kVoid));
  SCOPED_TRACE("the cluster read again from its start");
  EXPECT_EQ(ReadThrough(laces, file, cluster_at, 1000, cluster_at + 10000), handed.substr(0, 10000));

  SCOPED_TRACE("a jump from the start to the last cluster, past a great many empty ones");
  std::string empties;
  for (size_t i = 0; i < kBlocks; ++i) empties += Id(kCluster) + std::string(1, '\x80');
  const std::string last = Cluster(bad);
  const std::string wide = Header() + Id(kSegment) + UnknownSize() + Info() + Master(kTracks, {PcmTrack()}) +
                           empties + last;
  size_t wide_asked = 0;
  const auto wide_reader = ReaderOf(wide);
  MatroskaLaces wide_laces([&](uint64_t offset, uint8_t* into, size_t length) {
    wide_asked += length;
    return wide_reader(offset, into, length);
  });
  const size_t empties_at = wide.find(empties);
  ReadThrough(wide_laces, wide, 0, 4096, empties_at + 2);
  wide_asked = 0;
  const size_t last_at = wide.size() - last.size();
  EXPECT_EQ(ReadThrough(wide_laces, wide, last_at, 4096), Hidden(last, {last.find(bad)}));
  EXPECT_LT(wide_asked, 16 * (MatroskaLaces::kMostSkipped + 16)) << "a bounded walk towards the jump";
}

// The library reads all of a file's first cluster into memory as it opens the file: a cluster
// of more elements than any film's ends the file where it passes the bound, and a read of a
// later cluster (through the file's index) goes on.
TEST(MatroskaLaces, AClusterOfMoreElementsThanAnyFilmsIsCutAndTheFileGoesOnAtTheNextCluster) {
  const std::string void_element = Id(kVoid) + std::string(1, '\x80');
  std::string voids;
  for (size_t i = 0; i < MatroskaLaces::kMostInCluster + 100; ++i) voids += void_element;
  const std::string bad = Element(kSimpleBlock, BlockPayload(0x84, 0xFF));
  for (bool unknown : {false, true}) {
    SCOPED_TRACE(unknown ? "a cluster of unknown size" : "a cluster of known size");
    const std::string huge = Cluster(voids, unknown);
    const std::string next = Cluster(bad);
    const std::string file = File({huge, next});
    const size_t huge_at = file.find(huge);
    const size_t next_at = file.find(next, huge_at + huge.size() - 1);
    // Where the bound is passed: the cluster's time code counts, and its first voids.
    const size_t cut_at = huge_at + huge.size() - voids.size() + (MatroskaLaces::kMostInCluster - 1) * void_element.size();
    {
      SCOPED_TRACE("the headers, a jump to a later cluster as to the file's index, then the first cluster");
      MatroskaLaces laces(ReaderOf(file));
      ReadThrough(laces, file, 0, 4096, huge_at);
      ReadThrough(laces, file, next_at, 4096);
      EXPECT_EQ(HandedUntilCut(laces, file), cut_at);
    }
    MatroskaLaces laces(ReaderOf(file));
    EXPECT_EQ(HandedUntilCut(laces, file), cut_at) << "the file ends for the core where the bound is passed";
    std::string after = file.substr(cut_at, 16);
    EXPECT_EQ(laces.Read(cut_at, reinterpret_cast<uint8_t*>(after.data()), after.size()), 0u) << "and stays ended";
    EXPECT_EQ(ReadThrough(laces, file, next_at, 3), Hidden(next, {next.find(bad)})) << "the next cluster is read";
    EXPECT_EQ(ReadThrough(laces, file, 0, 4096, huge_at + 64), file.substr(0, huge_at + 64))
        << "and the file's start again";
  }
}

// Other clusters the library reads an element at a time: a later cluster of as many elements
// is read whole, unless the file gives no duration, when the library reads its last cluster
// whole to find one.
TEST(MatroskaLaces, OnlyAClusterTheLibraryReadsWholeIsCut) {
  const std::string void_element = Id(kVoid) + std::string(1, '\x80');
  std::string voids;
  for (size_t i = 0; i < MatroskaLaces::kMostInCluster + 100; ++i) voids += void_element;
  const std::string first = Cluster(Element(kSimpleBlock, BlockPayload(0x80, 0x00)));
  const std::string huge = Cluster(voids);
  const std::string tracks = Master(kTracks, {PcmTrack()});
  const struct {
    const char* what;
    std::string info;
    bool cut;
  } cases[] = {
      {"a duration given", Info(), false},
      {"no duration given", Master(kInfo, {Uint(kTimestampScale, 1000000)}), true},
      {"a duration of 0", Master(kInfo, {Uint(kTimestampScale, 1000000), Float(kDuration, 0.0)}), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = Header() + Element(kSegment, c.info + tracks + first + huge + Cluster(""));
    MatroskaLaces laces(ReaderOf(file));
    EXPECT_EQ(HandedUntilCut(laces, file) < file.size(), c.cut);
  }
}

// A run of clusters without a block reads as one Void element, its header written over the
// run's first bytes however the reads fall; a shorter run, and everything else, as it is.
TEST(MatroskaLaces, ARunOfClustersWithoutABlockIsOneVoidElementToTheLibrary) {
  const std::string bad = Element(kSimpleBlock, BlockPayload(0x84, 0xFF));
  const std::string good = Element(kSimpleBlock, BlockPayload(0x80, 0x00));
  const auto run = [](size_t count, const std::string& cluster) {
    std::string out;
    for (size_t i = 0; i < count; ++i) out += cluster;
    return out;
  };
  const std::string empty = Id(kCluster) + std::string(1, '\x80');
  const std::string timed = Element(kCluster, Uint(kTimestamp, 7));
  const std::string long_run = run(1000, empty) + run(1000, timed);
  const std::string short_run = run(MatroskaLaces::kLeastInEmptyRun - 1, empty);
  const std::string last = Cluster(bad);
  const std::string file = File({Cluster(good), short_run, Cluster(good), long_run, last});
  const size_t short_at = file.find(short_run);
  const size_t long_at = file.find(long_run, short_at + short_run.size());
  std::string want = Hidden(file, {file.size() - last.size() + last.find(bad)});
  want.replace(long_at, 9, Id(kVoid) + Size(long_run.size() - 9));
  for (size_t piece : {size_t{1}, size_t{4}, size_t{7}, size_t{4096}}) {
    SCOPED_TRACE("read in pieces of " + std::to_string(piece));
    MatroskaLaces laces(ReaderOf(file));
    EXPECT_EQ(ReadThrough(laces, file, 0, piece), want);
    EXPECT_EQ(ReadThrough(laces, file, long_at + 2, 3, long_at + 12), want.substr(long_at + 2, 10))
        << "the run's head read again";
  }
  {
    SCOPED_TRACE("the library steps over the run at once: its next read is the cluster after it");
    MatroskaLaces laces(ReaderOf(file));
    ReadThrough(laces, file, 0, 4096, long_at + 9);
    const size_t last_at = long_at + long_run.size();
    EXPECT_EQ(ReadThrough(laces, file, last_at, 16), want.substr(last_at));
  }
  // The walk starts again at the run, so what lies before it is not known: a read from there
  // that ends inside the run's head still hands the head's first bytes as the next read hands
  // the rest.
  {
    SCOPED_TRACE("a jump to the run, then a read from inside the cluster before it across the run's head");
    MatroskaLaces laces(ReaderOf(file));
    ReadThrough(laces, file, long_at, 4096, long_at + 16);
    EXPECT_EQ(ReadThrough(laces, file, long_at - 5, 9, long_at + 13), want.substr(long_at - 5, 18));
  }
  // A read that begins inside the head the run would have, at its second cluster, whose first
  // bytes the library never had: the run begins where the read does.
  SCOPED_TRACE("the bytes up to the run, then a jump to its second cluster");
  MatroskaLaces laces(ReaderOf(file));
  ReadThrough(laces, file, 0, 4096, long_at);
  std::string from_second = want;
  from_second.replace(long_at, 9, file.substr(long_at, 9));
  from_second.replace(long_at + empty.size(), 9, Id(kVoid) + Size(long_run.size() - empty.size() - 9));
  const size_t second_at = long_at + empty.size();
  EXPECT_EQ(ReadThrough(laces, file, second_at, 16, second_at + 32), from_second.substr(second_at, 32));
}

}  // namespace
}  // namespace tl::vlc_plugins
