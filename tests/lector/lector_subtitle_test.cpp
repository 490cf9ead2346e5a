// The subtitle a voice is made from, on generated files: copies, encodings, extraction
// from a sidecar or the movie, the SubRip check, sung passages and the hash.
#include "lector/lector_subtitle.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "lector/sub_hash.h"
#include "tests/lector/lector_job_fixture.h"
#include "tests/support/generated_media.h"
#include "tests/support/wait.h"

namespace {

using lector_test::Utf8;
using lector_test::Wide;
using player_core::CheckSRT;
using player_core::PrepareLectorSubtitle;
using player_core::SubtitleTextWithoutLyrics;

// Status texts are compared whole, as UTF-8, so a change of wording in the program must be
// repeated here.
constexpr char kSrtOnly[] = "Problem z napisami - obsługiwany jest tylko format SRT";
constexpr char kPgs[] = "napisy w formacie PGS nie są obsługiwane - pobierz napisy w formacie SRT";
constexpr char kNote[] = "\xE2\x99\xAA";   // ♪
constexpr char kNote2[] = "\xE2\x99\xAB";  // ♫

// Writes an input file for the media generator, replacing one of the same name. The stream is a
// temporary, so the file is closed before its path is returned.
std::filesystem::path WriteMediaSource(const std::string& name, const std::string& text) {
  std::filesystem::create_directories(TL_TEST_MEDIA_DIR);
  const auto path = std::filesystem::path(TL_TEST_MEDIA_DIR) / name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// A movie with two subtitle streams: the first says "Pierwsze", the second "Drugie".
std::filesystem::path MovieWithTwoSubtitles() {
  const auto first = WriteMediaSource("lector_first.srt", "1\n00:00:00,100 --> 00:00:01,000\nPierwsze\n\n");
  const auto second = WriteMediaSource("lector_second.srt", "1\n00:00:00,100 --> 00:00:01,000\nDrugie\n\n");
  // The order of the -map options sets the order of the streams: the video, then the first file's
  // subtitles as ordinal 0, then the second's as ordinal 1.
  return test::GeneratedMedia("lector_two_subtitles.mkv",
                              {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=5:duration=1", "-i", first.string(),
                               "-i", second.string(), "-map", "0:v", "-map", "1:s", "-map", "2:s", "-c:v", "mpeg4",
                               "-c:s", "srt"});
}

// Gives extraction nothing to find, so asking for ordinal 0 must fail.
std::filesystem::path MovieWithoutSubtitles() {
  return test::GeneratedMedia("lector_no_subtitles.mkv",
                              {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=5:duration=1", "-c:v", "mpeg4"});
}

// Runs the preparation on the request a test has filled in and keeps its results together, so a
// test can check the return value, the prepared file and the messages to the controls.
class LectorSubtitleTest : public lector_test::LectorJobTest {
 protected:
  struct Outcome {
    bool ok = false;
    std::wstring path;
    std::string hash;
    std::optional<std::string> lyrics_free;
    std::vector<player_core::RozoziZIUpdate> updates;
    std::string file;  // the prepared file's bytes
  };

  // The updates are taken right after the call, so a test that prepares several times in a loop
  // sees those of the latest run.
  Outcome Prepare() {
    Outcome out;
    out.ok = PrepareLectorSubtitle(request_, out.path, out.hash, out.lyrics_free);
    out.updates = Updates();
    out.file = test::ReadAll(Utf8(out.path));
    return out;
  }

  // The last text is the one left showing. With no status text at all it returns an empty string,
  // so it can also be used in failure messages.
  static std::string LastStatus(const Outcome& out) {
    const auto texts = TextsOf(out.updates, "LRozoziZIStatus");
    return texts.empty() ? std::string() : Utf8(texts.back());
  }
};

// The bytes 9C and B9 stand for ś and ą in Windows-1250 but not in ISO 8859-2, so taking one
// encoding for the other would fail. In the UTF-8 copy, byte BF becomes C5 BC, and the line ends
// stay CRLF.
TEST_F(LectorSubtitleTest, AWindows1250FileIsRewrittenAsUtf8InThePrivateFolderOnly) {
  const std::string cp1250 = "1\r\n00:00:01,000 --> 00:00:02,000\r\nZa\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9\r\n";
  const auto user_file = dir_.Write("film.srt", cp1250);
  request_.external_subtitle_path = Wide(user_file.string());
  const Outcome out = Prepare();
  ASSERT_TRUE(out.ok) << LastStatus(out);
  EXPECT_EQ(out.path, worker_.TempFilePath(L"TOLtemp.srt"));
  EXPECT_EQ(out.file, "1\r\n00:00:01,000 --> 00:00:02,000\r\nZa\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85\r\n");
  EXPECT_EQ(test::ReadAll(user_file), cp1250) << "the user's file is never changed";
  // The hash is taken from the prepared copy, not from the user's file, whose bytes differ.
  EXPECT_EQ(out.hash, player_core::SubHash(out.path));
  EXPECT_EQ(out.hash.size(), 16u);
  // No cue holds a music sign, so there is no separate text without lyrics.
  EXPECT_FALSE(out.lyrics_free.has_value());
}

TEST_F(LectorSubtitleTest, SidecarsThatAreNotSubRipAreExtractedThroughTheMediaTools) {
  const std::string ass =
      "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\nFormat: Name, Fontname, Fontsize\nStyle: Default,Arial,20\n\n"
      "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
      "Dialogue: 0,0:00:01.00,0:00:02.50,Default,,0,0,0,,Dzie\xC5\x84 dobry\n";
  std::u16string utf16 = u"\uFEFF1\r\n00:00:01,000 --> 00:00:02,000\r\nZażółć\r\n";
  // Copies the code units in the machine's own byte order, two bytes each; the byte order mark at
  // the start tells a reader which order that is.
  std::string utf16_bytes(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2);
  const struct {
    const char* name;
    std::string bytes;
    const char* spoken;
  } cases[] = {{"film.ass", ass, "Dzie\xC5\x84 dobry"},
               {"film16.srt", utf16_bytes, "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87"},
               // Refused by the SubRip check, renumbered by the extraction.
               {"two.srt", "2\r\n00:00:01,000 --> 00:00:02,000\r\nDrugi\r\n", "Drugi"}};
  for (const auto& c : cases) {
    const auto user_file = dir_.Write(c.name, c.bytes);
    request_.external_subtitle_path = Wide(user_file.string());
    const Outcome out = Prepare();
    ASSERT_TRUE(out.ok) << c.name << ": " << LastStatus(out);
    // The result must pass the very check that sent the source to extraction; for two.srt this
    // means the cue numbered 2 now has an accepted number.
    EXPECT_TRUE(CheckSRT(out.file)) << out.file;
    EXPECT_NE(out.file.find(c.spoken), std::string::npos) << out.file;
    EXPECT_EQ(test::ReadAll(user_file), c.bytes);
    const auto progress = TextsOf(out.updates, "LProgressAI");
    // Exactly these two steps show that extraction ran once, from start to end.
    EXPECT_EQ(progress, (std::vector<std::wstring>{L"0%", L"100%"})) << c.name;
    EXPECT_EQ(Utf8(TextsOf(out.updates, "LRozoziZIStatus").front()), "AI pracuje - proszę czekać...");
  }
}

TEST_F(LectorSubtitleTest, AnEmbeddedOrdinalIsExtractedFromTheMovie) {
  request_.media_path = Wide(MovieWithTwoSubtitles().string());
  // Ordinals count subtitle streams from 0. Counting the video as well would make 1 the first
  // subtitle, and the text would be "Pierwsze".
  request_.subtitle_ordinal = 1;
  const Outcome out = Prepare();
  ASSERT_TRUE(out.ok) << LastStatus(out);
  EXPECT_NE(out.file.find("Drugie"), std::string::npos) << out.file;
  EXPECT_EQ(out.file.find("Pierwsze"), std::string::npos) << out.file;
}

// Covers sources that cannot be read as a subtitle and a movie with no subtitle stream. Whatever
// the cause, the hash stays empty and the last update enables the button again.
TEST_F(LectorSubtitleTest, WhatNeitherPassesNorExtractsIsRefusedWithTheRightText) {
  const auto garbage = dir_.Write("notes.srt", "just some words\nwithout any timing\n");
  const auto folder = dir_.path() / "folder.srt";
  std::filesystem::create_directory(folder);
  const auto fifo = dir_.path() / "fifo.srt";
  // A pipe with no writer: opening it for reading in blocking mode would wait forever, which is
  // why the loop measures time.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto huge = dir_.path() / "huge.srt";
  {
    // The inner scope closes the stream, so the cue is on disk before the file is resized.
    std::ofstream head(huge, std::ios::binary);
    head << "1\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\n";
  }
  // One byte over the limit. The file begins with a valid cue, so its size is what stands out; the
  // added part reads as zero bytes.
  std::filesystem::resize_file(huge, player_core::kMaxSubtitleFileBytes + 1);
  const std::string movie = MovieWithoutSubtitles().string();
  // The codec code packs the letters "bdpg" with the first in the lowest byte.
  const uint32_t pgs = 'b' | ('d' << 8) | ('p' << 16) | (static_cast<uint32_t>('g') << 24);

  const struct {
    std::string external;
    int ordinal;
    uint32_t codec;
    const char* status;
  } cases[] = {
      {garbage.string(), -1, 0, kSrtOnly},
      {folder.string(), -1, 0, kSrtOnly},
      {fifo.string(), -1, 0, kSrtOnly},
      {huge.string(), -1, 0, kSrtOnly},
      {(dir_.path() / "missing.srt").string(), -1, 0, kSrtOnly},
      {garbage.string(), -1, pgs, kSrtOnly},  // the PGS text is only for an embedded track
      {"", -1, 0, kSrtOnly},
      {"", 0, 0, kSrtOnly},
      {"", 0, pgs, kPgs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.external + " / " + std::to_string(c.ordinal));
    // The four fields are set again in each round, so nothing is left over from the row before.
    request_.media_path = Wide(movie);
    request_.external_subtitle_path = c.external.empty() ? L"" : Wide(c.external);
    request_.subtitle_ordinal = c.ordinal;
    request_.subtitle_codec = c.codec;
    const auto start = std::chrono::steady_clock::now();
    const Outcome out = Prepare();
    EXPECT_LT(std::chrono::steady_clock::now() - start, test::kHangBound) << "never a hang";
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.hash.empty());
    EXPECT_EQ(LastStatus(out), c.status);
    ASSERT_FALSE(out.updates.empty());
    EXPECT_EQ(out.updates.back().kind, player_core::kRozoziZISetEnabled);
    EXPECT_EQ(out.updates.back().control, "btnRozoziZIGet");
    EXPECT_TRUE(out.updates.back().flag);
  }
}

// A byte order mark or one empty line may come before the number, but the number must stand alone:
// 10 is refused although it starts with 1. The literal with the mark is split in two, or the digit
// 1 would be read as part of the hex escape.
TEST(CheckSRT, AFirstCueNumberedZeroOrOneWithAnEarlyArrow) {
  const struct {
    std::string text;
    bool srt;
  } cases[] = {
      {"1\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\n", true},
      {"1\n00:00:01,000 --> 00:00:02,000\nA\n", true},
      {"0\r\n00:00:01,000 --> 00:00:02,000\r\n", true},
      {"\xEF\xBB\xBF" "1\r\n00:00:01,000 --> 00:00:02,000\r\n", true},
      {"\r\n1\r\n00:00:01,000 --> 00:00:02,000\r\n", true},
      {"\n1\n00:00:01,000 --> 00:00:02,000\n", true},
      {"2\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\n", false},
      {"1\r\n000:00:00:01,000000 --> 00:00:02,000\r\n", false},  // the arrow 21 bytes in
      {"1\r\n00:00:01,000  --> 00:00:02,000\r\n", true},          // the arrow 20 bytes in
      {"10\r\n00:00:01,000 --> 00:00:02,000\r\n", false},
      {"1\r\nno timing here\r\n", false},
      {"", false},
      {"-->", false},
  };
  // PrintToString shows line ends as escapes, so rows that differ in CRLF and LF can be told
  // apart.
  for (const auto& c : cases) EXPECT_EQ(CheckSRT(c.text), c.srt) << testing::PrintToString(c.text);
}

// Builds the sung cues first and then the spoken ones, numbered through. Cue n starts at second n
// if sung and at 10 + n if spoken, so SungCues(6, 2) speaks at 17 and 18. The last digit is n %
// 10, so times stay in order while the total is below 10.
std::string SungCues(int sung, int spoken) {
  std::string text;
  int n = 0;
  for (int i = 0; i < sung; ++i) {
    ++n;
    text += std::to_string(n) + "\r\n00:00:0" + std::to_string(n % 10) + ",000 --> 00:00:0" + std::to_string(n % 10) +
            ",500\r\n" + kNote + " la la " + kNote + "\r\n\r\n";
  }
  for (int i = 0; i < spoken; ++i) {
    ++n;
    text += std::to_string(n) + "\r\n00:00:1" + std::to_string(n % 10) + ",000 --> 00:00:1" + std::to_string(n % 10) +
            ",500\r\nMowa " + std::to_string(n) + "\r\n\r\n";
  }
  return text;
}

// The sixth sung cue tips the balance. The sung cues are then dropped and the rest numbered from 1
// with their times kept, while CRLF becomes LF.
TEST(SubtitleTextWithoutLyrics, SixSungCuesGiveTheRenumberedSpokenTextFiveGiveNone) {
  EXPECT_FALSE(SubtitleTextWithoutLyrics(SungCues(5, 2)).has_value());
  EXPECT_FALSE(SubtitleTextWithoutLyrics("1\n00:00:01,000 --> 00:00:02,000\nno signs\n").has_value());
  const auto text = SubtitleTextWithoutLyrics(SungCues(6, 2));
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text,
            "1\n00:00:17,000 --> 00:00:17,500\nMowa 7\n\n"
            "2\n00:00:18,000 --> 00:00:18,500\nMowa 8\n\n");
  // An empty text is not the same as no text: here the lyrics were removed and nothing remained,
  // so the optional must hold a value.
  const auto only_music = SubtitleTextWithoutLyrics(SungCues(6, 0));
  ASSERT_TRUE(only_music.has_value());
  EXPECT_EQ(*only_music, "") << "nothing left to read";
}

TEST(SubtitleTextWithoutLyrics, PassagesBetweenTwoSignsGoAndTheRestStays) {
  // Five fully sung cues make the sixth cue, under test, count.
  const std::string sung = SungCues(5, 0);
  const struct {
    std::string cue_text;
    std::string kept;
  } cases[] = {
      {std::string(kNote) + " two words " + kNote2 + " spoken", " spoken\n"},
      {std::string(kNote) + " " + kNote + " between nothing", ""},  // not sung: the cue is not counted
      {std::string("- <i>") + kNote + " la " + kNote + "</i>\nSecond line", "Second line\n"},
      {std::string("one ") + kNote + " sign", ""},
  };
  // Either sign can close a passage. A line left with just a dash and tags is dropped, as the "-
  // <i>" row shows. A single sign, or two with only a space between them, does not make a cue
  // sung, so the count stays at five.
  for (const auto& c : cases) {
    const std::string text = sung + "6\r\n00:01:00,000 --> 00:01:01,000\r\n" + c.cue_text + "\r\n\r\n";
    const auto result = SubtitleTextWithoutLyrics(text);
    // An empty kept stands for no result at all, not for an empty text.
    if (c.kept.empty()) {
      EXPECT_FALSE(result.has_value()) << c.cue_text;
      continue;
    }
    ASSERT_TRUE(result.has_value()) << c.cue_text;
    EXPECT_EQ(*result, "1\n00:01:00,000 --> 00:01:01,000\n" + c.kept + "\n") << c.cue_text;
  }
}

TEST(SubtitleTextWithoutLyrics, CuesWithoutTimingAreCopied) {
  const std::string text = SungCues(6, 0) + "just a note\nwithout timing\n\n" + kNote + "\n";
  const auto result = SubtitleTextWithoutLyrics(text);
  ASSERT_TRUE(result.has_value());
  // Blocks without a timing line get no number and do not use one up. Even a block holding just a
  // sign stays, and the last one gains the blank line that ends a block.
  EXPECT_EQ(*result, "just a note\nwithout timing\n\n" + std::string(kNote) + "\n\n");
}

// The words are eight bytes, lowest byte first. "ABCDEFGH" reads as 4847464544434241, and the size
// 9 makes it end in 4a; the ninth byte adds nothing except to the size. Seven bytes hold no whole
// word, so the hash is 7. An empty file hashes to zeros, a missing one to an empty string.
TEST_F(LectorSubtitleTest, TheHashIsTheSizePlusTheWholeWords) {
  EXPECT_EQ(player_core::SubHash(Wide(dir_.Write("seven", "1234567").string())), "0000000000000007");
  EXPECT_EQ(player_core::SubHash(Wide(dir_.Write("nine", "ABCDEFGHI").string())), "484746454443424a");
  EXPECT_EQ(player_core::SubHash(Wide(dir_.Write("empty", "").string())), "0000000000000000");
  EXPECT_EQ(player_core::SubHash(Wide((dir_.path() / "missing").string())), "");
}

TEST_F(LectorSubtitleTest, SungCuesInAPreparedFileGiveALyricsFreeText) {
  request_.external_subtitle_path = Wide(dir_.Write("songs.srt", SungCues(6, 1)).string());
  const Outcome out = Prepare();
  ASSERT_TRUE(out.ok) << LastStatus(out);
  ASSERT_TRUE(out.lyrics_free.has_value());
  EXPECT_EQ(*out.lyrics_free, "1\n00:00:17,000 --> 00:00:17,500\nMowa 7\n\n");
  // The file passes the SubRip check as it is, so it keeps its CRLF line ends and its UTF-8 signs;
  // the cleaned text is handed over separately, with LF.
  EXPECT_EQ(out.file, SungCues(6, 1)) << "the file itself is not changed here";
}

}  // namespace
