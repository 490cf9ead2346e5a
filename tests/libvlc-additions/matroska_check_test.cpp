/*
 * Builds small Matroska files as byte strings, writes each to disk and compares the code
 * CheckMatroskaMetadata returns with the expected one. Three outcomes are kept apart: 0 for
 * metadata a copy preserves, ENOTSUP for a readable file that would lose something, and
 * AVERROR_INVALIDDATA for broken structure. The helpers nest elements from the inside out, Movie
 * closes them into a segment behind a header, and Check runs the result. Several refused cases
 * differ from an accepted one by one flag value, child or nesting level, so the two tables are
 * best changed together.
 */
#include "libvlc-additions/matroska_check.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

extern "C" {
#include <libavutil/error.h>
}

#include "tests/libvlc-additions/ebml_builder.h"
#include "tests/support/temp_dir.h"

namespace tolvane::media {
namespace {

using namespace test::ebml;

// The file can be parsed but not copied without loss; damaged bytes are expected to give
// AVERROR_INVALIDDATA instead.
const int kRefused = AVERROR(ENOTSUP);

// Joins the children in the given order and leaves the segment's size to Element. Cases that need
// a wrong or unknown size join Header, Id and a size by hand instead.
std::string Movie(std::initializer_list<std::string> segment_children) {
  std::string payload;
  for (const auto& c : segment_children) payload += c;
  return Header() + Element(kSegment, payload);
}

// One PCM track. The extra children are handed to PcmTrack, which is how a case adds content
// encodings or a track operation.
std::string Tracks(std::initializer_list<std::string> extra = {}) {
  return Element(kTracks, PcmTrack(extra));
}

// Makes exactly one edition, with UID 1, so the "two editions" case has to build its chapter list
// from Master directly. Two calls give two chapter lists, and both editions then carry the same
// UID.
std::string ChaptersWith(std::initializer_list<std::string> edition_children) {
  std::string edition = Uint(kEditionUid, 1);
  for (const auto& c : edition_children) edition += c;
  return Master(kChapters, {Element(kEditionEntry, edition)});
}

// Puts all the children into a single Tag, so targets and simple tags passed together belong to
// each other.
std::string TagsWith(std::initializer_list<std::string> tag_children) {
  std::string tag;
  for (const auto& c : tag_children) tag += c;
  return Master(kTags, {Element(kTag, tag)});
}

// A name and a text value come first, so without extras this is a tag that is accepted. An extra
// binary value or an inner SimpleTag turns it into a refused one.
std::string SimpleTag(std::initializer_list<std::string> extra = {}) {
  std::string payload = Text(kTagName, "ARTIST") + Text(kTagString, "someone");
  for (const auto& e : extra) payload += e;
  return Element(kSimpleTag, payload);
}

// Wraps a timestamp scale in the given number of Info elements, innermost first. The tests pin the
// depth limit from both sides: 15 levels are accepted and 16 are refused.
std::string NestedInfo(int levels) {
  std::string inner = Uint(kTimestampScale, 1000000);
  for (int i = 0; i < levels; ++i) inner = Element(kInfo, inner);
  return inner;
}

// The file's own first 8 bytes repeated at its end, after 8 other bytes.
std::string WithRestoredFooter(const std::string& file) {
  return file + std::string("\x5A\x11\x22\x33\x44\x55\x66\x77", 8) + file.substr(0, 8);
}

// Returns the checker's own code for a file with these bytes. The default callback never cancels,
// and the directory object lives until the check has returned.
int Check(const std::string& bytes, const std::function<bool()>& cancelled = [] { return false; }) {
  test::TempDir dir;
  const auto path = dir.Write("movie.mkv", bytes);
  return CheckMatroskaMetadata(("file:" + path.string()).c_str(), nullptr, cancelled);
}

TEST(MatroskaCheck, FilesACopyKeepsFaithfullyAreAccepted) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The flags here are written out with harmless values: enabled 1, hidden 0, ordered 0. That
  // shows the checker judges a flag by its value and not by its presence; the refused table holds
  // the opposite values.
  const Case kCases[] = {
      {"plain", Movie({Info(), Tracks(), PcmCluster()})},
      {"one edition with titled chapters",
       Movie({Info(), Tracks(),
              ChaptersWith({Atom(1, {Display("One"), Uint(kChapterFlagEnabled, 1),
                                     Uint(kChapterFlagHidden, 0)}),
                            Atom(2, {Display("Two")}), Uint(kEditionFlagOrdered, 0)}),
              PcmCluster()})},
      {"an edition in each of two chapter lists",
       Movie({Info(), Tracks(), ChaptersWith({Atom(1)}), ChaptersWith({Atom(2)})})},
      {"simple tags side by side", Movie({Info(), TagsWith({Element(kTargets, ""), SimpleTag(),
                                                            SimpleTag()})})},
      {"empty flag value reads zero", Movie({ChaptersWith({Element(kEditionFlagOrdered, "")})})},
      {"unknown-size segment", Header() + Id(kSegment) + UnknownSize() + Info() + Tracks() +
                                   PcmCluster()},
      {"fifteen nested info elements", Movie({NestedInfo(15)})},
      {"restored footer", WithRestoredFooter(Movie({Info(), Tracks(), PcmCluster()}))},
      {"void and unknown elements are skipped",
       Movie({Element(kVoid, std::string(40, '\xFF')), Info(), Tracks()})},
  };
  for (const auto& c : kCases) EXPECT_EQ(Check(c.bytes), 0) << c.name;
}

TEST(MatroskaCheck, MetadataACopyWouldLoseIsRefused) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Each file is well formed and has one feature that leads to the refusal, so a failure points at
  // one rule. Two titles, two editions or a nested simple tag are refused, while two chapters or
  // two simple tags side by side are accepted above. An unknown size is accepted for the segment
  // but refused for a cluster.
  const Case kCases[] = {
      {"two editions",
       Movie({Master(kChapters, {Master(kEditionEntry, {Atom(1)}),
                                 Master(kEditionEntry, {Atom(2)})})})},
      {"ordered chapters", Movie({ChaptersWith({Uint(kEditionFlagOrdered, 1), Atom(1)})})},
      {"hidden chapter", Movie({ChaptersWith({Atom(1, {Uint(kChapterFlagHidden, 1)})})})},
      {"disabled chapter", Movie({ChaptersWith({Atom(1, {Uint(kChapterFlagEnabled, 0)})})})},
      {"two titles in one chapter",
       Movie({ChaptersWith({Atom(1, {Display("Jeden"), Display("One")})})})},
      {"nested chapter", Movie({ChaptersWith({Atom(1, {Atom(2)})})})},
      {"chapter process", Movie({ChaptersWith({Atom(1, {Element(0x6944, "")})})})},
      {"chapter linking a segment",
       Movie({ChaptersWith({Atom(1, {Element(0x6E67, std::string(16, 'x'))})})})},
      {"content encodings",
       Movie({Info(), Tracks({Master(kContentEncodings,
                                     {Master(kContentEncoding,
                                             {Master(kContentCompression,
                                                     {Uint(kContentCompAlgo, 3),
                                                      Text(kContentCompSettings, "ab")})})})}),
              PcmCluster()})},
      {"track operation", Movie({Tracks({Element(0xE2, "")})})},
      {"tag of a chapter", Movie({TagsWith({Master(kTargets, {Uint(kTagChapterUid, 1)}),
                                            SimpleTag()})})},
      {"binary tag", Movie({TagsWith({SimpleTag({Text(kTagBinary, "\x01\x02")})})})},
      {"nested simple tag", Movie({TagsWith({SimpleTag({SimpleTag()})})})},
      {"segment family", Movie({Master(kInfo, {Text(kSegmentFamily, std::string(16, 'f'))})})},
      {"next segment", Movie({Master(kInfo, {Text(0x3EB923, std::string(16, 'n'))})})},
      {"unknown-size cluster",
       Movie({Info(), Tracks(), Id(kCluster) + UnknownSize() + Uint(kTimestamp, 0)})},
      {"sixteen nested info elements", Movie({NestedInfo(16)})},
  };
  for (const auto& c : kCases) EXPECT_EQ(Check(c.bytes), kRefused) << c.name;
}

TEST(MatroskaCheck, BrokenStructureIsInvalidData) {
  // A complete, acceptable movie. Cases that append bytes to it fail because of the appended bytes
  // alone.
  const std::string movie = Movie({Info(), Tracks(), PcmCluster()});
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Byte strings with zeros in them need the explicit length, or std::string would stop at the
  // first zero. An EBML ID's length is the position of the first set bit in its first byte: 0x08
  // is 00001000, so that ID claims five bytes, one more than allowed. The cut by 100 bytes lands
  // in the cluster only while PcmCluster is longer than that. In the oversized child case the
  // segment declares 4 bytes and the Info inside it 100.
  const Case kCases[] = {
      {"cut inside a cluster", movie.substr(0, movie.size() - 100)},
      {"cut inside a header", movie.substr(0, 2)},
      {"zero first ID byte", movie + std::string("\x00\x81\x00", 3)},
      {"ID longer than four bytes", movie + std::string("\x08\x01\x02\x03\x04\x81\x00", 7)},
      {"zero first size byte", movie + std::string("\xEC\x00", 2)},
      {"flag value of nine bytes", Movie({ChaptersWith({Element(kEditionFlagOrdered,
                                                                std::string(9, '\0'))})})},
      {"child larger than its parent",
       Header() + Id(kSegment) + Size(4) + Id(kInfo) + Size(100) + std::string(4, '\0')},
      {"16-byte tail that does not repeat the start",
       movie + std::string("\x00\x11\x22\x33\x44\x55\x66\x77\x00\x00\x00\x00\x00\x00\x00\x01",
                           16)},
  };
  for (const auto& c : kCases) EXPECT_EQ(Check(c.bytes), AVERROR_INVALIDDATA) << c.name;
}

// The first run never cancels and counts the questions: 1 for the header, 1 for the segment, 5 for
// Info, 7 for Tracks and 5 for Tags make 19. A change to what the builder puts into Info or a
// track changes this number.
TEST(MatroskaCheck, CancelIsAskedBeforeEveryElement) {
  const std::string movie = Movie({Info(), Tracks(), TagsWith({SimpleTag()})});
  int asked = 0;
  ASSERT_EQ(Check(movie, [&asked] { ++asked; return false; }), 0);
  // EBML header, Segment, Info and its 4 children, Tracks, TrackEntry and its 5 children,
  // Tags, Tag, SimpleTag and its 2 children.
  EXPECT_EQ(asked, 19);
  // Cancels at each of the counted questions in turn, from the very first to the last, so no
  // element can ignore the answer.
  for (int stop_at = 1; stop_at <= asked; ++stop_at) {
    int calls = 0;
    EXPECT_EQ(Check(movie, [&] { return ++calls >= stop_at; }), AVERROR_EXIT) << stop_at;
  }
}

TEST(MatroskaCheck, UnreadableFileKeepsItsOpenError) {
  // Calls the checker directly because Check would create the file first.
  EXPECT_EQ(CheckMatroskaMetadata("file:/nonexistent/movie.mkv", nullptr, [] { return false; }),
            AVERROR(ENOENT));
}

}  // namespace
}  // namespace tolvane::media
