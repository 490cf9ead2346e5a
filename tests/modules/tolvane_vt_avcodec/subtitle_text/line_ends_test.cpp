// Which subtitle files are read with LF in place of CR, and how: line ends are characters of
// the file's encoding, so a UTF-16 file with CR LF ends is left to the core, and a byte 0x0D
// inside another UTF-16 character stays.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "modules/tolvane_vt_avcodec/subtitle_text/line_ends.h"

namespace tl::vlc_plugins {
namespace {

using namespace std::string_view_literals;

// One cue whose text holds characters with a byte 0x0D in UTF-16: U+010D ("č", 0D 01 in
// little-endian order) and U+0D00 (00 0D), beside Polish letters, with `end` after each line.
std::u16string Cue(std::u16string_view end) {
  std::u16string cue;
  for (std::u16string_view line : {u"1"sv, u"00:00:00,000 --> 00:00:30,000"sv, u"Łódź, č i \u0D00"sv, u""sv}) {
    cue.append(line).append(end);
  }
  return cue;
}

enum class Encoding { kUtf8, kUtf8Bom, kUtf16Le, kUtf16Be };

// The text as a file in that encoding, its byte-order mark first where it has one.
std::string File(Encoding encoding, std::u16string_view text) {
  std::string bytes;
  if (encoding == Encoding::kUtf16Le || encoding == Encoding::kUtf16Be) {
    const bool little = encoding == Encoding::kUtf16Le;
    bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : text) {
      const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
      bytes += little ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
  }
  if (encoding == Encoding::kUtf8Bom) bytes = "\xEF\xBB\xBF";
  for (const char16_t unit : text) {  // no surrogates in these texts
    if (unit < 0x80) {
      bytes += static_cast<char>(unit);
    } else if (unit < 0x800) {
      bytes += {static_cast<char>(0xC0 | unit >> 6), static_cast<char>(0x80 | (unit & 0x3F))};
    } else {
      bytes += {static_cast<char>(0xE0 | unit >> 12), static_cast<char>(0x80 | (unit >> 6 & 0x3F)),
                static_cast<char>(0x80 | (unit & 0x3F))};
    }
  }
  return bytes;
}

constexpr struct {
  Encoding encoding;
  LineEncoding lineEncoding;
  const char* name;
} kEncodings[] = {
    {Encoding::kUtf8, LineEncoding::kBytes, "UTF-8"},
    {Encoding::kUtf8Bom, LineEncoding::kBytes, "UTF-8 with its mark"},
    {Encoding::kUtf16Le, LineEncoding::kUtf16Le, "UTF-16 LE"},
    {Encoding::kUtf16Be, LineEncoding::kUtf16Be, "UTF-16 BE"},
};

constexpr struct {
  std::u16string_view end;
  bool crAlone;
  const char* name;
} kLineEnds[] = {{u"\r", true, "CR"}, {u"\r\n", false, "CR LF"}, {u"\n", false, "LF"}};

TEST(LineEnds, OnlyTextSubtitleNamesAreLookedAt) {
  const struct {
    const char* name;
    bool subtitle;
  } names[] = {
      {"file:///films/Movie.vtt", true}, {"file:///films/Movie.SRT", true}, {"/films/a.b.ass", true},
      {"file:///films/Movie.mkv", false}, {"file:///films.srt/Movie", false}, {"Movie", false},
  };
  for (const auto& n : names) EXPECT_EQ(IsTextSubtitleName(n.name), n.subtitle) << n.name;
}

TEST(LineEnds, TheByteOrderMarkTellsTheEncoding) {
  const struct {
    std::string_view head;
    LineEncoding encoding;
  } heads[] = {
      {"\xFF\xFE" "1\0"sv, LineEncoding::kUtf16Le},
      {"\xFE\xFF\0" "1"sv, LineEncoding::kUtf16Be},
      {"\xFF\xFE\0\0" "1\0\0\0"sv, LineEncoding::kOther},  // UTF-32, little-endian
      {"\0\0\xFE\xFF\0\0\0" "1"sv, LineEncoding::kOther},  // UTF-32, big-endian
      {"\xEF\xBB\xBF" "1\r"sv, LineEncoding::kBytes},
      {"1\r"sv, LineEncoding::kBytes},
      {"\xFF"sv, LineEncoding::kBytes},
      {""sv, LineEncoding::kBytes},
  };
  for (const auto& h : heads) {
    EXPECT_EQ(LineEncodingOf(h.head), h.encoding) << testing::PrintToString(std::string(h.head));
  }
}

TEST(LineEnds, OnlyAFileWhoseLinesEndInCrAloneIsTakenInEveryEncoding) {
  for (const auto& e : kEncodings) {
    for (const auto& l : kLineEnds) {
      const std::string file = File(e.encoding, Cue(l.end));
      ASSERT_EQ(LineEncodingOf(file), e.lineEncoding) << e.name;
      EXPECT_EQ(EndsLinesWithCrAlone(file, e.lineEncoding), l.crAlone) << e.name << ", " << l.name;
    }
  }
  // The first line end decides; a CR last in the head is not known yet; nothing is taken in
  // an encoding whose line ends are not known here.
  const struct {
    std::string_view head;
    LineEncoding encoding;
    bool crAlone;
  } heads[] = {
      {"WEBVTT\n\r"sv, LineEncoding::kBytes, false},
      {"WEBVTT\r"sv, LineEncoding::kBytes, false},
      {"WEBVTT"sv, LineEncoding::kBytes, false},
      {""sv, LineEncoding::kBytes, false},
      {"\xFF\xFE" "1\0\n\0\r\0"sv, LineEncoding::kUtf16Le, false},
      {"\xFF\xFE" "1\0\r\0"sv, LineEncoding::kUtf16Le, false},
      {"\xFF\xFE" "1\0\r\0" "2"sv, LineEncoding::kUtf16Le, false},  // the next character is cut
      {"\xFF\xFE" "1\0\r\0" "2\0"sv, LineEncoding::kUtf16Le, true},
      {"\xFF\xFE\r\x01\r\0" "2\0"sv, LineEncoding::kUtf16Le, true},  // after a "č"
      {"\xFE\xFF\x01\r\0\n"sv, LineEncoding::kUtf16Be, false},       // "č" and LF
      {"\xFF\xFE\0\0\r\0\0\0" "1\0\0\0"sv, LineEncoding::kOther, false},
  };
  for (const auto& h : heads) {
    EXPECT_EQ(EndsLinesWithCrAlone(h.head, h.encoding), h.crAlone) << testing::PrintToString(std::string(h.head));
  }
}

// The file with CR ends reads as the same file with LF ends, byte for byte, whether it is
// converted whole or in two pieces cut anywhere (the core reads in pieces of its own).
TEST(LineEnds, CrCharactersBecomeLfOnesWhereverTheFileIsCut) {
  for (const auto& e : kEncodings) {
    const std::string withCr = File(e.encoding, Cue(u"\r"));
    const std::string withLf = File(e.encoding, Cue(u"\n"));
    ASSERT_EQ(withCr.size(), withLf.size());
    for (size_t cut = 0; cut <= withCr.size(); ++cut) {
      std::string file = withCr;
      const int atCut = cut < file.size() ? static_cast<unsigned char>(file[cut]) : -1;
      const int beforeCut = cut > 0 ? static_cast<unsigned char>(file[cut - 1]) : -1;
      CrToLf(e.lineEncoding, 0, file.data(), cut, {-1, atCut});
      CrToLf(e.lineEncoding, cut, file.data() + cut, file.size() - cut, {beforeCut, -1});
      ASSERT_EQ(file, withLf) << e.name << ", cut at byte " << cut;
    }
  }
}

TEST(LineEnds, ACharacterCutByTheFilesEndOrAnUnknownNeighbourStays) {
  const struct {
    LineEncoding encoding;
    uint64_t offset;
    std::string_view piece;
    Around around;
    std::string_view converted;
  } cases[] = {
      {LineEncoding::kUtf16Le, 2, "1\0\r"sv, {}, "1\0\r"sv},            // the file ends inside the CR
      {LineEncoding::kUtf16Le, 2, "1\0\r"sv, {'1', 0}, "1\0\n"sv},
      {LineEncoding::kUtf16Le, 2, "1\0\r"sv, {'1', 1}, "1\0\r"sv},      // a "č"
      {LineEncoding::kUtf16Be, 3, "\r\0"sv, {}, "\r\0"sv},             // its first half unknown
      {LineEncoding::kUtf16Be, 3, "\r\0"sv, {0, -1}, "\n\0"sv},
      {LineEncoding::kUtf16Be, 3, "\r\0"sv, {1, -1}, "\r\0"sv},
      {LineEncoding::kOther, 0, "\r\0\0\0"sv, {}, "\r\0\0\0"sv},
  };
  for (const auto& c : cases) {
    std::string piece(c.piece);
    CrToLf(c.encoding, c.offset, piece.data(), piece.size(), c.around);
    EXPECT_EQ(piece, c.converted) << testing::PrintToString(std::string(c.piece)) << " at " << c.offset;
  }
}

}  // namespace
}  // namespace tl::vlc_plugins
