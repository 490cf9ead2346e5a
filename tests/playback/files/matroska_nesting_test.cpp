/*
 * Checks that a Matroska file with chapters or tags nested too deep is refused, wherever in the
 * file they lie. The helpers wrap elements inside each other to a chosen depth, and the test puts
 * them into whole files, some with a SeekHead that leads past the clusters. Each file is written
 * to disk and judged twice, with plain reads and with broken ones.
 */
#include "playback/files/matroska_nesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/libvlc-additions/ebml_builder.h"
#include "tests/playback/files/broken_reads.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace test::ebml;

// `depth` masters of `id` inside each other, innermost holding `leaf`.
std::string Nested(uint32_t id, int depth, const std::string& leaf) {
  // Built from the inside out; a depth of 0 gives the leaf alone.
  std::string inner = leaf;
  for (int i = 0; i < depth; ++i) inner = Element(id, inner);
  return inner;
}

// Chapters and EditionEntry add two levels, so 3 atoms nest 5 deep.
std::string Chapters(int atoms) {
  return Element(kChapters, Element(kEditionEntry, Nested(kChapterAtom, atoms, Uint(kChapterUid, 7))));
}

// Tags and Tag likewise come on top of `simpleTags`.
std::string Tags(int simpleTags) {
  return Element(kTags, Element(kTag, Nested(kSimpleTag, simpleTags, Text(kTagName, "T"))));
}

// A SeekHead pointing to an element at `position` (from the Segment's payload) with id `id`.
std::string SeekHead(uint32_t id, uint64_t position) {
  return Master(0x114D9B74, {Master(0x4DBB, {Element(0x53AB, Id(id)), Uint(0x53AC, position)})});
}

TEST(MatroskaNesting, DeepChaptersOrTagsAreRefusedWhereverTheReaderFindsThem) {
  // The Chapters depth counts Chapters, EditionEntry and every ChapterAtom.
  const int limit_atoms = media_files::kMaxMatroskaNesting - 2;
  // Made just to measure a SeekHead's length, which has to be known before the position inside the
  // real one can be worked out.
  const std::string seek_placeholder = SeekHead(kTags, 0);
  const auto tags_after_cluster = [&](int depth, const std::string& padding = "") {
    // The SeekHead's size does not depend on the position it holds.
    const std::string before = Info() + padding + PcmCluster();
    // The position is where Tags begins in the Segment's payload: behind this SeekHead and
    // everything in `before`.
    const std::string head = SeekHead(kTags, seek_placeholder.size() + before.size());
    return Header() + Element(kSegment, head + before + Tags(depth));
  };
  // An answer of true means only that no nesting past the limit was found, so a file of another
  // kind, a cut one and an empty one pass. In the segment of unknown size the children simply
  // follow its head.
  const struct {
    const char* what;
    std::string bytes;
    bool readable;
  } cases[] = {
      {"ordinary nesting", Header() + Master(kSegment, {Info(), Chapters(3), Tags(2), PcmCluster()}), true},
      {"chapters at the limit", Header() + Master(kSegment, {Info(), Chapters(limit_atoms), PcmCluster()}), true},
      {"chapters past the limit", Header() + Master(kSegment, {Info(), Chapters(limit_atoms + 1), PcmCluster()}),
       false},
      {"thousands of chapters deep", Header() + Master(kSegment, {Info(), Chapters(5000)}), false},
      {"tags deep in a segment of unknown size",
       Header() + Id(kSegment) + UnknownSize() + Info() + Tags(500) + PcmCluster(), false},
      {"deep tags the SeekHead points to after the clusters", tags_after_cluster(500), false},
      {"shallow tags after the clusters", tags_after_cluster(3), true},
      {"deep tags past the file's first read", tags_after_cluster(500, Element(0xEC, std::string(100000, '\0'))),
       false},
      {"not Matroska", std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16) + Chapters(5000), true},
      {"cut short inside the chapters", (Header() + Master(kSegment, {Chapters(5000)})).substr(0, 2000), true},
      {"empty", "", true},
  };
  test::TempDir dir;
  for (const auto& c : cases) {
    const auto path = dir.Write("neighbour.mkv", c.bytes);
    EXPECT_EQ(media_files::MatroskaNestingIsReadable(path.string()), c.readable) << c.what;
    const test::BrokenReads broken;
    EXPECT_EQ(media_files::MatroskaNestingIsReadable(path.string()), c.readable) << c.what << ", reads broken by a signal";
  }
  // A file that is not there is not refused either.
  EXPECT_TRUE(media_files::MatroskaNestingIsReadable((dir.path() / "missing.mkv").string()));
}

}  // namespace
