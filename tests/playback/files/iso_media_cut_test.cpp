/*
 * Checks when an ISO media file, such as an MP4, counts as cut short: a whole movie header has
 * gone by and the media data after it tells a size that runs past the file's end. Files are put
 * together from boxes and cut with substr, then judged in memory through a reader and, for a few,
 * on disk. Files damaged elsewhere or of another kind have to answer false.
 */
#include "playback/files/iso_media_cut.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/playback/files/broken_reads.h"
#include "tests/support/temp_dir.h"

namespace {

// Big-endian, as ISO boxes store numbers; just the low 32 bits of `value` are written.
std::string Be32(uint64_t value) {
  std::string out;
  for (int i = 3; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// The told size counts the 8 header bytes too, so an empty box tells 8.
std::string Box(const std::string& type, const std::string& payload) {
  return Be32(8 + payload.size()) + type + payload;
}

// A box whose size is written in 64 bits.
std::string LargeBox(const std::string& type, const std::string& payload) {
  // A size field of 1 means that the real size follows the type in 64 bits. The header then takes
  // 16 bytes, which that size includes.
  return Be32(1) + type + Be32(0) + Be32(16 + payload.size()) + payload;
}

bool Judge(const std::string& bytes) {
  return media_files::IsoMediaIsCutShort(
      media_files::BytesReader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), bytes.size());
}

TEST(IsoMediaCut, AFileIsCutShortWhereItsMediaDataRunsPastItsEndAfterAWholeMovieHeader) {
  const std::string ftyp = Box("ftyp", "isom" + Be32(512));
  const std::string moov = Box("moov", Box("mvhd", std::string(100, '\0')));
  const std::string mdat = Box("mdat", std::string(3000, 'x'));
  const std::string whole = ftyp + moov + mdat;
  // Here ftyp takes 16 bytes and moov 116, so the cut at ftyp + 50 ends inside moov. The cut at
  // 2000 falls into mdat before any moov was seen, and that is not the case looked for.
  const struct {
    const char* what;
    std::string bytes;
    bool cut;
  } cases[] = {
      {"cut in its media data", whole.substr(0, whole.size() - 1000), true},
      {"cut in media data of a 64-bit size", ftyp + moov + LargeBox("mdat", std::string(3000, 'x')).substr(0, 900), true},
      {"cut with free space before the movie header", Box("free", "") + moov + mdat.substr(0, 100), true},
      {"whole", whole, false},
      {"whole, its media data running to the end (size 0)", ftyp + moov + Be32(0) + "mdat" + "abcd", false},
      {"cut in its movie header", whole.substr(0, ftyp.size() + 50), false},
      {"movie header at the end, the file cut before it", (ftyp + mdat + moov).substr(0, 2000), false},
      {"a box of a size smaller than its header", ftyp + Be32(3) + "mdat", false},
      {"no ISO media", std::string("RIFF") + Be32(100) + "AVI " + mdat.substr(0, 100), false},
      {"empty", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Judge(c.bytes), c.cut) << c.what;

  // A local file, shorter than its first read or with the media data's head across that read's
  // end, each read first broken by a signal or not.
  const std::string across = Box("free", std::string(media_files::kLocalFileHeadBytes - ftyp.size() - moov.size() - 8 - 4, '\0'));
  // The `across` box ends 4 bytes before the first read does, so the size of mdat lies within that
  // read and its type past it.
  const struct {
    const char* what;
    std::string bytes;
    bool cut;
  } files[] = {
      {"cut, shorter than the first read", cases[0].bytes, true},
      {"whole", whole, false},
      {"cut, its media data's head across the first read's end", ftyp + moov + across + mdat.substr(0, 100), true},
      {"cut, its media data past the first read",
       ftyp + moov + Box("free", std::string(100000, '\0')) + mdat.substr(0, 100), true},
  };
  test::TempDir dir;
  for (const auto& f : files) {
    const auto path = dir.Write("film.mp4", f.bytes);
    EXPECT_EQ(media_files::IsoMediaFileIsCutShort(path.string()), f.cut) << f.what;
    const test::BrokenReads broken;
    EXPECT_EQ(media_files::IsoMediaFileIsCutShort(path.string()), f.cut) << f.what << ", reads broken by a signal";
  }
  EXPECT_FALSE(media_files::IsoMediaFileIsCutShort(dir.path().string())) << "a folder";
}

}  // namespace
